// Base64 text decoded in pieces: padding, white space, refused characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Base64.h"

namespace {

TEST(Base64, DecodesInPieces) {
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
        for (const char* p : c.pieces) ok = d.decode(p, std::strlen(p), out) && ok;
        EXPECT_EQ(ok, c.ok) << c.pieces[0];
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.pieces[0];
        if (c.ok) {
            EXPECT_EQ(d.complete(), c.complete) << c.pieces[0];
        }
    }
}

TEST(Base64, DecodesTheLeadingBase64) {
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
        EXPECT_EQ(d.decodeLeading(c.text, std::strlen(c.text), out), c.read) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    // The decoder goes on where it stopped.
    Base64Decoder d;
    std::string out;
    EXPECT_EQ(d.decodeLeading("TW<", 3, out), 2u);
    EXPECT_EQ(d.decodeLeading("Fu", 2, out), 2u);
    EXPECT_EQ(out, "Man");
    EXPECT_TRUE(d.complete());
}

}  // namespace
