// A server that misbehaves on purpose (the hostile routes of
// tests/support/httpd.tcl): replies cut short, trickling, claiming lengths
// they do not send, binary in a text type, redirects in a loop, a password
// asked for without a realm, keep-alive connections left hanging. Each case
// runs in a child process with a time limit far below the 300 s default
// (CAT_HTTP_TIMEOUT shortens the transfer limit where a reply never ends):
// it must end with an error naming the URL, with little memory, and the
// same client must then answer the next request normally.
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"

#include "ChildProcess.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSettings[] = {"CAT_HTTP_TIMEOUT", "CAT_HTTP_LOW_SPEED"};

// The most memory a child may take beyond what it had at its start.
const size_t kMemoryBound = size_t(64) << 20;

// Peak resident memory of this process so far (VmHWM), in bytes.
size_t peakResidentBytes() {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    unsigned long kb = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %lu kB", &kb) == 1) break;
    fclose(f);
    return size_t(kb) << 10;
}

// The n bytes of the server's /binary/n route.
std::string binaryBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 167 + 13) % 256);
    return s;
}

// What one client did with a URL: the parts of clientOutcome.
struct ClientOutcome {
    std::string text, stream, next, memory;
};

// In a child: fetches url as text and as a stream, then next with the same
// object; tells the outcomes (an error, or "ok: " and the body) and whether
// the peak memory stayed within kMemoryBound ("within", else "grew by
// <bytes>"), joined by '\x1e'.
std::string clientOutcome(const std::string& url, const std::string& next) {
    size_t before = peakResidentBytes();
    HTTP http;
    int nlines = 0;
    const char* text = http.get(url.c_str(), nlines);
    std::string asText = text ? "ok: " + std::string(text, http.size()) : last_error();
    std::ostringstream os;
    std::string asStream = http.get(url.c_str(), os) == 0 ? "ok: " + os.str() : last_error();
    text = http.get(next.c_str(), nlines);
    std::string asNext = text ? "ok: " + std::string(text, http.size()) : last_error();
    size_t growth = peakResidentBytes() - before;
    std::string memory = growth <= kMemoryBound ? "within" : "grew by " + std::to_string(growth);
    return asText + '\x1e' + asStream + '\x1e' + asNext + '\x1e' + memory;
}

// The parts that clientOutcome joined.
ClientOutcome splitOutcome(const std::string& joined) {
    std::vector<std::string> parts(1);
    for (char c : joined) {
        if (c == '\x1e') parts.emplace_back();
        else parts.back() += c;
    }
    parts.resize(4);
    return {parts[0], parts[1], parts[2], parts[3]};
}

class HostileServer : public SharedTestServer<HostileServer> {
protected:
    void SetUp() override {
        ASSERT_GT(server_->port(), 0) << "the test server did not start";
        for (const char* s : kSettings) unsetenv(s);
        HTTP::clear_authorization();
        clear_error();
    }
    void TearDown() override {
        for (const char* s : kSettings) unsetenv(s);
        HTTP::clear_authorization();
    }
};

struct HostileCase {
    std::string path;
    const char* setting;  // name=value set in the child, or null
    // The outcome of both fetches: "URL" stands for the URL; with prefix
    // set, the outcome begins with it (libcurl's reason follows).
    std::string outcome;
    bool prefix;
};

// Every case in a child of its own, all at the same time: a case that
// waits for the default limit is killed (SIGALRM) after 60 s.
TEST_F(HostileServer, EveryReplyEndsWithAnErrorNamingTheUrl) {
    const std::string timedOut = "timed out for: URL: Operation timed out after ";
    const std::string tooSlow = "timed out for: URL: Operation too slow. Less than ";
    const HostileCase cases[] = {
        // Cut short: a chunk that stops half-way, a length not sent.
        {"/half/lines.txt", nullptr,
         "HTTP transfer failed for: URL: transfer closed with outstanding read data remaining",
         false},
        {"/length/100/hello.txt", nullptr,
         "HTTP transfer failed for: URL: transfer closed with 94 bytes remaining to read", false},
        {"/length/abc/hello.txt", nullptr,
         "HTTP transfer failed for: URL: Invalid Content-Length: value", false},
        {"/length/-6/hello.txt", nullptr,
         "HTTP transfer failed for: URL: Invalid Content-Length: value", false},
        // A length beyond the reply limit is refused before the body is read.
        {"/length/999999999999/hello.txt", nullptr,
         "the reply announces a length larger than the limit of 2147483648 bytes "
         "(CAT_MAX_REPLY_BYTES) for: URL",
         false},
        {"/length/99999999999999999999999/hello.txt", nullptr,
         "the reply announces a length larger than the limit of 2147483648 bytes "
         "(CAT_MAX_REPLY_BYTES) for: URL",
         false},
        // A shorter length is the reply's end.
        {"/length/3/hello.txt", nullptr, "ok: hel", false},
        // Trickling, or open and idle after all or part of a reply.
        {"/trickle/lines.txt", "CAT_HTTP_TIMEOUT=2", timedOut, true},
        {"/trickle/lines.txt", "CAT_HTTP_LOW_SPEED=100 2",
         tooSlow + "100 bytes/sec transferred the last 2 seconds", false},
        {"/hang/short/hello.txt", "CAT_HTTP_TIMEOUT=2", timedOut, true},
        {"/hang/nolength/hello.txt", "CAT_HTTP_TIMEOUT=2", timedOut, true},
        {"/hang/head/hello.txt", "CAT_HTTP_TIMEOUT=2", timedOut, true},
        {"/hang/head/hello.txt", "CAT_HTTP_LOW_SPEED=1 2",
         tooSlow + "1 bytes/sec transferred the last 2 seconds", false},
        // A whole reply is taken at once, though the server keeps the
        // connection open.
        {"/hang/whole/hello.txt", nullptr, "ok: hello\n", false},
        {"/loop/0", nullptr, "too many redirects for: URL", false},
        {"/norealm/hello.txt", nullptr, "HTTP error 401 (Unauthorized) for: URL", false},
    };
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const HostileCase& c : cases) {
        std::string u = url(c.path), next = url("/hello.txt");
        const char* setting = c.setting;
        children.push_back(std::make_unique<ChildProcess>(
            [u, next, setting] {
                if (setting) putenv(strdup(setting));
                return clientOutcome(u, next);
            },
            60));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const HostileCase& c = cases[i];
        SCOPED_TRACE(c.path + (c.setting ? std::string(" ") + c.setting : ""));
        std::string want = c.outcome;
        size_t at = want.find("URL");
        if (at != std::string::npos) want.replace(at, 3, url(c.path));
        ClientOutcome got = splitOutcome(children[i]->result());
        for (const std::string* fetched : {&got.text, &got.stream}) {
            if (c.prefix) EXPECT_EQ(fetched->rfind(want, 0), 0u) << *fetched;
            else EXPECT_EQ(*fetched, want);
        }
        EXPECT_EQ(got.next, "ok: hello\n");
        EXPECT_EQ(got.memory, "within");
    }
}

TEST_F(HostileServer, LowSpeedValues) {
    for (const char* bad : {"abc", "100", "0 5", "100 0", "-1 5", "1.5 2", "1 2 3", "1 x",
                            "99999999999999999999 1", " "}) {
        SCOPED_TRACE(bad);
        setenv("CAT_HTTP_LOW_SPEED", bad, 1);
        HTTP http;
        int nlines;
        EXPECT_EQ(http.get(url("/hello.txt?badspeed").c_str(), nlines), nullptr);
        EXPECT_EQ(std::string(last_error()),
                  std::string("bad value of CAT_HTTP_LOW_SPEED: \"") + bad +
                      "\" (expected bytes per second and seconds, two whole numbers above 0)");
    }
    for (const char* good : {"", "100 30", " 1  1 "}) {
        SCOPED_TRACE(good);
        setenv("CAT_HTTP_LOW_SPEED", good, 1);
        HTTP http;
        int nlines;
        EXPECT_NE(http.get(url("/hello.txt").c_str(), nlines), nullptr) << last_error();
    }
}

// Binary data in a text type is passed on whole, byte for byte; shown as
// an error page, it is named as binary with the URL.
TEST_F(HostileServer, BinaryInATextTypeIsKeptWhole) {
    for (const char* type : {"text/plain", "text/html", "text/x-starbase"}) {
        SCOPED_TRACE(type);
        std::string u = url("/type/" + std::string(type) + "/binary/70000");
        HTTP http;
        int nlines = 0;
        const char* text = http.get(u.c_str(), nlines);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_EQ(std::string(text, http.size()), binaryBytes(70000));
        EXPECT_EQ(nlines, 273);  // 70000 bytes, every 256th a newline
        EXPECT_STREQ(http.content_type(), type);
        std::ostringstream os;
        EXPECT_EQ(http.get(u.c_str(), os), 0) << last_error();
        EXPECT_EQ(os.str(), binaryBytes(70000));
        std::string named = "the reply of type " + std::string(type) +
                            " holds binary data, no readable text for: " + u;
        EXPECT_EQ(http.html_error(binaryBytes(70000).c_str()), 1);
        EXPECT_EQ(std::string(last_error()), named);
        std::istringstream page(binaryBytes(70000));
        EXPECT_EQ(http.html_error(page), 1);
        EXPECT_EQ(std::string(last_error()), named);
    }
}

// A page is binary when one byte in 32 or more is a control character
// other than white space: a stray one in a longer page leaves it text.
// Without a fetch, the message names no URL.
TEST(HostilePages, BinaryIsToldFromText) {
    const struct {
        std::string page, message;
    } cases[] = {
        {"<p>Server \x1b down</p>" + std::string(40, ' '), "Server down"},
        {"<p>Server down\x01</p>", "the reply holds binary data, no readable text"},
        {"\x1f\x8b\x08", "the reply holds binary data, no readable text"},
        {"\x89PNG\r\n\x1a\n", "the reply holds binary data, no readable text"},
        {"\x7f" + std::string(31, 'x'), "the reply holds binary data, no readable text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        HTTP http;
        EXPECT_EQ(http.html_error(c.page.c_str()), 1);
        EXPECT_EQ(std::string(last_error()), c.message);
    }
}

// Ten redirects are followed, not one more.
TEST_F(HostileServer, RedirectLoopStopsAfterTenRedirects) {
    HTTP http;
    int nlines;
    std::string u = url("/loop/100");
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    EXPECT_EQ(std::string(last_error()), "too many redirects for: " + u);
    std::istringstream log(server_->log());
    int loops = 0;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("GET /loop/", 0) == 0 && std::atoi(line.c_str() + 10) >= 100) ++loops;
    EXPECT_EQ(loops, 11);  // /loop/100 to /loop/110
}

// A 401 that names no realm: no realm is told, and credentials given for
// any realm and server answer it.
TEST_F(HostileServer, PasswordAskedWithoutRealm) {
    HTTP http;
    int nlines;
    std::string u = url("/norealm/hello.txt");
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    EXPECT_EQ(std::string(last_error()), "HTTP error 401 (Unauthorized) for: " + u);
    EXPECT_EQ(http.www_auth_realm(), nullptr);
    EXPECT_EQ(http.status(), 401);
    HTTP::authorize("test", "secret", "Private", nullptr);
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr) << "a realm was asked for that was not named";
    HTTP::authorize("test", "secret");
    const char* text = http.get(u.c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_STREQ(text, "hello\n");
}

}  // namespace
