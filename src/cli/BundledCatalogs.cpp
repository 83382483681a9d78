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

// path without links and relative parts when it is a readable file, else
// empty.
std::string readableFile(const std::string& path) {
    char resolved[PATH_MAX];
    if (access(path.c_str(), R_OK) != 0 || !realpath(path.c_str(), resolved)) return "";
    return resolved;
}

}  // namespace

std::string bundledConfigPath() {
    std::string folder = programFolder();
    std::string installed;
    if (!folder.empty()) installed = readableFile(folder + "/" CAT_DATA_FROM_BIN "/catalogs.cfg");
    if (!installed.empty() || !*CAT_SOURCE_DATA) return installed;
    return readableFile(std::string(CAT_SOURCE_DATA) + "/catalogs.cfg");
}

bool useBundledCatalogs() {
    if (getenv("CATLIB_CONFIG") || getenv("NEVALO_CONFIG")) return false;
    std::string path = bundledConfigPath();
    if (path.empty()) return false;
    return setenv("CATLIB_CONFIG", ("file:" + path).c_str(), 1) == 0;
}
