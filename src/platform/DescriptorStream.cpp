// DescriptorStream: a std::streambuf that writes to a file descriptor.
#include "platform/DescriptorStream.h"

#include <unistd.h>

#include <cerrno>

// Sends a stream's characters to a descriptor through one buffer. sync() empties it; overflow()
// and large xsputn() calls run sync() first, so bytes keep their order. fault() records an error,
// after which sync() refuses further work.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), data_(BUFFER_SIZE) {
    setp(data_.data(), data_.data() + data_.size());
}

int DescriptorBuffer::overflow(int c) {
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
        *pptr() = char(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
    if (n >= std::streamsize(data_.size())) {
        if (sync() != 0) return 0;
        if (!writeAll(fd_, s, size_t(n))) return fault();
        return n;
    }
    return std::streambuf::xsputn(s, n);
}

int DescriptorBuffer::sync() {
    if (errno_) return -1;
    size_t n = size_t(pptr() - pbase());
    // Emptied before the write, so bytes of a failed write are dropped and not sent again.
    setp(data_.data(), data_.data() + data_.size());
    if (!writeAll(fd_, data_.data(), n)) return fault();
    return 0;
}

int DescriptorBuffer::fault() {
    // EIO when errno is 0, because an errno_ of 0 means no failure.
    errno_ = errno ? errno : EIO;
    return -1;
}
