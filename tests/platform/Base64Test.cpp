// Base64 text decoded in pieces: padding, white space, refused characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Base64.h"

namespace {

// The decoder's forms, their bytes appended to out.
template <class Decoding>
auto appending(size_t n, std::string& out, Decoding decoding) {
    // The string grows by the room the decoder asks for n characters, the decoder writes behind
    // the bytes already there, and the string is then cut to what was written. With "Man" in out,
    // start is 3 and those three bytes stay untouched.
    const size_t start = out.size();
    out.resize(start + Base64Decoder::roomFor(n));
    size_t written = 0;
    auto result = decoding(reinterpret_cast<unsigned char*>(&out[start]), written);
    out.resize(start + written);
    return result;
}

// The strict form: the whole text must be base64 or white space, and false means that something in
// it was refused.
bool decode(Base64Decoder& d, const char* text, size_t n, std::string& out) {
    return appending(n, out, [&](unsigned char* o, size_t& w) { return d.decode(text, n, o, w); });
}

// The form for base64 with other text behind it: returns how many characters were taken before the
// first that doesn't belong.
size_t decodeLeading(Base64Decoder& d, const char* text, size_t n, std::string& out) {
    return appending(n, out,
                     [&](unsigned char* o, size_t& w) { return d.decodeLeading(text, n, o, w); });
}

size_t decodeLeadingInParts(Base64Decoder& d, const char* text, size_t n, std::string& out) {
    return appending(n, out, [&](unsigned char* o, size_t& w) {
        return d.decodeLeadingInParts(text, n, o, w);
    });
}

TEST(Base64, DecodesInPieces) {
    // The pieces cut groups of four on purpose: "TWFu" gives "Man", then "TW" and "E=" together
    // give "Ma". "TWF" alone is accepted but leaves a group open, so complete() is false; data
    // after padding, as in "TQ==" and "TQ", is refused.
    struct Case {
        std::vector<const char*> pieces;
        std::string expected;
        bool ok;
        bool complete;
    } cases[] = {
        {{"TWFu", "TW", "E="}, "ManMa", true, true}, {{"T", "Q", "=", "="}, "M", true, true},
        {{" TW\nFu \r\n"}, "Man", true, true},       {{"TWF"}, "", true, false},
        {{"TQ==", "TQ"}, "M", false, true},          {{"T=QQ"}, "", false, false},
    };
    for (const Case& c : cases) {
        Base64Decoder d;
        std::string out;
        bool ok = true;
        // decode stands before "&& ok" so that the pieces after a refused one are still passed to
        // the decoder; the other way round they would be skipped.
        for (const char* p : c.pieces) ok = decode(d, p, std::strlen(p), out) && ok;
        EXPECT_EQ(ok, c.ok) << c.pieces[0];
        // Compares just the leading bytes, as the expected text states what must have been decoded
        // up to the refusal or the open group.
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.pieces[0];
        if (c.ok) {
            EXPECT_EQ(d.complete(), c.complete) << c.pieces[0];
        }
    }
}

TEST(Base64, DecodesTheLeadingBase64) {
    // White space counts as read: "TWFu\nTWE=\n" is 4 + 1 + 4 + 1 = 10 characters. Characters of
    // an unfinished group count too, though they give no bytes yet, so "TWF" reads 3 and yields
    // "". Padding ends the data, so of "TQ==TQ==" 4 are read.
    struct Case {
        const char* text;
        size_t read;  // characters taken
        std::string expected;
    } cases[] = {
        {"TWFu\nTWE=\n</STREAM>", 10, "ManMa"},
        {"TW Fu&#10;TWFu", 5, "Man"},
        {"TWF\x0CTQ", 3, ""},  // a form feed is no XML white space
        {"TQ==TQ==", 4, "M"},
        {"T=QQ", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        Base64Decoder d;
        std::string out;
        EXPECT_EQ(decodeLeading(d, c.text, std::strlen(c.text), out), c.read) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    // The decoder goes on where it stopped.
    Base64Decoder d;
    std::string out;
    EXPECT_EQ(decodeLeading(d, "TW<", 3, out), 2u);
    EXPECT_EQ(decodeLeading(d, "Fu", 2, out), 2u);
    EXPECT_EQ(out, "Man");
    EXPECT_TRUE(d.complete());
}

// Long base64 text decoded in parts gives what decoding it whole gives,
// whether its lines hold whole groups or not, and stops at the same place.
TEST(Base64, DecodesInPartsAsWhole) {
    std::string bytes;
    // The term i / 256 shifts the pattern every 256 bytes, so that a part decoded twice or put in
    // the wrong place shows. The 3,000,000 bytes divide by 3, so the text is 4,000,000 letters
    // without padding.
    for (int i = 0; i < 3000000; i++) bytes += static_cast<char>(i * 7 + i / 256);
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, taken out six at a time from the top. "Man" is 4d 61 6e, which
        // splits into 19, 22, 5 and 46, the letters "TWFu".
        unsigned v = (unsigned(static_cast<unsigned char>(bytes[i])) << 16) |
                     (unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; k--) text += letters[(v >> (6 * k)) & 63];
    }
    // A line of 76 letters holds 19 whole groups; one of 77 ends with the first letter of the next
    // group, so the groups run across the line ends.
    auto lines = [&](size_t length) {
        std::string out;
        for (size_t at = 0; at < text.size(); at += length) out += text.substr(at, length) + "\n";
        return out;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"lines of whole groups", lines(76)},
        {"lines that cut groups", lines(77)},
        {"a stop in a later part", lines(76).insert(3000000, "<")},
        {"padding in an early part", lines(76).insert(400000, "==")},
    };
    for (const auto& c : cases) {
        Base64Decoder whole, parts;
        // The "x" shows that output is appended, and the "TQ" decoded first leaves both decoders
        // with half a group, which the text must complete. Decoding in parts thus has to begin
        // from a decoder already in use.
        std::string wholeOut = "x", partsOut = "x";
        size_t wholeRead = decodeLeading(whole, "TQ", 2, wholeOut);
        EXPECT_EQ(decodeLeading(parts, "TQ", 2, partsOut), wholeRead);
        wholeRead = decodeLeading(whole, c.text.data(), c.text.size(), wholeOut);
        EXPECT_EQ(decodeLeadingInParts(parts, c.text.data(), c.text.size(), partsOut), wholeRead)
            << c.what;
        // Compared with EXPECT_TRUE, so that a difference doesn't print megabytes of binary data.
        EXPECT_TRUE(partsOut == wholeOut) << c.what;
        EXPECT_EQ(parts.complete(), whole.complete()) << c.what;
    }
}

}  // namespace
