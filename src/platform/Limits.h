// Limits: the size limits of what is read into memory or passed on whole:
// HTTP replies as received, data after decoding (gzip replies, files
// decompressed in place), and files read whole. Each is a number of bytes, from its environment variable or its
// default. Readers check them while reading, so that a reply that never
// ends, a small reply that inflates without end, or a file such as a device
// that never ends, is stopped at the limit.
#pragma once

#include <cstddef>
#include <string>

enum class SizeLimit {
    Reply,         // CAT_MAX_REPLY_BYTES: an HTTP reply body as received
    DecodedReply,  // CAT_MAX_DECODED_BYTES: a body after gzip decoding, a
                   // file after decompression in place
    File,          // CAT_MAX_FILE_BYTES: a file (or file: URL) read whole
};

// The default of every limit: 2 GiB.
constexpr size_t kDefaultSizeLimit = size_t(2) << 30;

// The name of the environment variable of a limit.
const char* sizeLimitVariable(SizeLimit which);

// Sets bytes to the limit: the value of its environment variable (a whole
// number of bytes above 0, blanks around it allowed; an empty value counts
// as unset) or the default. Returns 0, or 1 after reporting "bad value of
// <variable>: "<value>" (expected a number of bytes above 0)"; bytes is the
// default then.
int sizeLimit(SizeLimit which, size_t& bytes);

// Sets value to the whole number above 0 and at most max in the
// environment variable name (blanks around it allowed); value stays when
// the variable is unset or empty. Returns 0, or 1 after reporting "bad
// value of <name>: "<value>" (expected a number of <units> above 0)".
int positiveSetting(const char* name, const char* units, size_t max, size_t& value);

// The text that tells a limit was passed: "larger than the limit of <bytes>
// bytes (<variable>)".
std::string beyondSizeLimit(SizeLimit which, size_t bytes);

// Reports "can't read file: <name>: " and the text above; returns 1.
int fileBeyondLimit(const char* name, size_t bytes);

// Reports "can't allocate <bytes> bytes for <what>"; returns 1.
int allocationError(size_t bytes, const char* what);
