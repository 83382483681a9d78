// Mem: the bytes of a file, read into memory.
#include "platform/Mem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"
#include "platform/InputFile.h"
#include "platform/Limits.h"

Mem::Mem(const char* filename, int /*verbose*/) : filename_(filename ? filename : "") {
    status_ = read();
}

// Drops what was read; returns status.
int Mem::fail(int status) {
    std::string().swap(data_);
    return status;
}

// Reads the file into data_, checking the limit as it goes (the file may
// grow while it is read). Returns the status, after reporting.
int Mem::read() {
    const char* name = filename_.c_str();
    size_t limit = 0;
    if (sizeLimit(SizeLimit::File, limit) != 0) return 1;
    FileDescriptor fd;
    struct stat st;
    if (openForReading(name, name, fd, st) != 0) return 1;
    size_t expected = static_cast<size_t>(st.st_size);
    if (expected > limit) return fileBeyondLimit(name, limit);
    try {
        data_.reserve(expected);
    } catch (const std::bad_alloc&) {
        return fail(allocationError(expected + 1, name));
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(sys_error("can't read file: ", name));
        if (n == 0) return 0;
        if (data_.size() + static_cast<size_t>(n) > limit)
            return fail(fileBeyondLimit(name, limit));
        try {
            data_.append(buf, static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            return fail(allocationError(data_.size() + static_cast<size_t>(n) + 1, name));
        }
    }
}
