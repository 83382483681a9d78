// The whole content of files, read and written by the tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// Returns the whole content of a file ("" when it can't be read).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes text as the whole content of a file.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
