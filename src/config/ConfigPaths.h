// ConfigPaths: the file behind a "file:" URL, and the relative paths of a
// configuration read from a file, made absolute against the file's folder.
#pragma once

#include <string>

class CatalogInfoEntry;

// The path of a "file:" URL (after "file:" and any "//host"); empty when
// url is null or not a "file:" URL.
std::string filePathOfUrl(const char* url);

// path made absolute against the current folder (leading "./" dropped, no
// other change); empty after reporting when the current folder is unknown.
std::string absolutePath(const char* path);

// True when both paths name one existing file, once links and relative
// parts are resolved.
bool sameFile(const char* path1, const char* path2);

// Makes the url of each entry of list (the entries and their next entries,
// not their children) absolute against the folder of the configuration file
// at configPath when it is a relative path: a path with no URL scheme that
// does not begin with '/', or a "file:" URL whose path does not. Other urls
// are left as they are. Returns the status.
int resolveRelativeUrls(CatalogInfoEntry* list, const char* configPath);
