// Tests of GzipDecoder: gzip data made here with zlib, fed whole and in
// pieces of several sizes, so that members, padding and the output buffer
// all meet piece boundaries.
#include "platform/GzipDecoder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>

namespace {

// data compressed as one gzip member.
std::string gzip(const std::string& data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Keeps what it is given, refusing once it holds more than limit bytes.
class Collect : public GzipSink {
public:
    explicit Collect(size_t limit = std::string::npos) : limit_(limit) {}
    bool take(const char* data, size_t n) override {
        text.append(data, n);
        return text.size() <= limit_;
    }
    std::string text;

private:
    size_t limit_;
};

struct Outcome {
    bool ok;
    std::string text, reason;
    bool anyInput, endedInside;
};

// Feeds input to a new decoder in pieces of the given size.
Outcome decode(const std::string& input, size_t piece) {
    Collect sink;
    GzipDecoder d(sink);
    EXPECT_TRUE(d.begin());
    bool ok = true;
    for (size_t at = 0; ok && at < input.size(); at += piece)
        ok = d.feed(input.data() + at, std::min(piece, input.size() - at));
    return {ok, sink.text, d.reason(), d.anyInput(), d.endedInsideMember()};
}

// Text that compresses a thousandfold: one small piece of input gives many
// buffers of output.
std::string repetitive() {
    std::string s;
    while (s.size() < 3000000) s += "0123456789abcdef";
    return s;
}

struct DecodeCase {
    const char* name;
    std::string input;
    bool ok;
    std::string text;    // when ok
    const char* reason;  // when not
    bool endedInside;    // when ok
};

TEST(GzipDecoder, InputsInPieces) {
    const std::string one = gzip("first member\n"), two = gzip("second member\n");
    const std::string zeros(16, '\0');
    std::string badCrc = one;
    badCrc[badCrc.size() - 8] ^= 1;
    const DecodeCase cases[] = {
        {"one member", one, true, "first member\n", "", false},
        {"two members", one + two, true, "first member\nsecond member\n", "", false},
        {"zero padding", one + zeros, true, "first member\n", "", false},
        {"empty member", gzip(""), true, "", "", false},
        {"large output", gzip(repetitive()), true, repetitive(), "", false},
        {"cut short", one.substr(0, one.size() - 4), true, "first member\n", "", true},
        {"header only", one.substr(0, 10), true, "", "", true},
        {"garbage after", one + "garbage", false, "", "trailing garbage after the compressed data",
         false},
        {"member after padding", one + zeros + two, false, "",
         "trailing garbage after the compressed data", false},
        {"garbage in padding", one + zeros + "x" + zeros, false, "",
         "trailing garbage after the compressed data", false},
        {"not gzip", "plain text\n", false, "", "incorrect header check", false},
        {"bad check", badCrc, false, "", "incorrect data check", false},
    };
    for (const DecodeCase& c : cases) {
        for (size_t piece : {size_t(1), size_t(7), size_t(4096), c.input.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            Outcome got = decode(c.input, piece);
            ASSERT_EQ(got.ok, c.ok) << got.reason;
            EXPECT_TRUE(got.anyInput);
            if (c.ok) {
                EXPECT_TRUE(got.text == c.text) << got.text.size() << " bytes";
                EXPECT_EQ(got.endedInside, c.endedInside);
                EXPECT_EQ(got.reason, "");
            } else {
                EXPECT_EQ(got.reason, c.reason);
            }
        }
    }
}

TEST(GzipDecoder, NoInput) {
    Collect sink;
    GzipDecoder d(sink);
    ASSERT_TRUE(d.begin());
    EXPECT_TRUE(d.feed("", 0));
    EXPECT_FALSE(d.anyInput());
    EXPECT_FALSE(d.endedInsideMember());
    EXPECT_EQ(sink.text, "");
}

TEST(GzipDecoder, SinkThatRefusesStopsDecodingWithoutReason) {
    Collect sink(100);
    GzipDecoder d(sink);
    ASSERT_TRUE(d.begin());
    std::string input = gzip(repetitive());
    EXPECT_FALSE(d.feed(input.data(), input.size()));
    EXPECT_EQ(d.reason(), "");
    EXPECT_LT(sink.text.size(), repetitive().size());
}

TEST(GzipDecoder, BeginStartsAfreshAfterAnyEnd) {
    Collect sink;
    GzipDecoder d(sink);
    const std::string cut = gzip("cut\n").substr(0, 12), garbage = gzip("a\n") + "x",
                      good = gzip("good\n");
    for (const std::string* before : {&cut, &garbage}) {
        ASSERT_TRUE(d.begin());
        d.feed(before->data(), before->size());
        ASSERT_TRUE(d.begin());
        EXPECT_FALSE(d.anyInput());
        EXPECT_EQ(d.reason(), "");
        sink.text.clear();
        ASSERT_TRUE(d.feed(good.data(), good.size())) << d.reason();
        EXPECT_EQ(sink.text, "good\n");
        EXPECT_FALSE(d.endedInsideMember());
    }
}

}  // namespace
