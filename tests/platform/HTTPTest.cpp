// Tests of the HTTP client against the real test server (tests/support/httpd.tcl,
// fixtures in tests/data/http) and against local files.
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"

#include "TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kData = std::string(CAT_TEST_DATA) + "/http";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Number of lines in the server log that are exactly "GET <target>".
int requests(const TestServer& s, const std::string& target) {
    std::istringstream in(s.log());
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line == "GET " + target) ++n;
    return n;
}

// A port on 127.0.0.1 where nobody listens: bound to port 0, then closed.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    close(fd);
    return ntohs(a.sin_port);
}

// What a FILE* stream (tmpfile) received.
std::string contents(FILE* f) {
    fflush(f);
    rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

std::string orNull(const char* s) { return s ? s : "(null)"; }

class HTTPTest : public SharedTestServer<HTTPTest> {
protected:
    void SetUp() override {
        ASSERT_GT(server_->port(), 0) << "the test server did not start";
        HTTP::clear_authorization();
        unsetenv("CAT_HTTP_TIMEOUT");
        clear_error();
    }
    void TearDown() override {
        HTTP::clear_authorization();
        unsetenv("CAT_HTTP_TIMEOUT");
    }
};

// ------------------------------------------------------------------ replies

struct ReplyCase {
    const char* path;
    std::string body;        // expected body
    const char* type;        // expected content type, null for none
    const char* encoding;    // expected content encoding, null for none
    int nlines;
};

TEST_F(HTTPTest, RepliesGiveBodyTypeAndEncoding) {
    const ReplyCase cases[] = {
        {"/hello.txt", "hello\n", "text/plain", nullptr, 1},
        {"/plain.none", "no type here\n", nullptr, nullptr, 1},
        {"/page.html", readFile(kData + "/page.html"), "text/html", nullptr, 1},
        {"/charset/utf-8/page.html", readFile(kData + "/page.html"), "text/html", nullptr, 1},
        {"/tiny.fits", readFile(kData + "/tiny.fits"), "image/x-fits", nullptr, 2},
        {"/lines.txt", "one\ntwo\nthree\n", "text/plain", nullptr, 3},
        // gzip is decoded, and the encoding the server sent is still told
        {"/gzip/hello.txt", "hello\n", "text/plain", "gzip", 1},
        {"/gzip/lines.txt", "one\ntwo\nthree\n", "text/plain", "gzip", 3},
        // a second member is decoded too; zero padding after the last is dropped
        {"/gzipthen/again/hello.txt", "hello\nhello\n", "text/plain", "gzip", 2},
        {"/gzipthen/zeros/hello.txt", "hello\n", "text/plain", "gzip", 1},
        // other encodings are passed on as they came (the callers decode them)
        {"/encoding/x-gzip/hello.txt.gz", readFile(kData + "/hello.txt.gz"),
         "application/x-gzip", "x-gzip", 0},
        {"/encoding/x-compress/hello.txt", "hello\n", "text/plain", "x-compress", 1},
        {"/encoding/GZIP/hello.txt.gz", "hello\n", "application/x-gzip", "GZIP", 1},
        {"/encoding/identity/hello.txt", "hello\n", "text/plain", "identity", 1},
        {"/redirect/hello.txt", "hello\n", "text/plain", nullptr, 1},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.path);
        HTTP http;
        int nlines = -1;
        char* text = http.get(url(c.path).c_str(), nlines);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_EQ(std::string(text, http.size()), c.body);
        EXPECT_EQ(http.size(), c.body.size());
        EXPECT_EQ(text[http.size()], '\0');
        EXPECT_EQ(nlines, c.nlines);
        EXPECT_EQ(orNull(http.content_type()), orNull(c.type));
        EXPECT_EQ(orNull(http.content_encoding()), orNull(c.encoding));
        EXPECT_EQ(http.www_auth_realm(), nullptr);
        EXPECT_EQ(http.status(), 200);
        EXPECT_STREQ(http.hostname(), "127.0.0.1");
    }
}

TEST_F(HTTPTest, SchemeInCapitals) {
    HTTP http;
    int nlines;
    std::string u = url("/hello.txt");
    u.replace(0, 4, "HTTP");
    char* text = http.get(u.c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_STREQ(text, "hello\n");
}

TEST_F(HTTPTest, ClientAsksForGzip) {
    HTTP http;
    int nlines;
    char* text = http.get(url("/echo").c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_TRUE(contains(text, "accept-encoding: gzip")) << text;
    EXPECT_TRUE(contains(text, "user-agent: Cat/4.0")) << text;
}

TEST_F(HTTPTest, BodyWithNulBytesIsKeptWhole) {
    HTTP http;
    int nlines;
    char* text = http.get(url("/nul.bin").c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    ASSERT_EQ(http.size(), 7u);
    EXPECT_EQ(std::string(text, 7), std::string("a\0b\nc\0\n", 7));
    EXPECT_EQ(nlines, 2);
}

TEST_F(HTTPTest, LargeGzipReplyIsDecodedAcrossChunks) {
    // A reply larger than one read, served from a folder of its own.
    char dir[] = "/tmp/cat_http_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "row " + std::to_string(i) + "\t" + std::to_string(i * 7) + "\n";
    {
        std::ofstream out(std::string(dir) + "/big.txt", std::ios::binary);
        out << big;
    }
    {
        TestServer s(dir);
        ASSERT_GT(s.port(), 0);
        HTTP http;
        int nlines;
        char* text = http.get(s.url("/gzip/big.txt").c_str(), nlines);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_EQ(http.size(), big.size());
        EXPECT_TRUE(std::string(text, http.size()) == big);
        EXPECT_EQ(nlines, 40000);
        EXPECT_STREQ(http.content_encoding(), "gzip");
        std::ostringstream os;
        ASSERT_EQ(http.get(s.url("/gzip/big.txt").c_str(), os), 0) << last_error();
        EXPECT_TRUE(os.str() == big);
    }
    std::remove((std::string(dir) + "/big.txt").c_str());
    rmdir(dir);
}

TEST_F(HTTPTest, FreeFlagZeroGivesTheCallerACopy) {
    HTTP http;
    int nlines;
    char* text = http.get(url("/hello.txt").c_str(), nlines, 0);
    ASSERT_NE(text, nullptr) << last_error();
    // The object's own text is replaced by the next fetch; the copy stays.
    ASSERT_NE(http.get(url("/lines.txt").c_str(), nlines), nullptr);
    EXPECT_STREQ(text, "hello\n");
    free(text);
}

TEST_F(HTTPTest, GetToStream) {
    HTTP http;
    std::ostringstream os;
    ASSERT_EQ(http.get(url("/lines.txt").c_str(), os), 0) << last_error();
    EXPECT_EQ(os.str(), "one\ntwo\nthree\n");
    EXPECT_EQ(http.size(), 14u);
    EXPECT_STREQ(http.content_type(), "text/plain");

    std::ostringstream gz;
    ASSERT_EQ(http.get(url("/gzip/hello.txt").c_str(), gz), 0) << last_error();
    EXPECT_EQ(gz.str(), "hello\n");
    EXPECT_STREQ(http.content_encoding(), "gzip");

    std::ostringstream file;
    ASSERT_EQ(http.get(("file:" + kData + "/page.html").c_str(), file), 0) << last_error();
    EXPECT_EQ(file.str(), readFile(kData + "/page.html"));
    EXPECT_STREQ(http.content_type(), "text/html");

    // An error reply writes nothing.
    std::ostringstream none;
    std::string u = url("/status/404/x");
    EXPECT_EQ(http.get(u.c_str(), none), 1);
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(std::string(last_error()), "HTTP error 404 (Not Found) for: " + u);
}

TEST_F(HTTPTest, GetToFailingStreamIsAnError) {
    HTTP http;
    std::ostringstream os;
    os.setstate(std::ios::badbit);
    std::string u = url("/hello.txt");
    EXPECT_EQ(http.get(u.c_str(), os), 1);
    EXPECT_EQ(std::string(last_error()), "can't write the reply for: " + u);
}

// ------------------------------------------------------------------ errors

struct ErrorCase {
    const char* path;
    int status;
    std::string message;  // after "HTTP error ", with URL appended
    const char* realm;
};

TEST_F(HTTPTest, ErrorRepliesNameTheUrl) {
    const ErrorCase cases[] = {
        {"/status/404/x", 404, "HTTP error 404 (Not Found) for: URL", nullptr},
        {"/missing.txt", 404, "HTTP error 404 (Not Found) for: URL", nullptr},
        {"/status/500/x", 500, "HTTP error 500 (Internal Server Error) for: URL", nullptr},
        {"/status/503/x", 503, "HTTP error 503 (Service Unavailable) for: URL", nullptr},
        {"/status/401/x", 401, "HTTP error 401 (Unauthorized) for: URL", nullptr},
        {"/auth/Private/hello.txt", 401,
         "HTTP error 401 (Unauthorized) for: URL (realm \"Private\")", "Private"},
        {"/redirect/status/404/x", 404,
         "HTTP error 404 (Not Found) for: URL (redirected to: " + url("/status/404/x") + ")",
         nullptr},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.path);
        HTTP http;
        int nlines = -1;
        std::string u = url(c.path);
        clear_error();
        EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
        EXPECT_EQ(nlines, 0);
        std::string want = c.message;
        want.replace(want.find("URL"), 3, u);
        EXPECT_EQ(std::string(last_error()), want);
        EXPECT_EQ(http.status(), c.status);
        EXPECT_EQ(orNull(http.www_auth_realm()), orNull(c.realm));
        EXPECT_STREQ(http.hostname(), "127.0.0.1");
    }
}

struct BadGzipCase {
    const char* path;
    const char* message;  // the URL follows
};

TEST_F(HTTPTest, BadGzipDataIsAnError) {
    const BadGzipCase cases[] = {
        // labelled gzip, but plain text
        {"/encoding/gzip/hello.txt", "bad gzip data in the reply (incorrect header check) for: "},
        {"/gzipthen/garbage/hello.txt",
         "bad gzip data in the reply (trailing garbage after the compressed data) for: "},
        {"/gzipthen/cut/hello.txt", "the gzip data of the reply is truncated for: "},
    };
    for (const BadGzipCase& c : cases) {
        SCOPED_TRACE(c.path);
        HTTP http;
        int nlines;
        std::string u = url(c.path);
        EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
        EXPECT_EQ(std::string(last_error()), c.message + u);
        std::ostringstream os;
        EXPECT_EQ(http.get(u.c_str(), os), 1);
        EXPECT_EQ(std::string(last_error()), c.message + u);
    }
}

TEST_F(HTTPTest, MalformedHttpUrls) {
    for (const char* u : {"http://", "http://exa mple.com/", "https://[::1/x"}) {
        SCOPED_TRACE(u);
        HTTP http;
        int nlines;
        EXPECT_EQ(http.get(u, nlines), nullptr);
        std::string msg = last_error();
        EXPECT_EQ(msg.rfind(std::string("malformed URL: ") + u, 0), 0u) << msg;
    }
}

TEST_F(HTTPTest, ObjectIsResetByTheNextFetch) {
    HTTP http;
    int nlines;
    EXPECT_EQ(http.get(url("/auth/Private/hello.txt").c_str(), nlines), nullptr);
    EXPECT_STREQ(http.www_auth_realm(), "Private");
    ASSERT_NE(http.get(url("/plain.none").c_str(), nlines), nullptr);
    EXPECT_EQ(http.www_auth_realm(), nullptr);
    EXPECT_EQ(http.content_type(), nullptr);
    EXPECT_EQ(http.status(), 200);
}

TEST_F(HTTPTest, DroppedConnection) {
    HTTP http;
    int nlines;
    std::string u = url("/drop");
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    EXPECT_EQ(std::string(last_error()).rfind("no reply from the server for: " + u, 0), 0u)
        << last_error();
}

TEST_F(HTTPTest, ConnectionRefused) {
    int port = freePort();
    ASSERT_GT(port, 0);
    std::string u = "http://127.0.0.1:" + std::to_string(port) + "/hello.txt";
    HTTP http;
    int nlines;
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    std::string msg = last_error();
    EXPECT_EQ(msg.rfind("can't connect to: " + u + ": ", 0), 0u) << msg;
    EXPECT_GT(msg.size(), ("can't connect to: " + u + ": ").size()) << "a reason follows";
    EXPECT_EQ(http.status(), 0);
}

TEST_F(HTTPTest, UnknownHost) {
    const char* u = "http://nonexistent.invalid/";
    HTTP http;
    int nlines;
    EXPECT_EQ(http.get(u, nlines), nullptr);
    std::string msg = last_error();
    EXPECT_EQ(msg.rfind("unknown host \"nonexistent.invalid\" for: http://nonexistent.invalid/", 0),
              0u)
        << msg;
    EXPECT_STREQ(http.hostname(), "nonexistent.invalid");
}

TEST_F(HTTPTest, TransferTimeOutFromEnvironment) {
    // A server of its own keeps the pending reply away from the other tests;
    // it quits at once when the test ends, reply or not.
    TestServer slow;
    ASSERT_GT(slow.port(), 0);
    setenv("CAT_HTTP_TIMEOUT", "1", 1);
    std::string u = slow.url("/delay/60/hello.txt");
    HTTP http;
    int nlines;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string msg = last_error();
    EXPECT_EQ(msg.rfind("timed out for: " + u + ": ", 0), 0u) << msg;
    // The limit, not the server, ended the transfer: however busy the
    // machine, well before the reply would come.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 20.0);
}

TEST_F(HTTPTest, TimeOutValues) {
    // Bad values are refused clearly, without a request being made.
    for (const char* bad : {"abc", "0", "-1", "1x", "inf", "nan", "1e9", " "}) {
        SCOPED_TRACE(bad);
        setenv("CAT_HTTP_TIMEOUT", bad, 1);
        HTTP http;
        int nlines;
        EXPECT_EQ(http.get(url("/hello.txt?bad").c_str(), nlines), nullptr);
        EXPECT_EQ(std::string(last_error()),
                  std::string("bad value of CAT_HTTP_TIMEOUT: \"") + bad +
                      "\" (expected a number of seconds above 0)");
    }
    EXPECT_EQ(requests(*server_, "/hello.txt?bad"), 0);
    // Good ones, and the empty value, which counts as unset.
    for (const char* good : {"", "5", "2.5", " 30 "}) {
        SCOPED_TRACE(good);
        setenv("CAT_HTTP_TIMEOUT", good, 1);
        HTTP http;
        int nlines;
        EXPECT_NE(http.get(url("/hello.txt").c_str(), nlines), nullptr) << last_error();
    }
    // file: URLs do not look at it.
    setenv("CAT_HTTP_TIMEOUT", "abc", 1);
    HTTP http;
    int nlines;
    EXPECT_NE(http.get(("file:" + kData + "/hello.txt").c_str(), nlines), nullptr);
}

struct RefusedCase {
    const char* url;
    const char* message;
};

TEST_F(HTTPTest, OtherSchemesAreRefused) {
    const RefusedCase cases[] = {
        {"ftp://127.0.0.1/hello.txt",
         "unsupported URL (http:, https: or file: expected): ftp://127.0.0.1/hello.txt"},
        {"gopher://x/", "unsupported URL (http:, https: or file: expected): gopher://x/"},
        {"mailto:a@b.c", "unsupported URL (http:, https: or file: expected): mailto:a@b.c"},
        {"/tmp/some/file", "unsupported URL (http:, https: or file: expected): /tmp/some/file"},
        {"hello.txt", "unsupported URL (http:, https: or file: expected): hello.txt"},
        {"ftp://user:pw@host/x",
         "unsupported URL (http:, https: or file: expected): ftp://user:***@host/x"},
        {"", "no URL given"},
        {"file:", "no file name in: file:"},
        {"file://otherhost/etc/passwd",
         "file: URL with a host other than localhost is not supported: "
         "file://otherhost/etc/passwd"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.url);
        HTTP http;
        int nlines;
        EXPECT_EQ(http.get(c.url, nlines), nullptr);
        EXPECT_EQ(std::string(last_error()), c.message);
        std::ostringstream os;
        EXPECT_EQ(http.get(c.url, os), 1);
        EXPECT_EQ(std::string(last_error()), c.message);
    }
    HTTP http;
    int nlines;
    EXPECT_EQ(http.get(nullptr, nlines), nullptr);
    EXPECT_STREQ(last_error(), "no URL given");
}

// ------------------------------------------------------------------ file:

struct FileCase {
    std::string url;
    std::string file;  // fixture whose bytes are expected
    const char* type;
    int nlines;
};

TEST_F(HTTPTest, FileUrls) {
    const FileCase cases[] = {
        {"file:" + kData + "/hello.txt", "hello.txt", nullptr, 1},
        {"file://" + kData + "/hello.txt", "hello.txt", nullptr, 1},
        {"file://localhost" + kData + "/hello.txt", "hello.txt", nullptr, 1},
        {"FILE:" + kData + "/lines.txt", "lines.txt", nullptr, 3},
        {"file:" + kData + "/page.html", "page.html", "text/html", 1},
        {"file://" + kData + "/page.htm", "page.htm", "text/html", 1},
        {"file:" + kData + "/tiny.fits", "tiny.fits", "image/x-fits", 2},
        {"file://" + kData + "/tiny.fit", "tiny.fit", "image/x-fits", 2},
        {"file:" + kData + "/plain.none", "plain.none", nullptr, 1},
        {"file:" + kData + "/hello.txt.gz", "hello.txt.gz", nullptr, 0},
        {"file:" + kData + "/nul.bin", "nul.bin", nullptr, 2},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.url);
        HTTP http;
        int nlines = -1;
        char* text = http.get(c.url.c_str(), nlines);
        ASSERT_NE(text, nullptr) << last_error();
        std::string want = readFile(kData + "/" + c.file);
        EXPECT_EQ(std::string(text, http.size()), want);
        EXPECT_EQ(nlines, c.nlines);
        EXPECT_EQ(orNull(http.content_type()), orNull(c.type));
        EXPECT_EQ(http.content_encoding(), nullptr);
        EXPECT_EQ(http.www_auth_realm(), nullptr);
        EXPECT_EQ(http.status(), 0);
        EXPECT_STREQ(http.hostname(), "");
    }
}

TEST_F(HTTPTest, FileUrlRelativePath) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    HTTP http;
    int nlines;
    char* text = http.get("file:hello.txt", nlines);
    std::string got = text ? text : last_error();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(got, "hello\n");
}

TEST_F(HTTPTest, FileUrlErrors) {
    HTTP http;
    int nlines;
    EXPECT_EQ(http.get("file:/nonexistent/dir/x.cfg", nlines), nullptr);
    EXPECT_STREQ(last_error(), "can't open file: file:/nonexistent/dir/x.cfg: No such file or directory");
    EXPECT_EQ(http.get("file:///nonexistent/x.cfg", nlines), nullptr);
    EXPECT_STREQ(last_error(), "can't open file: file:///nonexistent/x.cfg: No such file or directory");
    std::string dir = "file:" + kData;
    EXPECT_EQ(http.get(dir.c_str(), nlines), nullptr);
    EXPECT_EQ(std::string(last_error()), "can't read file: " + dir + ": Is a directory");
}

TEST_F(HTTPTest, NeverRunsAProgram) {
    // A "file:" URL naming an executable script gives the script's text,
    // whatever allowUrlExec_ says; the script does not run.
    std::string script = "/tmp/cat_http_exec_" + std::to_string(getpid()) + ".sh";
    std::string marker = script + ".ran";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\ntouch " << marker << "\necho ran\n";
    }
    chmod(script.c_str(), 0700);
    int saved = HTTP::allowUrlExec_;
    HTTP::allowUrlExec_ = 1;
    HTTP http;
    int nlines;
    char* text = http.get(("file:" + script).c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_EQ(std::string(text), readFile(script));
    EXPECT_EQ(http.get(("file:" + script + " |").c_str(), nlines), nullptr);
    EXPECT_EQ(http.get(("file:|" + script).c_str(), nlines), nullptr);
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the script ran";
    HTTP::allowUrlExec_ = saved;
    std::remove(script.c_str());
    std::remove(marker.c_str());
}

// ------------------------------------------------------------------ credentials

const char* kAuthorization = "authorization: Basic dGVzdDpzZWNyZXQ=";  // test:secret

TEST_F(HTTPTest, RealmThenAuthorizeThenSuccess) {
    HTTP http;
    int nlines;
    std::string u = url("/auth/Private/hello.txt");
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    EXPECT_STREQ(http.www_auth_realm(), "Private");
    EXPECT_STREQ(http.hostname(), "127.0.0.1");
    EXPECT_EQ(HTTP::user(), nullptr);

    // What the "authorize" subcommand shows is enough to answer the server.
    EXPECT_EQ(HTTP::authorize("test", "secret", http.www_auth_realm(), http.hostname()), 0);
    EXPECT_STREQ(HTTP::user(), "test");
    char* text = http.get(u.c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_STREQ(text, "hello\n");
    EXPECT_EQ(http.www_auth_realm(), nullptr);
    EXPECT_EQ(http.status(), 200);

    // The realm is known now: later requests to the server carry the
    // credentials from the start.
    text = http.get(url("/echo").c_str(), nlines);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_TRUE(contains(text, kAuthorization)) << text;
}

struct AuthCase {
    const char* name;
    const char* password;
    const char* realm;      // given to authorize
    const char* server;     // given to authorize; "SELF" is 127.0.0.1
    bool echoCarriesAuth;   // a first request to /echo sends them
    bool authSucceeds;      // /auth/Private/... then succeeds
    int authRequests;       // requests the server saw for it
};

TEST_F(HTTPTest, WhichCredentialsAreSent) {
    const AuthCase cases[] = {
        // named server, any realm: sent from the first request
        {"server only", "secret", nullptr, "SELF", true, true, 1},
        {"server:port", "secret", nullptr, "SELF:PORT", true, true, 1},
        // named server and realm: sent once the server asked for that realm
        {"server and realm", "secret", "Private", "SELF", false, true, 2},
        // no server: only to a server that asked, then repeated once
        {"any server", "secret", nullptr, nullptr, false, true, 2},
        {"any server, realm", "secret", "Private", nullptr, false, true, 2},
        // not matching: never sent
        {"wrong server", "secret", "Private", "other.example", false, false, 1},
        {"wrong server, any realm", "secret", nullptr, "other.example", false, false, 1},
        {"wrong realm", "secret", "Other", nullptr, false, false, 1},
        {"wrong realm, right server", "secret", "Other", "SELF", false, false, 1},
        // matching but refused: sent once, the message tells it
        {"wrong password", "wrong", nullptr, "SELF", true, false, 1},
        {"wrong password, any server", "wrong", "Private", nullptr, false, false, 2},
    };
    int n = 0;
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.name);
        HTTP::clear_authorization();
        std::string server = c.server ? c.server : "";
        if (server == "SELF") server = "127.0.0.1";
        if (server == "SELF:PORT") server = "127.0.0.1:" + std::to_string(server_->port());
        HTTP::authorize("test", c.password, c.realm, c.server ? server.c_str() : nullptr);

        HTTP http;
        int nlines;
        std::string echo = "/echo?case" + std::to_string(n);
        char* text = http.get(url(echo).c_str(), nlines);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_EQ(contains(text, "authorization: Basic"), c.echoCarriesAuth) << text;

        std::string target = "/auth/Private/hello.txt?case" + std::to_string(n++);
        text = http.get(url(target).c_str(), nlines);
        EXPECT_EQ(text != nullptr, c.authSucceeds) << last_error();
        EXPECT_EQ(requests(*server_, target), c.authRequests);
        if (!c.authSucceeds) {
            std::string msg = last_error();
            EXPECT_EQ(msg.rfind("HTTP error 401 (Unauthorized) for: " + url(target) +
                                    " (realm \"Private\"",
                                0),
                      0u)
                << msg;
            bool sent = std::string(c.password) == "wrong";
            EXPECT_EQ(contains(msg, "the credentials of user \"test\" were not accepted"), sent)
                << msg;
            EXPECT_FALSE(contains(msg, c.password)) << msg;
        }
    }
}

TEST_F(HTTPTest, LaterAuthorizeReplacesEarlierForSameServerAndRealm) {
    HTTP::authorize("test", "wrong", nullptr, "127.0.0.1");
    HTTP::authorize("test", "secret", nullptr, "127.0.0.1");
    HTTP http;
    int nlines;
    EXPECT_NE(http.get(url("/auth/Private/hello.txt?replace").c_str(), nlines), nullptr)
        << last_error();
    HTTP::clear_authorization();
    EXPECT_EQ(HTTP::user(), nullptr);
    char* text = http.get(url("/echo?cleared").c_str(), nlines);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(contains(text, "authorization:")) << text;
}

// ------------------------------------------------------------------ progress

TEST_F(HTTPTest, FeedbackLinesHoldTheByteCountAndNoPassword) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    HTTP http;
    EXPECT_EQ(http.feedback(), nullptr);
    http.feedback(f);
    EXPECT_EQ(http.feedback(), f);
    HTTP::authorize("test", "secret", "Private", nullptr);

    int nlines;
    ASSERT_NE(http.get(url("/auth/Private/lines.txt").c_str(), nlines), nullptr) << last_error();
    std::string hp = "127.0.0.1:" + std::to_string(server_->port());
    std::string out = contents(f);
    EXPECT_TRUE(contains(out, "connecting to " + hp + " ...\n")) << out;
    EXPECT_TRUE(contains(out, "read 14 bytes from " + hp + "\n")) << out;
    EXPECT_FALSE(contains(out, "secret")) << out;
    EXPECT_FALSE(contains(out, "dGVzdDpzZWNyZXQ")) << out;

    // A password inside the URL is not shown either.
    std::string u = "http://test:secret@" + hp + "/status/404/x";
    EXPECT_EQ(http.get(u.c_str(), nlines), nullptr);
    EXPECT_EQ(std::string(last_error()),
              "HTTP error 404 (Not Found) for: http://test:***@" + hp + "/status/404/x");
    out = contents(f);
    EXPECT_FALSE(contains(out, "secret")) << out;

    // Files: one line before reading, one with the count.
    std::string path = kData + "/hello.txt";
    ASSERT_NE(http.get(("file:" + path).c_str(), nlines), nullptr);
    out = contents(f);
    EXPECT_TRUE(contains(out, "reading " + path + " ...\n")) << out;
    EXPECT_TRUE(contains(out, "read 6 bytes from " + path + "\n")) << out;
    fclose(f);
}

TEST_F(HTTPTest, NoFeedbackStreamWritesNothing) {
    HTTP http;
    http.feedback(nullptr);
    int nlines;
    EXPECT_NE(http.get(url("/hello.txt").c_str(), nlines), nullptr);
}

// ------------------------------------------------------------------ html_error

struct HtmlCase {
    std::string html;
    std::string text;
};

TEST(HTTPHtmlError, PageText) {
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "word" + std::to_string(i % 10) + "  ";
    // 600 characters of text: cut at 512, "..." added
    std::string folded;
    for (int i = 0; i < 100; ++i) folded += (i ? " " : "") + ("word" + std::to_string(i % 10));
    std::string cut = folded.substr(0, 512);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    cut += "...";
    // a cut inside a two-byte character moves before it
    std::string accents = std::string(511, 'a') + "\xc3\xa9" + "tail";

    const HtmlCase cases[] = {
        {"<html><head><title>404 Not Found</title></head>\n<body><h1>Error 404</h1>\n"
         "<p>The   request\nfailed: Not Found.</p></body></html>\n",
         "404 Not Found Error 404 The request failed: Not Found."},
        {"Fish &amp; chips &lt;b&gt; &nbsp;x&quot;y&apos;&#65;&#x42;&#X43;",
         "Fish & chips <b> x\"y'ABC"},
        {"caf&#233; &#x20AC;5", "caf\xc3\xa9 \xe2\x82\xac" "5"},
        {"a <b>bold</b> and <i>it</i>alic <a href=\"x\">link</a>.", "a bold and italic link."},
        {"line<br>break<p>para</p><div>block</div>", "line break para block"},
        {"<script type='text/javascript'>var a = '<p>';</script>text"
         "<STYLE>p { color: red }</STYLE> more",
         "text more"},
        {"<!-- hidden <p> text -->shown<!-- open comment", "shown"},
        {"<!DOCTYPE html><?xml version=\"1.0\"?>x", "x"},
        {"<p title=\"a > b\">quoted</p>", "quoted"},
        {"a < b and c > d", "a < b and c > d"},
        {"&unknown; &amp &#; &#xZZ;", "&unknown; &amp &#; &#xZZ;"},
        {"\t tabs\r\nand\fform feeds \t", "tabs and form feeds"},
        {longText, cut},
        {accents, std::string(511, 'a') + "..."},
        {std::string(512, 'b'), std::string(512, 'b')},
    };
    for (const HtmlCase& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 60));
        HTTP http;
        clear_error();
        EXPECT_EQ(http.html_error(c.html.c_str()), 1);
        EXPECT_EQ(std::string(last_error()), c.text);
        std::istringstream in(c.html);
        clear_error();
        EXPECT_EQ(http.html_error(in), 1);
        EXPECT_EQ(std::string(last_error()), c.text);
    }
}

TEST(HTTPHtmlError, PageWithoutText) {
    HTTP http;
    for (const char* page : {"", "<html><body></body></html>", "   \n ", "<p> &nbsp; </p>"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(http.html_error(page), 1);
        EXPECT_STREQ(last_error(), "the server sent an HTML page without text");
    }
    EXPECT_EQ(http.html_error(static_cast<const char*>(nullptr)), 1);
    EXPECT_STREQ(last_error(), "the server sent an HTML page without text");
}

TEST_F(HTTPTest, HtmlReplyThenHtmlError) {
    // The way the catalog directory uses it.
    HTTP http;
    int nlines;
    char* text = http.get(url("/page.html").c_str(), nlines, 1);
    ASSERT_NE(text, nullptr);
    ASSERT_STREQ(http.content_type(), "text/html");
    EXPECT_EQ(http.html_error(text), 1);
    EXPECT_STREQ(last_error(), "A page Fish & chips");
}

}  // namespace
