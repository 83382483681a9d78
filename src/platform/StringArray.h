// Small text helpers: string-array copies and path components.
#pragma once

#include <string>

// Returns one block, owned by the caller and released with free(), that holds
// n pointers followed by copies of the n texts they point to. Null texts stay
// null. Returns null when n is 0 or less.
char** copyArray(int n, const char* const* strings);

// Returns a pointer into path to its last component (after the last '/').
const char* fileBasename(const char* path);

// The folder part of path: what comes before its last '/', "/" for a name
// right below the root, "." for a path without a '/'.
std::string fileFolder(const std::string& path);
