// Mem: the bytes of a file, read into memory.
#include "platform/Mem.h"

#include <cstdio>
#include <memory>

#include "platform/ErrorRecord.h"

Mem::Mem(const char* filename, int /*verbose*/) : filename_(filename ? filename : "") {
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(filename_.c_str(), "rb"), fclose);
    if (!f) {
        status_ = sys_error("can't open file: ", filename_.c_str());
        return;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) data_.append(buf, n);
    if (ferror(f.get())) {
        data_.clear();
        status_ = sys_error("can't read file: ", filename_.c_str());
    }
}
