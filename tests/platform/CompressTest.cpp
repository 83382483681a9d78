// Tests of Compress: in-place gzip and Unix compress decompression.
//
// The compressed inputs are made here: gzip with zlib, Unix compress with
// libarchive's "compress" write filter and, independently of libarchive, a
// tiny .Z stream packed by hand from literal 9-bit codes.
#include "platform/Compress.h"
#include "platform/ErrorRecord.h"

#include "ChildProcess.h"
#include "CompressedFiles.h"

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the bytes unchanged. A file that can't be opened reads as "", so a test that expects
// empty content doesn't prove by this alone that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the content by exactly these bytes, zero bytes included; the stream is flushed and
// closed on return, so the file can be read at once.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Text of the given size, varied enough that LZW's code width grows and
// its table fills, and spanning several read buffers.
std::string sampleText(size_t size) {
    std::string s;
    // A fixed start value makes the text the same in each run, so a failure can be repeated.
    unsigned long x = 12345;
    while (s.size() < size) {
        x = x * 1103515245UL + 12345UL;
        char line[96];
        snprintf(line, sizeof line, "%06lu\t%lu.%02lu\tstar-%lu\t+%02lu:%02lu:%02lu\n", (x >> 8) % 1000000,
                 (x >> 3) % 360, (x >> 5) % 100, (x >> 11) % 5000, (x >> 7) % 90, (x >> 13) % 60,
                 (x >> 17) % 60);
        s += line;
    }
    // The last line usually goes past the size and is cut, so that the length is exact; the test
    // of the size limit depends on that.
    s.resize(size);
    return s;
}

// A .Z stream of literal codes only: the magic 1f 9d, the flags byte (block
// mode, 16 bits at most), then each byte as a 9-bit code, packed least
// significant bit first. Every decoder of the format must read it.
std::string literalZ(const std::string& text, const std::vector<int>& extraCodes = {}) {
    // For "he" the codes are 0x68 and 0x65. The first gives the byte 68 and leaves one zero bit;
    // the second, shifted by 1, gives ca and leaves two bits. The codes stay 9 bits wide while a
    // decoder widens them as its table fills, so the text must be short, well below 255 codes.
    std::string out = "\x1f\x9d\x90";
    unsigned long acc = 0;
    int bits = 0;
    std::vector<int> codes;
    // Read as unsigned char, since a byte above 127 could otherwise become a negative code.
    for (unsigned char c : text) codes.push_back(c);
    codes.insert(codes.end(), extraCodes.begin(), extraCodes.end());
    for (int code : codes) {
        acc |= (unsigned long)code << bits;
        bits += 9;
        while (bits >= 8) {
            out += char(acc & 0xff);
            acc >>= 8;
            bits -= 8;
        }
    }
    // The bits left over go into a last byte filled up with zeros: the six codes of "hello\n" are
    // 54 bits, so six full bytes and one with 6 bits.
    if (bits > 0) out += char(acc & 0xff);
    return out;
}

// Gives each test a private folder and an empty error record. Because the folder holds nothing but
// the test's own files, counting its entries shows whether decompression left a temporary file
// behind. The aliases below share this code and only sort the tests into suites.
class CompressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/cat-compress-test-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so templ must be an array that can be
        // changed, not a pointer to a literal.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        clear_error();
    }
    void TearDown() override {
        // rmdir removes just an empty folder, so whatever a test left goes first.
        for (const std::string& name : entries()) unlink((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // The order is that of the directory, which is not sorted; tests with more than one file
    // therefore compare the number of entries, not the list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }
    // The permission bits without the file type; 0 if the file can't be examined. Symbolic links
    // are followed.
    mode_t mode(const std::string& p) const {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Decompression of file must fail, leave it as it was and leave no
    // temporary file; returns the message.
    std::string expectFailureLeavesFile(const std::string& file, int type) {
        // Content, permissions and number of entries are noted before the call, because a
        // replacement of the file or a forgotten temporary file shows only by comparison. The
        // error record is cleared too, so that the message returned comes from this call.
        std::string before = readFile(file);
        mode_t m = mode(file);
        size_t n = entries().size();
        clear_error();
        EXPECT_EQ(Compress::decompress(file.c_str(), type, 1), 1);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(mode(file), m);
        EXPECT_EQ(entries().size(), n) << "a temporary file was left behind";
        return last_error();
    }

    std::string dir_;
};

using CompressGzip = CompressFixture;
using CompressUnix = CompressFixture;
using CompressErrors = CompressFixture;

TEST_F(CompressGzip, DecompressesInPlace) {
    const std::string data = sampleText(300000);
    const std::string file = path("table.tab");
    writeGzip(file, data);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Makes sure that the file really is compressed; otherwise a decompression that does nothing
    // would pass.
    ASSERT_NE(readFile(file), data);
    EXPECT_EQ(Compress::decompress(file.c_str(), Compress::GZIP_COMPRESS, 1), 0) << last_error();
    EXPECT_EQ(readFile(file), data);
    EXPECT_EQ(mode(file), mode_t(0640));  // the original's permission bits
    EXPECT_EQ(entries(), std::vector<std::string>{"table.tab"});
    EXPECT_STREQ(last_error(), "");
    // The four-argument form, as the callers write it.
    writeGzip(file, "small\n");
    // Here 4 is the type, which decodes gzip, and the 0 after it asks for decompression;
    // OtherRequests passes 1 in that place and is refused.
    EXPECT_EQ(Compress::compress(file.c_str(), 4, 0, 1), 0);
    EXPECT_EQ(readFile(file), "small\n");
}

// The result must replace the file behind the link. Writing a new file over the path given would
// turn the link into a plain file and leave real.gz compressed.
TEST_F(CompressGzip, LinkedFileIsDecompressedAndTheLinkKept) {
    const std::string real = path("real.gz"), link = path("link.gz");
    writeGzip(real, "behind a link\n");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(symlink("real.gz", link.c_str()), 0);
    EXPECT_EQ(Compress::decompress(link.c_str(), Compress::GZIP_COMPRESS), 0) << last_error();
    struct stat st;
    // lstat looks at the link itself, where stat, as used by mode, would report on real.gz.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(real), "behind a link\n");
    EXPECT_EQ(mode(real), mode_t(0600));
    EXPECT_EQ(entries().size(), 2u) << "a temporary file was left behind";
}

TEST_F(CompressGzip, ConcatenatedMembersAndPadding) {
    const std::string file = path("two.gz");
    writeGzip(file, "first member\n");
    // The mode "ab" appends a second gzip member to the file. The members must decode to their
    // contents one after the other, and the zero bytes added below must not count as a damaged
    // third.
    writeGzip(file, "second member\n", "ab");
    std::string bytes = readFile(file) + std::string(16, '\0');  // zero padding is ignored
    writeFile(file, bytes);
    EXPECT_EQ(Compress::decompress(file.c_str(), Compress::GZIP_COMPRESS), 0) << last_error();
    EXPECT_EQ(readFile(file), "first member\nsecond member\n");
}

// A gzip file of nothing still has its header and trailer and is valid, unlike a file of no bytes,
// which NotGzipIsLeftAsItWas expects to be refused.
TEST_F(CompressGzip, EmptyContent) {
    const std::string file = path("empty.gz");
    writeGzip(file, "");
    EXPECT_EQ(Compress::decompress(file.c_str(), Compress::GZIP_COMPRESS), 0) << last_error();
    EXPECT_EQ(readFile(file), "");
}

TEST_F(CompressGzip, DamagedFileIsLeftAsItWas) {
    const std::string data = sampleText(50000);
    const std::string file = path("damaged.gz");
    writeGzip(file, data);
    std::string bytes = readFile(file);
    bytes[bytes.size() / 2] ^= 0x55;  // corrupt the deflate data
    writeFile(file, bytes);
    std::string msg = expectFailureLeavesFile(file, Compress::GZIP_COMPRESS);
    // Only the beginning is compared, since the reason depends on where in the data zlib notices
    // the damage.
    EXPECT_EQ(msg.rfind("gzip decompression of " + file + " failed: ", 0), 0u) << msg;
}

TEST_F(CompressGzip, BadChecksumIsLeftAsItWas) {
    const std::string file = path("crc.gz");
    writeGzip(file, "some text that is checked\n");
    std::string bytes = readFile(file);
    // The trailer is the last 8 bytes, the checksum before the length, so this flips one bit of
    // the checksum. The data itself decodes without complaint and the fault appears at the very
    // end, when the file must still be untouched.
    bytes[bytes.size() - 8] ^= 0x01;  // the CRC-32 of the trailer
    writeFile(file, bytes);
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::GZIP_COMPRESS),
              "gzip decompression of " + file + " failed: incorrect data check");
}

TEST_F(CompressGzip, TruncatedFileIsLeftAsItWas) {
    const std::string file = path("cut.gz");
    writeGzip(file, sampleText(20000));
    std::string bytes = readFile(file);
    // Ten bytes are the 8 of the trailer and the last 2 of the compressed data.
    writeFile(file, bytes.substr(0, bytes.size() - 10));
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::GZIP_COMPRESS),
              "gzip decompression of " + file + " failed: unexpected end of file (truncated data)");
}

TEST_F(CompressGzip, NotGzipIsLeftAsItWas) {
    const std::string file = path("plain.txt");
    writeFile(file, "this is not compressed\n");
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::GZIP_COMPRESS),
              "gzip decompression of " + file + " failed: incorrect header check");
    writeFile(file, "");
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::GZIP_COMPRESS),
              "gzip decompression of " + file + " failed: the file is empty");
}

TEST_F(CompressGzip, TrailingGarbageIsRefused) {
    const std::string file = path("garbage.gz");
    writeGzip(file, "data\n");
    // The whole member is kept in memory, because each pass writes the file anew as this member
    // and a different tail.
    const std::string member = readFile(file), zeros(16, '\0');
    // After the padding nothing else may come, not even another member.
    for (const std::string& tail : {std::string("garbage"), zeros + "x", zeros + member}) {
        SCOPED_TRACE(tail.size());
        writeFile(file, member + tail);
        EXPECT_EQ(expectFailureLeavesFile(file, Compress::GZIP_COMPRESS),
                  "gzip decompression of " + file + " failed: trailing garbage after the compressed data");
    }
}

TEST_F(CompressErrors, DecodedDataBeyondTheLimitIsRefused) {
    // A small file may inflate to far more than it holds: decoding stops at
    // the limit and the file stays as it was, for both kinds.
    const std::string data = sampleText(300000);
    const std::string gz = path("big.gz"), z = path("big.Z");
    writeGzip(gz, data);
    writeUnixCompress(z, data);
    // The limit is read from the environment at the time of each call, so the changes further down
    // take effect within the same process.
    setenv("CAT_MAX_DECODED_BYTES", "100000", 1);
    const std::string beyond =
        " failed: the decompressed data is larger than the limit of 100000 bytes "
        "(CAT_MAX_DECODED_BYTES)";
    EXPECT_EQ(expectFailureLeavesFile(gz, Compress::GZIP_COMPRESS),
              "gzip decompression of " + gz + beyond);
    EXPECT_EQ(expectFailureLeavesFile(z, Compress::UNIX_COMPRESS),
              "Unix compress decompression of " + z + beyond);
    // The limit is inclusive: 300000 bytes pass with a limit of 300000. The gzip file can be used
    // again here because the refusal above left it compressed.
    setenv("CAT_MAX_DECODED_BYTES", "300000", 1);  // exactly the size: accepted
    EXPECT_EQ(Compress::decompress(gz.c_str(), Compress::GZIP_COMPRESS, 1), 0) << last_error();
    EXPECT_EQ(readFile(gz), data);
    // A value that is no number is an error, not a reason to go on without a limit.
    setenv("CAT_MAX_DECODED_BYTES", "many", 1);
    EXPECT_EQ(expectFailureLeavesFile(z, Compress::UNIX_COMPRESS),
              "bad value of CAT_MAX_DECODED_BYTES: \"many\" (expected a number of bytes above 0)");
    // The environment belongs to the whole process, so a value left here would make later tests in
    // it fail.
    unsetenv("CAT_MAX_DECODED_BYTES");
}

TEST_F(CompressUnix, LibarchiveWrittenInput) {
    const std::string data = sampleText(300000);
    const std::string file = path("image.fits");
    writeUnixCompress(file, data);
    std::string z = readFile(file);
    // Checks the input before the decoder: long enough for the three header bytes, with the magic
    // 1f 9d, and really smaller than the text.
    ASSERT_GE(z.size(), 3u);
    ASSERT_EQ(z.substr(0, 2), "\x1f\x9d");
    ASSERT_LT(z.size(), data.size());
    EXPECT_EQ(Compress::decompress(file.c_str(), Compress::UNIX_COMPRESS, 1), 0) << last_error();
    EXPECT_EQ(readFile(file), data);
    EXPECT_EQ(entries(), std::vector<std::string>{"image.fits"});
}

TEST_F(CompressUnix, HandPackedLiteralStream) {
    const std::string file = path("hello.Z");
    writeFile(file, literalZ("hello\n"));
    // The type is given as the plain number 1, which must select the decoder of .Z files.
    EXPECT_EQ(Compress::decompress(file.c_str(), 1, 1), 0) << last_error();
    EXPECT_EQ(readFile(file), "hello\n");
}

TEST_F(CompressUnix, DamagedFileIsLeftAsItWas) {
    // A code that refers to no table entry yet: "ab" then code 400.
    const std::string file = path("bad.Z");
    // Codes below 256 stand for bytes, and higher ones for strings that the decoder has built so
    // far. After two codes its table has hardly begun, so 400 can't be known; the 'c' behind it
    // puts the bad code in the middle of the stream.
    writeFile(file, literalZ("ab", {400, 'c'}));
    std::string msg = expectFailureLeavesFile(file, Compress::UNIX_COMPRESS);
    EXPECT_EQ(msg.rfind("Unix compress decompression of " + file + " failed: ", 0), 0u) << msg;
}

TEST_F(CompressUnix, NotCompressIsLeftAsItWas) {
    const std::string file = path("plain.fits");
    writeFile(file, "SIMPLE  =                    T\n");
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::UNIX_COMPRESS),
              "Unix compress decompression of " + file + " failed: not in Unix compress (.Z) format");
    // gzip data is not Unix compress either.
    writeGzip(file, "gzip\n");
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::UNIX_COMPRESS),
              "Unix compress decompression of " + file + " failed: not in Unix compress (.Z) format");
    writeFile(file, "");
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::UNIX_COMPRESS),
              "Unix compress decompression of " + file + " failed: the file is empty");
}

TEST_F(CompressErrors, HCompressIsRefused) {
    const std::string file = path("image.hfits");
    writeFile(file, "whatever H-compressed bytes\n");
    // The type alone is refused, whatever the file holds.
    EXPECT_EQ(expectFailureLeavesFile(file, Compress::H_COMPRESS), "H-compress decompression is not supported");
}

TEST_F(CompressErrors, OtherRequests) {
    const std::string file = path("data");
    writeFile(file, "data\n");
    // No compression: nothing to do.
    EXPECT_EQ(Compress::decompress(file.c_str(), Compress::NO_COMPRESS), 0);
    EXPECT_EQ(readFile(file), "data\n");
    // 7 is no known type and must give an error, not be taken for "nothing to do" like
    // NO_COMPRESS.
    EXPECT_EQ(expectFailureLeavesFile(file, 7), "unknown compression type 7 for: " + file);
    clear_error();
    // The 1 in third place asks for compression, which is refused even for a type that can be
    // decompressed.
    EXPECT_EQ(Compress::compress(file.c_str(), Compress::GZIP_COMPRESS, 1, 1), 1);
    EXPECT_EQ(std::string(last_error()), "compression is not supported, only decompression: " + file);
    EXPECT_EQ(readFile(file), "data\n");
    clear_error();
    EXPECT_EQ(Compress::decompress(path("missing.gz").c_str(), Compress::GZIP_COMPRESS), 1);
    EXPECT_EQ(std::string(last_error()),
              "can't open file for decompression: " + path("missing.gz") + ": No such file or directory");
    clear_error();
    EXPECT_EQ(Compress::decompress(dir_.c_str(), Compress::UNIX_COMPRESS), 1);
    EXPECT_EQ(std::string(last_error()), "not a regular file, can't decompress: " + dir_);
    // A named pipe is refused too, without waiting for a writer to open it.
    const std::string fifo = path("pipe.gz");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so the call runs in a child
    // process, apart from the test. The child's error record is its own, so the message is handed
    // back as the result.
    EXPECT_EQ(inChild([&] {
                  Compress::decompress(fifo.c_str(), Compress::GZIP_COMPRESS);
                  return std::string(last_error());
              }, 20),
              "not a regular file, can't decompress: " + fifo);
    unlink(fifo.c_str());
    clear_error();
    EXPECT_EQ(Compress::decompress(nullptr, Compress::GZIP_COMPRESS), 1);
    EXPECT_STREQ(last_error(), "no file name given for decompression");
}

}  // namespace
