// Mem: the bytes of a file, read into memory.
#pragma once

#include <cstddef>
#include <string>

class Mem {
public:
    // Reads the whole file. On failure status() is 1 and the error has been
    // reported ("can't open file: <name>: <reason>"); the verbose flag is
    // accepted for compatibility and has no effect.
    Mem(const char* filename, int verbose = 0);

    int status() const { return status_; }
    // Number of bytes read.
    size_t size() const { return data_.size(); }
    // The bytes, followed by a NUL that size() does not count.
    const char* ptr() const { return data_.c_str(); }
    char* ptr() { return &data_[0]; }
    const std::string& filename() const { return filename_; }

private:
    std::string filename_;
    std::string data_;
    int status_ = 0;
};
