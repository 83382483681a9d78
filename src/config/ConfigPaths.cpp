// ConfigPaths: the file behind a "file:" URL, and the relative paths of a
// configuration read from a file, made absolute against the file's folder.
#include "config/ConfigPaths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"

namespace {

const char FILE_SCHEME[] = "file:";
const size_t FILE_SCHEME_SIZE = sizeof FILE_SCHEME - 1;

bool isFileUrl(const char* url) { return strncmp(url, FILE_SCHEME, FILE_SCHEME_SIZE) == 0; }

// The path name within the absolute folder.
std::string joinPath(const std::string& folder, const char* name) {
    return (folder == "/" ? "" : folder) + "/" + name;
}

/*
 * hasUrlScheme --
 *   Returns true when text begins with a URL scheme: a letter, then
 *   letters, digits, '+', '-' or '.', then ':'.
 */
bool hasUrlScheme(const char* text) {
    if (!isalpha(static_cast<unsigned char>(*text))) return false;
    const char* p = text + 1;
    while (isalnum(static_cast<unsigned char>(*p)) || (*p && strchr("+-.", *p))) p++;
    return *p == ':';
}

/*
 * resolvedUrl --
 *   Returns url with a relative path made absolute against folder, or url
 *   itself when it is absolute or has a scheme other than "file:".
 */
std::string resolvedUrl(const char* url, const std::string& folder) {
    if (isFileUrl(url)) {
        const char* path = url + FILE_SCHEME_SIZE;
        if (!*path || *path == '/') return url;
        return FILE_SCHEME + joinPath(folder, path);
    }
    if (*url == '/' || hasUrlScheme(url)) return url;
    return joinPath(folder, url);
}

// The canonical path of an existing file; empty when it can't be resolved.
std::string canonicalPath(const char* path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path, nullptr), free);
    return resolved ? resolved.get() : "";
}

}  // namespace

std::string filePathOfUrl(const char* url) {
    if (!url || !isFileUrl(url)) return "";
    const char* path = url + FILE_SCHEME_SIZE;
    if (strncmp(path, "//", 2) == 0) {
        const char* slash = strchr(path + 2, '/');
        return slash ? slash : "";
    }
    return path;
}

std::string absolutePath(const char* path) {
    if (*path == '/') return path;
    while (strncmp(path, "./", 2) == 0) path += 2;
    std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), free);
    if (!cwd) {
        sys_error("can't find the current folder for: ", path);
        return "";
    }
    return joinPath(cwd.get(), path);
}

bool sameFile(const char* path1, const char* path2) {
    std::string file1 = canonicalPath(path1);
    return !file1.empty() && file1 == canonicalPath(path2);
}

int resolveRelativeUrls(CatalogInfoEntry* list, const char* configPath) {
    std::string file = absolutePath(configPath);
    if (file.empty()) return 1;
    std::string folder = fileFolder(file);
    for (CatalogInfoEntry* e = list; e; e = e->next()) {
        if (!e->url()) continue;
        std::string url = resolvedUrl(e->url(), folder);
        if (url != e->url()) e->url(url.c_str());
    }
    return 0;
}
