// FileDescriptor: the one owner of an open file descriptor, closed when the
// owner goes away.
#pragma once

#include <cerrno>
#include <unistd.h>

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes fd (which may be negative: then it holds none).
    explicit FileDescriptor(int fd) : fd_(fd) {}
    // Closes the descriptor held, leaving errno as it was, so that an error
    // reported just before still names its cause.
    ~FileDescriptor() { drop(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // The descriptor held, -1 when none.
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes the descriptor held (errno kept) and takes fd.
    void reset(int fd) {
        drop();
        fd_ = fd;
    }

    // Closes the descriptor held now; returns close()'s result (0, or -1
    // with errno set; 0 when none was held). It holds none afterwards.
    int close() {
        int fd = fd_;
        fd_ = -1;
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    void drop() {
        if (fd_ >= 0) {
            int e = errno;
            ::close(fd_);
            errno = e;
        }
        fd_ = -1;
    }

    int fd_ = -1;
};
