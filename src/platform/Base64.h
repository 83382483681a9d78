// Base64: a decoder of base64 text (RFC 4648, the standard alphabet) that
// takes its input in pieces, as a streaming parser hands it over.
// White space (blanks, tabs, newlines, returns) anywhere is skipped; '='
// padding ends the data.
#pragma once

#include <cstddef>

class Base64Decoder {
public:
    // Each decoding writes the bytes that the n characters of text complete
    // at out, which has room for roomFor(n) bytes (all of which it may
    // change), and sets written to their number.
    static size_t roomFor(size_t n);
    // Returns true, or false at the first character that is neither of the
    // alphabet, white space nor padding in its place (badChar() names it);
    // the decoder then refuses everything that follows.
    bool decode(const char* text, size_t n, unsigned char* out, size_t& written);
    // Like decode, but stops before the first such character instead of
    // refusing it: returns the number of characters read (n when all are
    // base64), and the decoder goes on from there.
    size_t decodeLeading(const char* text, size_t n, unsigned char* out, size_t& written);
    // The same as decodeLeading, long text decoded in parts on threads
    // (ParallelParts.h): cut behind newlines, each part decoded by itself
    // when the text before it ends on a whole group, else after it.
    size_t decodeLeadingInParts(const char* text, size_t n, unsigned char* out, size_t& written);
    // True when the characters given so far end on a whole group (or on
    // padding): no bits are left over.
    bool complete() const { return bits_ == 0 || padded_; }
    // The character decode refused.
    char badChar() const { return badChar_; }

private:
    size_t decodeGroups(const unsigned char* text, size_t n, unsigned char*& out) const;
    // True in the state of a new decoder.
    bool atStart() const { return bits_ == 0 && !padded_ && !failed_; }

    unsigned value_ = 0;  // the bits of the group under way
    int bits_ = 0;        // characters of that group so far (0..3)
    bool padded_ = false;
    bool failed_ = false;
    char badChar_ = '\0';
};
