// UnixCompressDecoder on data that drives the code width from 9 to 16 bits,
// fills the table and clears it, fed in pieces of every size, so that codes
// and padding fall across the pieces.
#include "platform/UnixCompressDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CompressedFiles.h"
#include "FileText.h"
#include "ScratchDir.h"

namespace {

class Collect : public GzipSink {
public:
    bool take(const char* data, size_t n) override {
        text.append(data, n);
        return true;
    }
    std::string text;
};

// n bytes from a generator: runs of one byte (strings that grow by their own
// last code), text, and noise that fills the table until it is cleared.
std::string mixedData(size_t n) {
    std::string s;
    unsigned x = 7;
    while (s.size() < n) {
        s.append(3000, 'a');
        for (int i = 0; i < 2000; i++) s += "row " + std::to_string(i % 97) + "\t12.5\n";
        for (int i = 0; i < 200000; i++) {
            x = x * 1664525u + 1013904223u;
            s += char(x >> 24);
        }
    }
    s.resize(n);
    return s;
}

std::string compressed(const std::string& data) {
    ScratchDir dir("unix_compress_test");
    std::string file = dir.file("data.Z");
    writeUnixCompress(file, data);
    return readFile(file);
}

TEST(UnixCompressDecoder, DecodesWhateverThePiecesAre) {
    const std::string data = mixedData(3 << 20);
    const std::string z = compressed(data);
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(1) << 20}) {
        Collect out;
        UnixCompressDecoder decoder(out);
        bool ok = true;
        for (size_t at = 0; at < z.size() && ok; at += piece)
            ok = decoder.feed(z.data() + at, std::min(piece, z.size() - at));
        ASSERT_TRUE(ok && decoder.finish()) << piece << ": " << decoder.reason();
        EXPECT_TRUE(out.text == data) << "pieces of " << piece << " bytes";
    }
}

TEST(UnixCompressDecoder, RefusesWhatIsNoUnixCompressData) {
    const struct {
        std::string input;
        const char* reason;
    } cases[] = {
        {"\x1f\x8b\x08", "not in Unix compress (.Z) format"},
        {"\x1f", "not in Unix compress (.Z) format"},
        {std::string("\x1f\x9d\x88", 3) + "abc", "invalid maximum code width in the header"},
        {std::string("\x1f\x9d\x91", 3) + "abc", "invalid maximum code width in the header"},
        {std::string("\x1f\x9d\x90\xff\x01", 5), "invalid compressed data (bad first code)"},
    };
    for (const auto& c : cases) {
        Collect out;
        UnixCompressDecoder decoder(out);
        EXPECT_FALSE(decoder.feed(c.input.data(), c.input.size()) && decoder.finish());
        EXPECT_EQ(decoder.reason(), c.reason);
    }
}

}  // namespace
