// The process-wide error record.
#include "platform/ErrorRecord.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Holds the latest message and code for the whole process. The reporting functions build their
// text and hand it to store(), which overwrites both and returns the 1 that callers pass on.
struct Record {
    std::string message;
    int code = 0;
};

Record& record() {
    static Record r;
    return r;
}

int store(std::string message, int code) {
    record().message = std::move(message);
    record().code = code;
    return 1;
}

}  // namespace

int error(const char* text1, const char* text2, int code) {
    std::string message = text1 ? text1 : "";
    if (text2) message += text2;
    return store(std::move(message), code);
}

int fmt_error(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    // The first pass only measures, and uses up its own copy of the arguments; ap stays fresh for
    // the second. A formatting error gives an empty message.
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(n > 0 ? n : 0, '\0');
    if (n > 0) vsnprintf(&message[0], n + 1, format, ap);
    va_end(ap);
    return store(std::move(message), 0);
}

int sys_error(const char* text1, const char* text2) {
    // Saved first, as building the string may change errno.
    int code = errno;
    std::string message = text1 ? text1 : "";
    if (text2) message += text2;
    message += ": ";
    message += strerror(code);
    return store(std::move(message), code);
}

const char* last_error() { return record().message.c_str(); }

int last_error_code() { return record().code; }

void clear_error() { store(std::string(), 0); }
