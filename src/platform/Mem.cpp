// Mem: the bytes of a file, read into memory.
#include "platform/Mem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"
#include "platform/InputFile.h"
#include "platform/LargeBlock.h"
#include "platform/Limits.h"
#include "platform/ParallelParts.h"

Mem::Mem(const char* filename, int /*verbose*/) : filename_(filename ? filename : "") {
    status_ = read();
}

Mem::~Mem() { free(data_); }

char* Mem::release() {
    char* data = data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return data;
}

// Drops what was read; returns status.
int Mem::fail(int status) {
    free(release());
    return status;
}

// Grows the block (never shrinks it) to hold bytes and a NUL; the bytes
// read so far are kept. Returns 0, or 1 after reporting.
int Mem::reserve(size_t bytes) {
    if (bytes <= capacity_ && data_) return 0;
    void* block = data_ ? realloc(data_, bytes + 1) : allocateLargeBlock(bytes + 1);
    if (!block) return allocationError(bytes + 1, filename_.c_str());
    data_ = static_cast<char*>(block);
    capacity_ = bytes;
    return 0;
}

namespace {

// The least bytes each thread of a large file's read takes.
const size_t kReadPartBytes = size_t(8) << 20;

// A part of a file read by a thread of its own: [offset, offset + bytes),
// the bytes read and the errno of a failed read (0: none).
struct ReadPart {
    size_t offset, bytes, done;
    int error;
};

void readPart(int fd, char* data, ReadPart& part) {
    while (part.done < part.bytes) {
        ssize_t n = pread(fd, data + part.offset + part.done, part.bytes - part.done,
                          static_cast<off_t>(part.offset + part.done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) part.error = errno;
        if (n <= 0) return;
        part.done += static_cast<size_t>(n);
    }
}

}  // namespace

int Mem::readInParts(int fd, size_t bytes) {
    const int parts = partsFor(bytes, kReadPartBytes);
    if (parts < 2) return 0;
    std::vector<ReadPart> cut(static_cast<size_t>(parts));
    const size_t step = bytes / static_cast<size_t>(parts);
    for (size_t p = 0; p < cut.size(); p++)
        cut[p] = {p * step, p + 1 < cut.size() ? step : bytes - p * step, 0, 0};
    runParts(parts, [&](int p) { readPart(fd, data_, cut[size_t(p)]); });
    // The bytes read are those before the first part that fell short.
    for (const ReadPart& part : cut) {
        size_ = part.offset + part.done;
        if (part.error) {
            errno = part.error;
            return sys_error("can't read file: ", filename_.c_str());
        }
        if (part.done < part.bytes) break;
    }
    if (lseek(fd, static_cast<off_t>(size_), SEEK_SET) < 0)
        return sys_error("can't read file: ", filename_.c_str());
    return 0;
}

// Reads the file into data_ straight from the descriptor, checking the
// limit as it goes (the file may grow while it is read: then the block
// doubles, up to the limit). Returns the status, after reporting.
int Mem::read() {
    const char* name = filename_.c_str();
    size_t limit = 0;
    if (sizeLimit(SizeLimit::File, limit) != 0) return 1;
    FileDescriptor fd;
    struct stat st;
    if (openForReading(name, name, fd, st) != 0) return 1;
    size_t expected = static_cast<size_t>(st.st_size);
    if (expected > limit) return fileBeyondLimit(name, limit);
    if (reserve(expected) != 0 || readInParts(fd.get(), expected) != 0) return fail(1);
    for (;;) {
        if (size_ == capacity_) {
            // A full block: one byte more read tells whether the file grew.
            char probe;
            ssize_t n = ::read(fd.get(), &probe, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail(sys_error("can't read file: ", name));
            if (n == 0) break;
            if (size_ + 1 > limit) return fail(fileBeyondLimit(name, limit));
            size_t grown = capacity_ < limit / 2 ? capacity_ * 2 + 65536 : limit;
            if (reserve(grown < limit ? grown : limit) != 0) return fail(1);
            data_[size_++] = probe;
            continue;
        }
        ssize_t n = ::read(fd.get(), data_ + size_, capacity_ - size_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(sys_error("can't read file: ", name));
        if (n == 0) break;
        size_ += static_cast<size_t>(n);
    }
    data_[size_] = '\0';
    return 0;
}
