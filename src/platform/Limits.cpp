// Limits: the size limits of what is read into memory (see Limits.h).
#include "platform/Limits.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/ErrorRecord.h"

const char* sizeLimitVariable(SizeLimit which) {
    switch (which) {
    case SizeLimit::Reply: return "CAT_MAX_REPLY_BYTES";
    case SizeLimit::DecodedReply: return "CAT_MAX_DECODED_BYTES";
    case SizeLimit::File: return "CAT_MAX_FILE_BYTES";
    }
    // Reached only by a value outside the enum.
    return "";
}

int positiveSetting(const char* name, const char* units, size_t max, size_t& value) {
    const char* v = getenv(name);
    if (!v || !*v) return 0;
    const char* p = v;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    errno = 0;
    char* end = nullptr;
    // strtoull would accept a sign and turn "-1" into a huge number, so a digit must come first.
    // Otherwise end stays null, which is refused below.
    unsigned long long n = std::isdigit(static_cast<unsigned char>(*p)) ? strtoull(p, &end, 10) : 0;
    if (end) {
        while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    }
    // Refuses text without a number, trailing characters ("10k"), overflow, zero and values above
    // max. The caller's value is not touched then.
    if (!end || *end || errno == ERANGE || n == 0 || n > max)
        return fmt_error("bad value of %s: \"%s\" (expected a number of %s above 0)", name, v,
                         units);
    value = static_cast<size_t>(n);
    return 0;
}

int sizeLimit(SizeLimit which, size_t& bytes) {
    // Set first, so that bytes holds the default when the variable is unset or bad.
    bytes = kDefaultSizeLimit;
    // Half the range of size_t as the maximum lets a reader go one byte past a limit, as Mem::read
    // does, without wrapping around.
    return positiveSetting(sizeLimitVariable(which), "bytes", static_cast<size_t>(-1) / 2, bytes);
}

std::string beyondSizeLimit(SizeLimit which, size_t bytes) {
    return "larger than the limit of " + std::to_string(bytes) + " bytes (" +
           sizeLimitVariable(which) + ")";
}

int fileBeyondLimit(const char* name, size_t bytes) {
    std::string reason = std::string(name ? name : "") + ": " + beyondSizeLimit(SizeLimit::File, bytes);
    return error("can't read file: ", reason.c_str());
}

int allocationError(size_t bytes, const char* what) {
    return fmt_error("can't allocate %zu bytes for %s", bytes, what ? what : "");
}
