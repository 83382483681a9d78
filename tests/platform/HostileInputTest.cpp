// What a hostile server or file can send: replies without end, gzip bombs,
// huge headers, devices and named pipes in place of files, pages that take
// long to read, malformed URLs with passwords. Each case runs in a child
// process (see ChildProcess.h), so a regression ends the child, not the run.
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"
#include "platform/HtmlText.h"
#include "platform/InputFile.h"
#include "platform/Mem.h"

#include "ChildProcess.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Feeds the platform's readers (HTTP, Mem, openForReading, htmlText) input that is too large,
// never ends or is malformed, and compares the resulting message with the one expected.
// fetchMessage reduces a fetch to a string, the form in which inChild brings a result back from
// the child. Limits travel through environment variables: a test sets them in its own process
// before it starts the child, which inherits them. The fixture clears the same variables around
// each test, so that the defaults hold wherever a test sets nothing.
const std::string kData = std::string(CAT_TEST_DATA) + "/http";
const char* const kLimitVariables[] = {"CAT_MAX_REPLY_BYTES", "CAT_MAX_DECODED_BYTES",
                                       "CAT_MAX_FILE_BYTES"};

// The message of fetching url, as text (get(url, nlines)) and as a stream
// (get(url, os)): "ok" for a fetch that succeeded; both forms must agree.
std::string fetchMessage(const std::string& url) {
    // Each form gets an HTTP object of its own, so nothing left by the first fetch can help or
    // harm the second. When the messages differ, both are returned joined, which matches no
    // expected text and shows the two in the failure.
    std::string messages[2];
    for (int form = 0; form < 2; ++form) {
        HTTP http;
        int nlines = 0;
        std::ostringstream os;
        bool ok = form == 0 ? http.get(url.c_str(), nlines) != nullptr
                            : http.get(url.c_str(), os) == 0;
        messages[form] = ok ? "ok" : last_error();
    }
    if (messages[0] != messages[1]) return messages[0] + " / stream: " + messages[1];
    return messages[0];
}

// A temporary file name of this process.
std::string tempName(const std::string& what) {
    // The process id keeps runs side by side apart. It must be called in the parent, with the name
    // captured by the child's lambda: called in the child it would give another name.
    return "/tmp/cat_hostile_" + std::to_string(getpid()) + "_" + what;
}

class HostileInput : public SharedTestServer<HostileInput> {
protected:
    void SetUp() override {
        ASSERT_GT(server_->port(), 0) << "the test server did not start";
        // Limits set in the shell that started the tests would otherwise change the cases that
        // count on the defaults.
        for (const char* v : kLimitVariables) unsetenv(v);
        clear_error();
    }
    // Also runs when a failed ASSERT left a test early with a variable still set.
    void TearDown() override {
        for (const char* v : kLimitVariables) unsetenv(v);
    }
};

// ------------------------------------------------------------ size limits

TEST_F(HostileInput, RepliesAndFilesStopAtTheirLimits) {
    // Each case sets one limit and leaves the others at their defaults. The endless gzip reply
    // appears twice because its compressed and its decoded bytes are counted separately: either
    // limit alone must stop it. hello.txt holds 6 bytes ("hello\n"), so a limit of 3 refuses it
    // and 6 lets it pass, for the gzip route counted after decoding.
    const struct {
        std::string url, variable, value, message;
    } cases[] = {
        {url("/endless/"), "CAT_MAX_REPLY_BYTES", "1000000",
         "the reply is larger than the limit of 1000000 bytes (CAT_MAX_REPLY_BYTES) for: " +
             url("/endless/")},
        {url("/gzipbomb/endless"), "CAT_MAX_DECODED_BYTES", "50000000",
         "the decoded reply is larger than the limit of 50000000 bytes (CAT_MAX_DECODED_BYTES) "
         "for: " + url("/gzipbomb/endless")},
        {url("/gzipbomb/endless"), "CAT_MAX_REPLY_BYTES", "100000",
         "the reply is larger than the limit of 100000 bytes (CAT_MAX_REPLY_BYTES) for: " +
             url("/gzipbomb/endless")},
        {"file:" + kData + "/hello.txt", "CAT_MAX_FILE_BYTES", "3",
         "can't read file: file:" + kData + "/hello.txt: larger than the limit of 3 bytes "
         "(CAT_MAX_FILE_BYTES)"},
        // At the limit is still within it.
        {"file:" + kData + "/hello.txt", "CAT_MAX_FILE_BYTES", "6", "ok"},
        {url("/gzip/hello.txt"), "CAT_MAX_DECODED_BYTES", "6", "ok"},
        {url("/hello.txt"), "CAT_MAX_REPLY_BYTES", "6", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.variable + "=" + c.value);
        setenv(c.variable.c_str(), c.value.c_str(), 1);
        // The child has 60 seconds and 1 GiB, so a limit that is not kept ends as a failed case
        // instead of filling the machine.
        EXPECT_EQ(inChild([&] { return fetchMessage(c.url); }, 60, size_t(1) << 30), c.message);
        unsetenv(c.variable.c_str());
    }
}

TEST_F(HostileInput, FilesReadWholeStopAtTheLimit) {
    std::string file = kData + "/hello.txt";
    // One byte below the 6 of hello.txt; a refused file must leave status 1 and size 0, not the
    // first 5 bytes.
    setenv("CAT_MAX_FILE_BYTES", "5", 1);
    Mem small(file.c_str());
    EXPECT_EQ(small.status(), 1);
    EXPECT_EQ(small.size(), 0u);
    EXPECT_EQ(std::string(last_error()),
              "can't read file: " + file + ": larger than the limit of 5 bytes (CAT_MAX_FILE_BYTES)");
    // Changed within the same process: the second Mem must see the new value, so the limit can't
    // be read once and kept.
    setenv("CAT_MAX_FILE_BYTES", "6", 1);
    Mem fits(file.c_str());
    EXPECT_EQ(fits.status(), 0) << last_error();
    EXPECT_EQ(std::string(fits.ptr(), fits.size()), "hello\n");
}

TEST_F(HostileInput, BadLimitValuesAreRefused) {
    for (const char* variable : kLimitVariables) {
        // Zero, signs, fractions, unit suffixes and a lone blank are all refused, rather than read
        // as far as the digits go ("10k" is not 10).
        for (const char* bad : {"abc", "0", "-5", "1.5", "10k", " "}) {
            SCOPED_TRACE(std::string(variable) + "=" + bad);
            setenv(variable, bad, 1);
            std::string message = std::string("bad value of ") + variable + ": \"" + bad +
                                  "\" (expected a number of bytes above 0)";
            // A limit is looked at only by the reads it governs, so the file limit is tried with a
            // file and the other two with a request to the server.
            if (strcmp(variable, "CAT_MAX_FILE_BYTES") == 0) {
                Mem mem((kData + "/hello.txt").c_str());
                EXPECT_EQ(mem.status(), 1);
                EXPECT_EQ(std::string(last_error()), message);
                EXPECT_EQ(fetchMessage("file:" + kData + "/hello.txt"), message);
            } else {
                EXPECT_EQ(fetchMessage(url("/hello.txt")), message);
            }
        }
        // Blanks around a number are allowed, and 7 is just above the 6 bytes fetched. Both kinds
        // of fetch must succeed whichever variable is set.
        for (const char* good : {"", "7", " 1000 "}) {
            SCOPED_TRACE(std::string(variable) + "=" + good);
            setenv(variable, good, 1);
            EXPECT_EQ(fetchMessage(url("/hello.txt")), "ok");
            EXPECT_EQ(fetchMessage("file:" + kData + "/hello.txt"), "ok");
        }
        unsetenv(variable);
    }
}

TEST_F(HostileInput, HugeHeaderLineIsNamed) {
    std::string u = url("/hugeheader/10000000/hello.txt");
    EXPECT_EQ(inChild([&] { return fetchMessage(u); }),
              "the reply has a header line longer than the limit of 102400 bytes for: " + u);
    // A header of 50000 bytes is long but below 102400, so it must not be refused.
    EXPECT_EQ(fetchMessage(url("/hugeheader/50000/hello.txt")), "ok");
}

// ------------------------------------------------------------ scarce memory

// With the default limits, memory runs out first: the failed allocation is
// reported, and nothing escapes as an exception.
TEST_F(HostileInput, RunningOutOfMemoryIsReported) {
    if (kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // 512 MiB is well below the default reply limit of 2147483648 bytes, so the allocation fails
    // before that limit is reached.
    const size_t room = size_t(512) << 20;
    for (const char* path : {"/endless/", "/gzipbomb/endless"}) {
        SCOPED_TRACE(path);
        std::string u = url(path);
        std::string message = inChild([&] { return fetchMessage(u); }, 120, room);
        // How large the failing allocation is depends on how the buffer grows, so only the start
        // of the message and its end with the URL are compared. rfind with position 0 matches at
        // the very beginning only.
        EXPECT_EQ(message.rfind("can't allocate ", 0), 0u) << message;
        EXPECT_NE(message.find(" bytes for " + u), std::string::npos) << message;
    }
    // A sparse file of 1.5 GiB: within the file limit, beyond the memory.
    std::string big = tempName("big");
    {
        int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate sets the length without writing data: 3 << 29 is 1610612736 bytes, which take
        // up almost no disk space. Mem is then expected to ask for one byte more, 1610612737.
        ASSERT_EQ(ftruncate(fd, off_t(3) << 29), 0);
        close(fd);
    }
    EXPECT_EQ(inChild(
                  [&] {
                      Mem mem(big.c_str());
                      return mem.status() ? std::string(last_error()) : "read";
                  },
                  120, room),
              "can't allocate 1610612737 bytes for " + big);
    // Through HTTP the amount asked for is left open; only the kind of failure is checked.
    std::string file = inChild([&] { return fetchMessage("file:" + big); }, 120, room);
    EXPECT_EQ(file.rfind("can't allocate ", 0), 0u) << file;
    unlink(big.c_str());
}

TEST_F(HostileInput, FileBeyondTheDefaultLimitIsRefusedBeforeReading) {
    std::string huge = tempName("huge");
    {
        int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // 3 GiB, or 3221225472 bytes, against the default limit of 2147483648. The cast comes
        // before the shift because the result does not fit a 32-bit int.
        ASSERT_EQ(ftruncate(fd, off_t(3) << 30), 0);
        close(fd);
    }
    // Both readers share this ending but name the file differently: Mem gives the bare path, the
    // fetch the whole file: URL.
    std::string beyond = ": larger than the limit of 2147483648 bytes (CAT_MAX_FILE_BYTES)";
    EXPECT_EQ(inChild([&] {
                  Mem mem(huge.c_str());
                  return mem.status() ? std::string(last_error()) : "read";
              }),
              "can't read file: " + huge + beyond);
    EXPECT_EQ(inChild([&] { return fetchMessage("file:" + huge); }),
              "can't read file: file:" + huge + beyond);
    unlink(huge.c_str());
}

// A failed transfer gives back what it read: afterwards, with the object
// still alive, that much memory can be had again.
TEST_F(HostileInput, FailedTransferFreesItsMemory) {
    if (kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // The numbers are chosen to tell freed from held: 200000000 bytes of reply and the block of
    // 335544320 make 535544320, more than the 503316480 the child may have. The block can
    // therefore be had only if the reply's memory was given back.
    setenv("CAT_MAX_REPLY_BYTES", "200000000", 1);
    std::string u = url("/endless/");
    std::string result = inChild(
        [&] {
            // Declared outside the fetch so that it is still alive at the malloc; its destructor
            // must not be what frees the memory.
            HTTP http;
            int nlines;
            if (http.get(u.c_str(), nlines)) return std::string("the endless reply ended");
            std::string failure = last_error();
            void* block = malloc(size_t(320) << 20);
            std::string held = block ? "freed" : "still held";
            free(block);
            return held + " after: " + failure;
        },
        120, size_t(480) << 20);
    EXPECT_EQ(result, "freed after: the reply is larger than the limit of 200000000 bytes "
                      "(CAT_MAX_REPLY_BYTES) for: " + u);
}

// ------------------------------------------------------------ non-regular files

TEST_F(HostileInput, OnlyRegularFilesAreRead) {
    std::string fifo = tempName("fifo");
    // Opening a pipe for reading normally waits for a writer, and none comes here; the 20 seconds
    // given to each child end such a wait. /dev/zero opens at once but never ends, hence the
    // memory limit for the readers that load everything.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string link = tempName("link");
    ASSERT_EQ(symlink((kData + "/hello.txt").c_str(), link.c_str()), 0);
    const struct {
        std::string path, kind;
    } refused[] = {{"/dev/zero", "a character device"}, {fifo, "a named pipe"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        std::string reason = ": not a regular file (" + r.kind + ")";
        EXPECT_EQ(inChild([&] {
                      std::ifstream in;
                      return openForReading(r.path.c_str(), in) ? last_error() : "opened";
                  }, 20),
                  "can't open file: " + r.path + reason);
        EXPECT_EQ(inChild([&] {
                      Mem mem(r.path.c_str());
                      return mem.status() ? last_error() : "read";
                  }, 20, size_t(1) << 30),
                  "can't open file: " + r.path + reason);
        EXPECT_EQ(inChild([&] { return fetchMessage("file:" + r.path); }, 20, size_t(1) << 30),
                  "can't open file: file:" + r.path + reason);
    }
    // A symbolic link to a regular file is read.
    Mem mem(link.c_str());
    EXPECT_EQ(mem.status(), 0) << last_error();
    EXPECT_EQ(fetchMessage("file:" + link), "ok");
    unlink(fifo.c_str());
    unlink(link.c_str());
}

// ------------------------------------------------------------ slow pages

// Pages of 4 MB that a reading in quadratic time would take hours over.
TEST(HtmlTextOfLargePages, IsMadeInOneReading) {
    // The pages repeat openings that are never completed: '&' without an entity, "&amp" without
    // its semicolon, '<' without a tag. Searching ahead to the end of the page from each one would
    // make the time quadratic. Unfinished entities stay as written, while complete tags and
    // comments are dropped.
    const struct {
        std::string page, begins;
    } cases[] = {
        {std::string(4 << 20, '&'), "&&&&"},
        {[] {
             std::string s;
             while (s.size() < (4u << 20)) s += "&amp x &lt <b>bold</b> <!-- c --> ";
             return s;
         }(),
         "&amp x &lt bold"},
        {"<p>" + std::string(4 << 20, '<'), "<<<<"},
    };
    for (const auto& c : cases) {
        std::string text = htmlText(c.page);
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text.substr(0, 40);
        EXPECT_EQ(text.substr(text.size() - 3), "...");
        // The bound includes the three dots, leaving at most 512 bytes of text from a page of
        // 4194304 or more.
        EXPECT_LE(text.size(), 515u);
    }
}

// ------------------------------------------------------------ passwords

// A password with '/', '?' or '#' written unencoded cuts the URL short
// where a parser looks for the host; no message may show it.
TEST_F(HostileInput, PasswordsOfMalformedUrlsAreNeverShown) {
    const std::string hp = "127.0.0.1:" + std::to_string(server_->port());
    // Besides the three delimiters, the list has an unclosed IPv6 bracket, a single slash after
    // the scheme, a second '@' in the query, another scheme, and a password whose start could pass
    // for a port ("user:1234").
    const std::string urls[] = {
        "http://user:se/cret@" + hp + "/hello.txt",
        "http://user:se?cret@" + hp + "/hello.txt",
        "http://user:se#cret@" + hp + "/hello.txt",
        "https://user:se/cret@[::1/x",
        "http:/user:se/cret@" + hp + "/hello.txt",
        "http://user:se/cret@" + hp + "/status/404/x?mail=a@b",
        "ftp://user:se/cret@host/x",
        "http://user:1234/cret@" + hp + "/hello.txt",
    };
    for (const std::string& u : urls) {
        SCOPED_TRACE(u);
        std::string message = fetchMessage(u);
        // The delimiter splits the password, so searching for "secret" would find nothing even in
        // a leaking message. "cret" is the part after the delimiter in every URL.
        EXPECT_EQ(message.find("cret"), std::string::npos) << message;
        // Requires the masked form as well, so that an empty message or "ok" can't pass.
        EXPECT_NE(message.find("user:***@"), std::string::npos) << message;
    }
}

}  // namespace
