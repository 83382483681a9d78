// DescriptorStream: buffered writing to an open file descriptor through a
// std::ostream, for the files the system writes (replacements, fetched
// replies).
#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

// Writes all n bytes to fd, retrying after signals. Returns true, or false
// with errno set.
bool writeAll(int fd, const char* p, size_t n);

// A stream buffer over fd (not owned): writes of a buffer's size or more go
// to the descriptor directly. Keeps the reason of the first failed write;
// nothing is written after it.
class DescriptorBuffer : public std::streambuf {
public:
    static constexpr size_t BUFFER_SIZE = 1 << 16;

    explicit DescriptorBuffer(int fd);

    // 0 when every byte so far reached the file, else the errno of the
    // failure.
    int failure() const { return errno_; }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    int fault();

    int fd_;
    std::vector<char> data_;
    int errno_ = 0;
};
