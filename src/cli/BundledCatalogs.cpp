// BundledCatalogs: the bundled catalog configuration as the default one.
#include "cli/BundledCatalogs.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/StringArray.h"

#ifndef CAT_DATA_FROM_BIN
#define CAT_DATA_FROM_BIN "../share/astrocat"
#endif
#ifndef CAT_SOURCE_DATA
#define CAT_SOURCE_DATA ""
#endif

namespace {

// The folder of the running program, empty when unknown.
std::string programFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return fileFolder(path);
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

std::string bundledConfigPath() {
    std::string folder = programFolder();
    if (!folder.empty()) {
        std::string installed = folder + "/" CAT_DATA_FROM_BIN "/catalogs.cfg";
        if (readable(installed)) return installed;
    }
    std::string source = std::string(CAT_SOURCE_DATA) + "/catalogs.cfg";
    if (*CAT_SOURCE_DATA && readable(source)) return source;
    return "";
}

bool useBundledCatalogs() {
    if (getenv("CATLIB_CONFIG") || getenv("NEVALO_CONFIG")) return false;
    std::string path = bundledConfigPath();
    if (path.empty()) return false;
    return setenv("CATLIB_CONFIG", ("file:" + path).c_str(), 1) == 0;
}
