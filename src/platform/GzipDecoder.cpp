// GzipDecoder: streaming gzip decoding through zlib (see GzipDecoder.h).
#include "platform/GzipDecoder.h"

namespace {

const size_t kOutputChunk = 1 << 16;  // decoded bytes per inflate call

}  // namespace

GzipDecoder::~GzipDecoder() {
    if (active_) inflateEnd(&z_);
}

bool GzipDecoder::begin() {
    if (active_) {
        if (inflateReset(&z_) != Z_OK) return false;
    } else {
        z_ = z_stream{};
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) return false;
        active_ = true;
    }
    anyInput_ = memberEnded_ = padding_ = false;
    reason_.clear();
    return true;
}

bool GzipDecoder::fail(const char* why) {
    reason_ = why;
    return false;
}

// After a complete member, the input goes on with another member or with
// zero padding; the padding is consumed here. Returns false on any other
// byte.
bool GzipDecoder::afterMember() {
    if (!padding_ && z_.next_in[0] == 0x1f) {
        inflateReset(&z_);
        memberEnded_ = false;
        return true;
    }
    for (; z_.avail_in > 0; ++z_.next_in, --z_.avail_in)
        if (z_.next_in[0] != 0) return fail("trailing garbage after the compressed data");
    padding_ = true;
    return true;
}

bool GzipDecoder::feed(const char* data, size_t n) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = static_cast<uInt>(n);
    anyInput_ = anyInput_ || n > 0;
    char out[kOutputChunk];
    for (;;) {
        if (memberEnded_) {
            if (z_.avail_in == 0) return true;
            if (!afterMember()) return false;
            if (memberEnded_) return true;  // all was padding
        }
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = static_cast<uInt>(sizeof out);
        int r = inflate(&z_, Z_NO_FLUSH);
        // Z_BUF_ERROR only tells that no input is left.
        if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && z_.avail_in == 0))
            return fail(z_.msg ? z_.msg : zError(r));
        size_t have = sizeof out - z_.avail_out;
        if (have > 0 && !sink_.take(out, have)) return false;
        if (r == Z_STREAM_END) memberEnded_ = true;
        // A full buffer may leave output inside zlib: call again.
        else if (z_.avail_in == 0 && z_.avail_out > 0) return true;
    }
}
