// Small text helpers: string-array copies and path components.
#include "platform/StringArray.h"

#include <cstring>
#include <cstdlib>

// Copies string arrays and splits paths at the last '/'. copyArray walks the texts twice, first to
// size the block and then to fill it, so they must not change during the call. Freeing the block
// frees the texts too.
char** copyArray(int n, const char* const* strings) {
    if (n <= 0 || !strings) return nullptr;
    size_t bytes = n * sizeof(char*);
    for (int i = 0; i < n; i++)
        if (strings[i]) bytes += strlen(strings[i]) + 1;
    // The texts follow the pointer table in the same block.
    char* block = static_cast<char*>(malloc(bytes));
    if (!block) return nullptr;
    char** table = reinterpret_cast<char**>(block);
    char* text = block + n * sizeof(char*);
    for (int i = 0; i < n; i++) {
        if (!strings[i]) {
            table[i] = nullptr;
            continue;
        }
        size_t len = strlen(strings[i]) + 1;
        memcpy(text, strings[i], len);
        table[i] = text;
        text += len;
    }
    return table;
}

std::string fileFolder(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "a/b" gives "a" and "a/b/" gives "a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char* fileBasename(const char* path) {
    if (!path) return path;
    const char* slash = strrchr(path, '/');
    // The result shares path's storage; "a/b/" gives an empty text.
    return slash ? slash + 1 : path;
}
