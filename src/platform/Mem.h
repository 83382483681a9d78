// Mem: the bytes of a file, read into memory.
#pragma once

#include <cstddef>
#include <string>

class Mem {
public:
    // Reads the whole file, which must be a regular file no larger than the
    // file limit (CAT_MAX_FILE_BYTES, see Limits.h), into a block of the
    // file's size (grown when the file grows while read): with one read, or
    // for a large file with one read per thread, each of its own part. On
    // failure status() is 1, nothing is held, and the error has been
    // reported: "can't open file: <name>: <reason>" (also for a file that is
    // not a regular one), "can't read file: <name>: <reason>", "can't read
    // file: <name>: larger than the limit of <n> bytes (CAT_MAX_FILE_BYTES)",
    // "can't allocate <n> bytes for <name>", or the bad value of the limit.
    // The verbose flag is accepted for compatibility and has no effect.
    Mem(const char* filename, int verbose = 0);
    ~Mem();
    Mem(const Mem&) = delete;
    Mem& operator=(const Mem&) = delete;

    int status() const { return status_; }
    // Number of bytes read.
    size_t size() const { return size_; }
    // The bytes, followed by a NUL that size() does not count.
    const char* ptr() const { return data_ ? data_ : ""; }
    char* ptr() { return data_ ? data_ : empty_; }
    const std::string& filename() const { return filename_; }
    // Hands the bytes (with their NUL, in a block from malloc that the
    // caller frees) over to the caller; afterwards nothing is held and
    // size() is 0. Null when nothing was read.
    char* release();

private:
    int read();
    // Reads the first bytes bytes of the file fd (in a block that holds
    // them) in parts on threads of their own (see ParallelParts.h), when
    // they make more than one part, and leaves fd's offset behind the bytes
    // read (size_: fewer when the file is shorter). Returns 0, or 1 after
    // reporting.
    int readInParts(int fd, size_t bytes);
    int fail(int status);
    // Makes room for at least bytes bytes and the NUL; 0, or 1 after
    // reporting.
    int reserve(size_t bytes);

    std::string filename_;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    char empty_[1] = {0};
    int status_ = 0;
};
