// Base64: streaming decoding of base64 text.
#include "platform/Base64.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ParallelParts.h"

namespace {

// Text decoded on one thread at least.
constexpr size_t PART_TEXT_BYTES = size_t(1) << 20;

// Bit set in the value of every character outside the alphabet.
constexpr uint32_t NOT_BASE64 = uint32_t(1) << 31;

// The value of each character shifted to its place in a group of four:
// place[k][c] is c's six bits as the k-th character, or NOT_BASE64.
struct Base64Alphabet {
    uint32_t place[4][256];
    constexpr Base64Alphabet() : place() {
        for (auto& p : place)
            for (uint32_t& v : p) v = NOT_BASE64;
        const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (uint32_t i = 0; i < 64; i++)
            for (int k = 0; k < 4; k++)
                place[k][static_cast<unsigned char>(letters[i])] = i << (6 * (3 - k));
    }
    bool has(unsigned char c) const { return !(place[3][c] & NOT_BASE64); }
};
constexpr Base64Alphabet ALPHABET;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

/*
 * Base64Decoder::decodeGroups --
 *   Decodes whole groups of four alphabet characters from the start of
 *   text (n bytes) to out, which it moves on, up to the first group that
 *   holds anything else. Returns the characters read (a multiple of 4).
 */
size_t Base64Decoder::decodeGroups(const unsigned char* text, size_t n,
                                   unsigned char*& out) const {
    const auto& p = ALPHABET.place;
    size_t i = 0;
    unsigned char* o = out;
    for (; i + 4 <= n; i += 4) {
        uint32_t v = p[0][text[i]] | p[1][text[i + 1]] | p[2][text[i + 2]] | p[3][text[i + 3]];
        if (v & NOT_BASE64) break;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    out = o;
    return i;
}

/*
 * Base64Decoder::decodeLeading --
 *   Whole groups go at once; otherwise each character adds its six bits
 *   and every fourth completes three bytes. Padding writes the one or two
 *   bytes of the group under way; after it only white space and more
 *   padding may follow.
 */
size_t Base64Decoder::decodeLeading(const char* text, size_t n, unsigned char* out,
                                    size_t& written) {
    written = 0;
    if (failed_) return 0;
    unsigned char* o = out;
    const unsigned char* q = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < n) {
        if (bits_ == 0 && !padded_) {
            i += decodeGroups(q + i, n - i, o);
            if (i == n) break;
        }
        unsigned char c = q[i];
        if (ALPHABET.has(c) && !padded_) {
            value_ |= ALPHABET.place[bits_][c];
            if (++bits_ == 4) {
                o[0] = static_cast<unsigned char>(value_ >> 16);
                o[1] = static_cast<unsigned char>(value_ >> 8);
                o[2] = static_cast<unsigned char>(value_);
                o += 3;
                value_ = 0;
                bits_ = 0;
            }
        } else if (c == '=' && (padded_ || bits_ >= 2)) {
            if (!padded_) {
                *o++ = static_cast<unsigned char>(value_ >> 16);
                if (bits_ == 3) *o++ = static_cast<unsigned char>(value_ >> 8);
                padded_ = true;
            }
        } else if (!isBlank(static_cast<char>(c))) {
            break;
        }
        i++;
    }
    written = static_cast<size_t>(o - out);
    return i;
}

bool Base64Decoder::decode(const char* text, size_t n, unsigned char* out, size_t& written) {
    size_t read = decodeLeading(text, n, out, written);
    if (read < n && !failed_) {
        failed_ = true;
        badChar_ = text[read];
    }
    return !failed_;
}

size_t Base64Decoder::roomFor(size_t n) {
    return n / 4 * 3 + 3 * static_cast<size_t>(parallelParts());
}

/*
 * Base64Decoder::decodeLeadingInParts --
 *   Part 0 goes on from this decoder's state, the others start as a new
 *   decoder would, each writing at its own place: behind the most that the
 *   parts before it can give (three bytes a group, three more for a group
 *   under way), so that decoding a part again behind the others never
 *   reaches the bytes of a later part. A part's bytes are taken (moved
 *   behind those before) when the parts before it left that state (the
 *   usual case: lines of whole groups), else it is decoded again.
 */
size_t Base64Decoder::decodeLeadingInParts(const char* text, size_t n, unsigned char* out,
                                           size_t& written) {
    const int parts = partsFor(n, PART_TEXT_BYTES);
    if (parts <= 1) return decodeLeading(text, n, out, written);
    std::vector<size_t> cut(size_t(parts) + 1, n);
    std::vector<size_t> place(size_t(parts), 0);
    cut[0] = 0;
    for (size_t p = 1; p < size_t(parts); p++) {
        size_t from = std::max(cut[p - 1], n / size_t(parts) * p);
        const void* newline = std::memchr(text + from, '\n', n - from);
        cut[p] = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) + 1 : n;
    }
    for (size_t p = 1; p < size_t(parts); p++)
        place[p] = place[p - 1] + (cut[p] - cut[p - 1]) / 4 * 3 + 3;
    struct Part {
        Base64Decoder decoder;
        size_t read = 0, written = 0;
    };
    std::vector<Part> part(static_cast<size_t>(parts));
    part[0].decoder = *this;
    runParts(parts, [&](int p) {
        Part& q = part[size_t(p)];
        q.read = q.decoder.decodeLeading(text + cut[size_t(p)], cut[size_t(p) + 1] - cut[size_t(p)],
                                         out + place[size_t(p)], q.written);
    });
    size_t read = 0;
    written = 0;
    for (size_t p = 0; p < size_t(parts); p++) {
        size_t length = cut[p + 1] - cut[p], partRead, partWritten;
        if (p == 0 || atStart()) {
            std::memmove(out + written, out + place[p], part[p].written);
            *this = part[p].decoder;
            partRead = part[p].read;
            partWritten = part[p].written;
        } else {
            partRead = decodeLeading(text + cut[p], length, out + written, partWritten);
        }
        read += partRead;
        written += partWritten;
        if (partRead < length) break;
    }
    return read;
}
