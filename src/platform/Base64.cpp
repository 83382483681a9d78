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
size_t Base64Decoder::decodeLeading(const char* text, size_t n, std::string& out) {
    if (failed_) return 0;
    const size_t start = out.size();
    // At most three bytes per group, the pending characters included.
    out.resize(start + n / 4 * 3 + 3);
    unsigned char* const first = reinterpret_cast<unsigned char*>(&out[start]);
    unsigned char* o = first;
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
    out.resize(start + static_cast<size_t>(o - first));
    return i;
}

bool Base64Decoder::decode(const char* text, size_t n, std::string& out) {
    size_t read = decodeLeading(text, n, out);
    if (read < n && !failed_) {
        failed_ = true;
        badChar_ = text[read];
    }
    return !failed_;
}

/*
 * Base64Decoder::decodeLeadingInParts --
 *   Part 0 goes on from this decoder's state, the others start as a new
 *   decoder would; a part's bytes are taken when the parts before it left
 *   that state (the usual case: lines of whole groups), else it is decoded
 *   again behind them.
 */
size_t Base64Decoder::decodeLeadingInParts(const char* text, size_t n, std::string& out) {
    const int parts = partsFor(n, PART_TEXT_BYTES);
    if (parts <= 1) return decodeLeading(text, n, out);
    std::vector<size_t> cut(size_t(parts) + 1, n);
    cut[0] = 0;
    for (size_t p = 1; p < size_t(parts); p++) {
        size_t from = std::max(cut[p - 1], n / size_t(parts) * p);
        const void* newline = std::memchr(text + from, '\n', n - from);
        cut[p] = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) + 1 : n;
    }
    struct Part {
        Base64Decoder decoder;
        std::string bytes;
        size_t read = 0;
    };
    std::vector<Part> part(static_cast<size_t>(parts));
    part[0].decoder = *this;
    runParts(parts, [&](int p) {
        Part& q = part[size_t(p)];
        q.read = q.decoder.decodeLeading(text + cut[size_t(p)], cut[size_t(p) + 1] - cut[size_t(p)],
                                         q.bytes);
    });
    size_t read = 0;
    for (size_t p = 0; p < size_t(parts); p++) {
        size_t length = cut[p + 1] - cut[p], partRead;
        if (p == 0 || atStart()) {
            out += part[p].bytes;
            *this = part[p].decoder;
            partRead = part[p].read;
        } else {
            partRead = decodeLeading(text + cut[p], length, out);
        }
        read += partRead;
        if (partRead < length) break;
    }
    return read;
}
