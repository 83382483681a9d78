// UnixCompressDecoder: LZW decoding of Unix compress data (see the header).
#include "platform/UnixCompressDecoder.h"

#include <cstring>

namespace {

constexpr unsigned CLEAR = 256;       // the code that clears the table (block mode)
constexpr int INIT_BITS = 9;
constexpr size_t OUT_CHUNK = 1 << 20;  // decoded bytes handed on at a time
constexpr size_t MAX_STRING = 1 << 16;  // longer than any string of a code

}  // namespace

UnixCompressDecoder::UnixCompressDecoder(GzipSink& sink)
    : sink_(sink),
      prefix_(1 << 16),
      suffix_(1 << 16),
      length_(1 << 16, 1),
      at_(1 << 16, 0),
      out_(OUT_CHUNK + MAX_STRING + 1) {
    for (unsigned c = 0; c < 256; c++) suffix_[c] = static_cast<unsigned char>(c);
}

bool UnixCompressDecoder::fail(const char* why) {
    reason_ = why;
    return false;
}

bool UnixCompressDecoder::readHeader(unsigned char c) {
    static const unsigned char magic[] = {0x1f, 0x9d};
    if (headerBytes_ < 2) {
        if (c != magic[headerBytes_]) return fail("not in Unix compress (.Z) format");
    } else {
        maxBits_ = c & 0x1f;
        blockMode_ = (c & 0x80) != 0;
        if (maxBits_ < INIT_BITS || maxBits_ > 16) return fail("invalid maximum code width in the header");
        maxMaxCode_ = 1u << maxBits_;
        freeEntry_ = blockMode_ ? CLEAR + 1 : CLEAR;
    }
    headerBytes_++;
    return true;
}

// The rest of the group of eight codes is padding.
void UnixCompressDecoder::endGroup() {
    skipBits_ = uint64_t((8 - codesInGroup_) % 8) * unsigned(bits_);
    codesInGroup_ = 0;
}

void UnixCompressDecoder::widen() {
    endGroup();
    bits_++;
    maxCode_ = bits_ == maxBits_ ? maxMaxCode_ : (1u << bits_) - 1;
}

bool UnixCompressDecoder::flush() {
    if (outUsed_ == 0) return true;
    size_t n = outUsed_;
    outUsed_ = 0;
    base_ += n;  // the strings written so far are gone from the buffer
    return sink_.take(out_.data(), n);
}

/*
 * UnixCompressDecoder::decode --
 *   Appends the string of code to the output, written back to front along
 *   its chain of prefixes, and adds the table entry it makes. Returns false
 *   for a code that refers to no entry, or when the sink refused.
 */
bool UnixCompressDecoder::decode(unsigned code) {
    if (oldCode_ < 0) {
        if (code >= CLEAR) return fail("invalid compressed data (bad first code)");
        oldCode_ = int(code);
        finChar_ = static_cast<unsigned char>(code);
        lastStart_ = base_ + outUsed_;
        out_[outUsed_++] = char(finChar_);
        return true;
    }
    if (code == CLEAR && blockMode_) {
        endGroup();
        freeEntry_ = CLEAR;
        bits_ = INIT_BITS;
        maxCode_ = (1u << bits_) - 1;
        return true;
    }
    unsigned in = code;
    bool repeatsFirst = false;  // the code being defined: the last string and its first byte
    if (code >= freeEntry_) {
        if (code > freeEntry_) return fail("invalid compressed data (code without table entry)");
        repeatsFirst = true;
        code = unsigned(oldCode_);
    }
    if (outUsed_ >= OUT_CHUNK && !flush()) return false;
    char* dst = out_.data() + outUsed_;
    size_t len = length_[code];
    if (code >= 256 && at_[code] >= base_) {
        // The string is still in the output buffer, where it was written last.
        std::memcpy(dst, out_.data() + (at_[code] - base_), len);
        finChar_ = static_cast<unsigned char>(dst[0]);
    } else {
        for (size_t i = len - 1; i > 0; i--) {
            dst[i] = char(suffix_[code]);
            code = prefix_[code];
        }
        finChar_ = suffix_[code];
        dst[0] = char(finChar_);
    }
    if (repeatsFirst) dst[len++] = char(finChar_);
    uint64_t start = base_ + outUsed_;
    outUsed_ += len;
    if (freeEntry_ < maxMaxCode_) {
        // The new string: the last one and the first byte of this one, so
        // it stands where the last one was written.
        prefix_[freeEntry_] = uint16_t(oldCode_);
        suffix_[freeEntry_] = finChar_;
        length_[freeEntry_] = length_[oldCode_] + 1;
        at_[freeEntry_] = lastStart_;
        freeEntry_++;
    }
    lastStart_ = start;
    oldCode_ = int(in);
    return true;
}

bool UnixCompressDecoder::feed(const char* data, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + n;
    while (p < end && headerBytes_ < 3)
        if (!readHeader(*p++)) return false;
    for (;;) {
        while (accBits_ <= 56 && p < end) {
            acc_ |= uint64_t(*p++) << accBits_;
            accBits_ += 8;
        }
        if (skipBits_ > 0) {
            uint64_t now = skipBits_ < uint64_t(accBits_) ? skipBits_ : uint64_t(accBits_);
            acc_ = now >= 64 ? 0 : acc_ >> now;
            accBits_ -= int(now);
            skipBits_ -= now;
            if (p == end && skipBits_ > 0) return true;
            continue;  // fill acc_ again
        }
        if (accBits_ < bits_) return true;  // all input is in acc_ now
        if (freeEntry_ > maxCode_) {
            widen();
            continue;
        }
        unsigned code = unsigned(acc_ & ((1u << bits_) - 1));
        acc_ >>= bits_;
        accBits_ -= bits_;
        codesInGroup_ = (codesInGroup_ + 1) % 8;
        if (!decode(code)) return false;
    }
}

bool UnixCompressDecoder::finish() {
    if (headerBytes_ < 3) return fail("not in Unix compress (.Z) format");
    return flush();
}
