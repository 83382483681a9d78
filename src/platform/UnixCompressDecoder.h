// UnixCompressDecoder: streaming decoding of Unix compress (.Z) data, the
// LZW format of compress(1).
//
// The data begins with the bytes 1f 9d and a flags byte (the largest code
// width, 9 to 16 bits, and block mode, in which code 256 clears the table).
// Codes are packed least significant bit first, in groups of eight codes;
// when the code width changes, or the table is cleared, the rest of the
// current group is padding. The format has no check of its own: input that
// ends early decodes to the codes it holds (bits too few for a code are
// ignored); codes that refer to no entry are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/GzipDecoder.h"  // GzipSink: where decoded bytes go

class UnixCompressDecoder {
public:
    explicit UnixCompressDecoder(GzipSink& sink);
    UnixCompressDecoder(const UnixCompressDecoder&) = delete;
    UnixCompressDecoder& operator=(const UnixCompressDecoder&) = delete;

    // Decodes the n bytes at data, handing what they give to the sink in
    // pieces. Returns false on bad data, with reason() telling why, or when
    // the sink refused, with reason() empty.
    bool feed(const char* data, size_t n);

    // Hands the sink what is still held, after the last input. Returns
    // false as feed does; "not in Unix compress (.Z) format" when the input
    // did not hold a whole header.
    bool finish();

    const std::string& reason() const { return reason_; }

private:
    bool readHeader(unsigned char c);
    bool decode(unsigned code);
    void endGroup();
    void widen();
    bool flush();
    bool fail(const char* why);

    GzipSink& sink_;
    int headerBytes_ = 0;
    bool blockMode_ = false;
    int maxBits_ = 16;
    unsigned maxMaxCode_ = 1u << 16;  // one past the largest code
    int bits_ = 9;                    // the current code width
    unsigned maxCode_ = 511;          // the largest code of that width
    unsigned freeEntry_ = 256;        // the next table entry
    int oldCode_ = -1;                // the code before, -1 at the start
    unsigned char finChar_ = 0;       // the first byte of the last string

    uint64_t acc_ = 0;                // input bits not yet used
    int accBits_ = 0;
    uint64_t skipBits_ = 0;           // padding still to drop
    unsigned codesInGroup_ = 0;       // codes read of the current group of 8

    std::vector<uint16_t> prefix_;
    std::vector<unsigned char> suffix_;
    std::vector<uint32_t> length_;  // the length of each entry's string
    // Where each entry's string was last written, counted in output bytes
    // from the start; in the buffer when at or after base_.
    std::vector<uint64_t> at_;
    uint64_t base_ = 1;        // the output count at the buffer's start (1: nothing is at 0)
    uint64_t lastStart_ = 0;   // where the last string was written
    std::vector<char> out_;
    size_t outUsed_ = 0;
    std::string reason_;
};
