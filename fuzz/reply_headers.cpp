// libFuzzer program: the header lines of HTTP responses, one input line at
// a time, as the client reads them during a transfer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ReplyHeaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplyHeaders headers;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        headers.readLine(text.substr(pos, end - pos));
        pos = end;
        if (headers.contentType.find(';') != std::string::npos) abort();
        for (char c : headers.contentType)
            if (c >= 'A' && c <= 'Z') abort();
        if (headers.hasType == headers.contentType.empty()) abort();
    }
    return 0;
}
