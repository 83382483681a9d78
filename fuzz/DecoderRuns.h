// DecoderRuns: the input decoded twice by a streaming decoder, whole and in
// pieces whose sizes the input's first byte chooses; the two runs must
// agree (the same verdict, and the same bytes when they succeed), or the
// program aborts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/GzipDecoder.h"

// Keeps what a decoder gives.
struct KeptBytes : GzipSink {
    std::string bytes;
    bool take(const char* data, size_t n) override {
        bytes.append(data, n);
        return true;
    }
};

// One run's outcome.
struct DecoderRun {
    bool ok = false;
    std::string bytes, reason;
    // The same verdict; the same bytes after success (after a failure the
    // bytes given before it differ with the pieces, and callers drop them).
    bool operator==(const DecoderRun& o) const {
        return ok == o.ok && reason == o.reason && (!ok || bytes == o.bytes);
    }
};

// Runs decode(data, size, piece) for piece = size and for the piece size
// that data[0] selects, and aborts when the runs differ. decode returns
// the DecoderRun of feeding data in pieces of at most piece bytes.
template <class Decode>
void compareDecoderRuns(const uint8_t* data, size_t size, Decode decode) {
    if (size == 0) return;
    size_t piece = data[0] % 17 + 1;
    DecoderRun whole = decode(reinterpret_cast<const char*>(data) + 1, size - 1, size);
    DecoderRun pieces = decode(reinterpret_cast<const char*>(data) + 1, size - 1, piece);
    if (!(whole == pieces)) abort();
}
