// libFuzzer program: Compress::decompress on a file. The input's first byte
// chooses the kind (gzip or Unix compress), the rest is the file. A failure
// must leave the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Compress.h"
#include "platform/ErrorRecord.h"

namespace {

std::string fileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::string name = "/tmp/fuzz_compress_file." + std::to_string(getpid());
    int type = data[0] & 1 ? Compress::GZIP_COMPRESS : Compress::UNIX_COMPRESS;
    std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << content;
    }
    clear_error();
    if (Compress::decompress(name.c_str(), type) != 0 &&
        (fileText(name) != content || *last_error() == '\0'))
        abort();
    unlink(name.c_str());
    return 0;
}
