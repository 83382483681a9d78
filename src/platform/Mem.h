// Mem: the bytes of a file, read into memory.
#pragma once

#include <cstddef>
#include <string>

class Mem {
public:
    // Reads the whole file, which must be a regular file no larger than the
    // file limit (CAT_MAX_FILE_BYTES, see Limits.h). On failure status() is
    // 1, nothing is held, and the error has been reported: "can't open file:
    // <name>: <reason>" (also for a file that is not a regular one), "can't
    // read file: <name>: <reason>", "can't read file: <name>: larger than
    // the limit of <n> bytes (CAT_MAX_FILE_BYTES)", "can't allocate <n>
    // bytes for <name>", or the bad value of the limit. The verbose flag is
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
    int read();
    int fail(int status);

    std::string filename_;
    std::string data_;
    int status_ = 0;
};
