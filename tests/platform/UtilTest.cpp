// The error record, Mem, copyArray and fileBasename.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>

#include "platform/ErrorRecord.h"
#include "platform/Mem.h"
#include "platform/StringArray.h"

namespace {

// Each reporter overwrites one shared record of text and code and returns 1, so a caller can
// record and fail in one statement. error() joins its two texts and stores the code it is given.
TEST(ErrorRecord, ReportersRecordAndReturnOne) {
    EXPECT_EQ(error("no such column: ", "mag", 7), 1);
    EXPECT_STREQ(last_error(), "no such column: mag");
    EXPECT_EQ(last_error_code(), 7);
    // fmt_error() is given no code, and the 7 of the call before must not linger: the code goes
    // back to 0.
    EXPECT_EQ(fmt_error("row index %d out of range (max %d)", 5, 3), 1);
    EXPECT_STREQ(last_error(), "row index 5 out of range (max 3)");
    EXPECT_EQ(last_error_code(), 0);
    // errno is set by hand because sys_error() takes the system's reason and the code from it.
    errno = ENOENT;
    EXPECT_EQ(sys_error("can't open file: ", "/x"), 1);
    EXPECT_EQ(std::string(last_error()), std::string("can't open file: /x: ") + strerror(ENOENT));
    EXPECT_EQ(last_error_code(), ENOENT);
    clear_error();
    EXPECT_STREQ(last_error(), "");
}

TEST(ErrorRecord, LongFormattedMessageIsKeptWhole) {
    std::string big(5000, 'x');
    fmt_error("%s:%s", big.c_str(), big.c_str());
    // 5000 + 1 for the colon + 5000 = 10001 characters, so no fixed buffer may cut the message.
    EXPECT_EQ(strlen(last_error()), 10001u);
}

TEST(Mem, ReadsWholeFileAndReportsMissingOne) {
    char name[] = "/tmp/cat_mem_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // The length 5 is needed: without it the string would end at the zero byte and hold only "a".
    std::string bytes("a\0b\nc", 5);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
    Mem m(name);
    EXPECT_EQ(m.status(), 0);
    EXPECT_EQ(std::string(m.ptr(), m.size()), bytes);
    // A zero byte follows the data and is not counted in size(), so the block can also be used as
    // C text.
    EXPECT_EQ(m.ptr()[m.size()], '\0');
    unlink(name);

    Mem missing(name);
    EXPECT_EQ(missing.status(), 1);
    EXPECT_EQ(std::string(last_error()), std::string("can't open file: ") + name + ": " + strerror(ENOENT));
}

// A file whose stated size is 0 but that has bytes (as those of /proc do)
// is read to its end, within the file limit.
TEST(Mem, ReadsPastTheStatedSizeWithinTheLimit) {
    const char* name = "/proc/version";
    std::ifstream in(name, std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be longer than the limit of 5 bytes set below, or the second read would not
    // exceed it.
    ASSERT_GT(expected.size(), 5u);
    Mem m(name);
    EXPECT_EQ(m.status(), 0) << last_error();
    EXPECT_EQ(std::string(m.ptr(), m.size()), expected);
    EXPECT_EQ(m.ptr()[m.size()], '\0');

    setenv("CAT_MAX_FILE_BYTES", "5", 1);
    Mem beyond(name);
    // Unset before the checks, so that the limit doesn't reach later tests in this process.
    unsetenv("CAT_MAX_FILE_BYTES");
    EXPECT_EQ(beyond.status(), 1);
    EXPECT_EQ(beyond.size(), 0u);
    EXPECT_EQ(std::string(last_error()), std::string("can't read file: ") + name +
                                             ": larger than the limit of 5 bytes (CAT_MAX_FILE_BYTES)");
}

// A file large enough to be read by several threads, each its own part,
// is read whole and in order.
TEST(Mem, ReadsALargeFileInParts) {
    char name[] = "/tmp/cat_mem_large_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string bytes(40u << 20, '\0');
    // Bits 24 to 31 of the product: byte 0 is 0, byte 1 is 0x9E. Neighbouring bytes always differ,
    // so a part put in the wrong place shows.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
    Mem m(name);
    unlink(name);
    EXPECT_EQ(m.status(), 0) << last_error();
    ASSERT_EQ(m.size(), bytes.size());
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both 40 MiB strings on failure.
    EXPECT_TRUE(std::string(m.ptr(), m.size()) == bytes);
    EXPECT_EQ(m.ptr()[m.size()], '\0');
}

TEST(StringArray, CopyIsOneIndependentBlock) {
    std::string a = "ra", b = "dec";
    const char* texts[] = {a.c_str(), nullptr, b.c_str()};
    char** copy = copyArray(3, texts);
    ASSERT_NE(copy, nullptr);
    a[0] = 'X';
    EXPECT_STREQ(copy[0], "ra");
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_STREQ(copy[2], "dec");
    // One free() releases the pointers and the texts together; the entries must not be freed
    // singly.
    free(copy);
    EXPECT_EQ(copyArray(0, texts), nullptr);
}

TEST(StringArray, FileBasename) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {{"/a/b/c.tab", "c.tab"}, {"c.tab", "c.tab"}, {"/a/b/", ""}, {"/", ""}, {"", ""}};
    // The base is what follows the last slash, so a path that ends in one gives "", not the
    // folder's name.
    for (const auto& c : cases) EXPECT_STREQ(fileBasename(c.path), c.base) << c.path;
}

}  // namespace
