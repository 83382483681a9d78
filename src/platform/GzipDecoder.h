// GzipDecoder: streaming gzip decoding through zlib.
//
// Input is fed in chunks of any size; the decoded bytes go to a sink as
// they come, straight from a buffer on the stack. Members written one after
// the other are decoded one after the other (as gzip does). After the last
// member only zero bytes may follow (padding); any other byte there is
// refused as "trailing garbage after the compressed data". Each member is
// checked (CRC-32 and length).
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

// Where decoded bytes go.
class GzipSink {
public:
    virtual ~GzipSink() = default;
    // Takes n decoded bytes; returns false to stop decoding (the sink tells
    // its own reason).
    virtual bool take(const char* data, size_t n) = 0;
};

class GzipDecoder {
public:
    explicit GzipDecoder(GzipSink& sink) : sink_(sink) {}
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Starts a new stream (zlib is set up on the first call, reset on the
    // later ones); returns false when zlib can't start.
    bool begin();

    // Decodes the n bytes at data and hands all they give to the sink.
    // Returns false on bad data, with reason() telling why, or when the sink
    // refused, with reason() empty.
    bool feed(const char* data, size_t n);

    // True when some input was fed since begin().
    bool anyInput() const { return anyInput_; }
    // True when the input fed so far ends inside a member (the data is cut
    // short, or more is still to come); false after a complete member and
    // when no input came.
    bool endedInsideMember() const { return anyInput_ && !memberEnded_; }

    // Why the last feed failed ("" when the sink stopped it).
    const std::string& reason() const { return reason_; }

private:
    bool afterMember();
    bool fail(const char* why);

    GzipSink& sink_;
    z_stream z_{};
    bool active_ = false;       // z_ set up
    bool anyInput_ = false;
    bool memberEnded_ = false;  // the last member read is complete
    bool padding_ = false;      // zero bytes seen after the last member
    std::string reason_;
};
