// HTTP client over libcurl, and "file:" URLs read from the local file system.
// See HTTP.h for the behaviour; the choices made here are noted there.
#include "platform/HTTP.h"

#include "CatVersion.h"
#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"
#include "platform/GzipDecoder.h"
#include "platform/HtmlText.h"
#include "platform/HttpCredentials.h"
#include "platform/InputFile.h"
#include "platform/Limits.h"
#include "platform/ReplyHeaders.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

int HTTP::allowUrlExec_ = 0;

namespace {

const long kConnectLimitMs = 10000;     // connect: 10 s
const long kTransferLimitMs = 300000;   // whole transfer: 300 s by default
const long kMaxRedirects = 10;
const unsigned long long kMaxLowSpeedValue = 1000000000;  // CAT_HTTP_LOW_SPEED
const size_t kHtmlReadLimit = 1 << 20;  // html_error(stream): bytes read
// libcurl refuses a header line longer than this (CURL_MAX_HTTP_HEADER)
// with CURLE_OUT_OF_MEMORY.
const size_t kCurlHeaderLineLimit = 100 * 1024;

// ---------------------------------------------------------------- texts

const char* standardReason(int code) {
    switch (code) {
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
    }
}

// Whether a page is binary data rather than text: at least one byte in
// kBinaryShare is a control character other than white space (random or
// compressed data has about one in ten; an HTML page none, or a stray one).
const size_t kBinaryShare = 32;
bool looksBinary(const std::string& page) {
    size_t controls = 0;
    for (char c : page) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && !isSpace(c)) || u == 0x7f) ++controls;
    }
    return controls > 0 && controls * kBinaryShare >= page.size();
}

// ---------------------------------------------------------------- transfer

void initCurlOnce() {
    static bool done = false;
    if (!done) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        done = true;
    }
}

// The transfer limit in milliseconds, from CAT_HTTP_TIMEOUT or the default.
int transferLimit(long& ms) {
    const char* v = getenv("CAT_HTTP_TIMEOUT");
    ms = kTransferLimitMs;
    if (!v || !*v) return 0;
    errno = 0;
    char* end = nullptr;
    double d = strtod(v, &end);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == v || *end || errno == ERANGE || !std::isfinite(d) || !(d > 0) || d > 1e6)
        return fmt_error("bad value of CAT_HTTP_TIMEOUT: \"%s\" (expected a number of "
                         "seconds above 0)", v);
    ms = std::max(1L, static_cast<long>(std::llround(d * 1000)));
    return 0;
}

// Reads a whole number from 1 to max at p, after white space, and moves p
// past it; false when there is none there.
bool readWholeNumber(const char*& p, unsigned long long max, long& n) {
    while (isSpace(*p)) ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = strtoull(p, &end, 10);
    if (errno == ERANGE || v == 0 || v > max) return false;
    n = static_cast<long>(v);
    p = end;
    return true;
}

// The low-speed limit from CAT_HTTP_LOW_SPEED ("BYTES SECONDS"); both 0
// when it is unset or empty.
int lowSpeedLimit(long& bytes, long& seconds) {
    const char* v = getenv("CAT_HTTP_LOW_SPEED");
    bytes = seconds = 0;
    if (!v || !*v) return 0;
    const char* p = v;
    bool ok = readWholeNumber(p, kMaxLowSpeedValue, bytes) &&
              readWholeNumber(p, kMaxLowSpeedValue, seconds);
    while (ok && isSpace(*p)) ++p;
    if (ok && !*p) return 0;
    bytes = seconds = 0;
    return fmt_error("bad value of CAT_HTTP_LOW_SPEED: \"%s\" (expected bytes per second and "
                     "seconds, two whole numbers above 0)", v);
}

// Host and "host:port" of a URL, through libcurl's URL parser.
bool splitUrl(const std::string& url, std::string& host, std::string& hostport,
              std::string* reason = nullptr) {
    CURLU* h = curl_url();
    if (!h) return false;
    bool ok = false;
    CURLUcode rc = curl_url_set(h, CURLUPART_URL, url.c_str(), 0);
    if (rc == CURLUE_OK) {
        char* hp = nullptr;
        char* port = nullptr;
        if (curl_url_get(h, CURLUPART_HOST, &hp, 0) == CURLUE_OK &&
            curl_url_get(h, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            host = hp;
            hostport = host + ":" + port;
            ok = true;
        }
        curl_free(hp);
        curl_free(port);
    } else if (reason) {
        *reason = curl_url_strerror(rc);
    }
    curl_url_cleanup(h);
    return ok;
}

// One transfer: the headers of the current response and the body sink.
struct Transfer : GzipSink, ReplyHeaders {
    std::string* body = nullptr;
    std::ostream* os = nullptr;

    GzipDecoder gunzip{*this};
    bool decoding = false;  // gunzip has begun on this response's body

    size_t bytes = 0;     // delivered (decoded, for a gzip body)
    size_t received = 0;  // body bytes of a 2xx reply as they came
    size_t replyLimit = kDefaultSizeLimit, decodedLimit = kDefaultSizeLimit;
    std::string failure;  // our own reason to stop (write, gzip or limit)
    size_t unallocated = 0;  // the bytes a failed allocation asked for

    // A status line starts a new response (redirects, 100 Continue, proxies).
    void newResponse() {
        ReplyHeaders::newResponse();
        decoding = false;
    }

    bool deliver(const char* d, size_t n) {
        if (n == 0) return true;
        if (os) {
            os->write(d, static_cast<std::streamsize>(n));
            if (!*os) {
                failure = "can't write the reply";
                return false;
            }
        } else {
            try {
                body->append(d, n);
            } catch (const std::bad_alloc&) {
                unallocated = body->size() + n + 1;
                return false;
            }
        }
        bytes += n;
        return true;
    }

    // Stops with "the <what> is larger than ..." when n more bytes after
    // count would pass limit.
    bool within(size_t count, size_t n, size_t limit, SizeLimit which, const char* what) {
        if (count + n <= limit) return true;
        failure = std::string("the ") + what + " is " + beyondSizeLimit(which, limit);
        return false;
    }

    bool take(const char* d, size_t n) override {
        return within(bytes, n, decodedLimit, SizeLimit::DecodedReply, "decoded reply") &&
               deliver(d, n);
    }

    // Takes a piece of the body as it came.
    bool receive(const char* d, size_t n) {
        if (!within(received, n, replyLimit, SizeLimit::Reply, "reply")) return false;
        received += n;
        return gzip ? inflateChunk(d, n) : deliver(d, n);
    }

    // Reports why the transfer was stopped here; returns 1.
    int reportStop(const std::string& url) const {
        if (unallocated) return allocationError(unallocated, url.c_str());
        return fmt_error("%s for: %s", failure.c_str(), url.c_str());
    }

    // Decodes a piece of a gzip body and delivers what it gives.
    bool inflateChunk(const char* d, size_t n) {
        if (!decoding) {
            if (!gunzip.begin()) {
                failure = "can't start gzip decoding";
                return false;
            }
            decoding = true;
        }
        if (gunzip.feed(d, n)) return true;
        if (failure.empty() && !unallocated) failure = "bad gzip data in the reply (" + gunzip.reason() + ")";
        return false;
    }

    // After the transfer: a gzip body must have ended.
    bool finish() {
        if (ok() && decoding && gunzip.endedInsideMember() && failure.empty() && !unallocated) {
            failure = "the gzip data of the reply is truncated";
            return false;
        }
        return failure.empty() && !unallocated;
    }

    bool stopped() const { return !failure.empty() || unallocated; }
};

size_t onHeader(char* buf, size_t size, size_t n, void* p) {
    Transfer* t = static_cast<Transfer*>(p);
    size_t len = size * n;
    if (t->readLine(std::string(buf, len))) t->decoding = false;  // a new response
    return len;
}

size_t onBody(char* buf, size_t size, size_t n, void* p) {
    Transfer* t = static_cast<Transfer*>(p);
    size_t len = size * n;
    if (!t->ok()) return len;  // the page of an error reply is dropped
    return t->receive(buf, len) ? len : 0;
}

// Progress lines: never hold a password (URLs are not written, only hosts
// and file paths).
void progress(FILE* f, const char* what, const std::string& where) {
    if (!f) return;
    fprintf(f, "%s %s ...\n", what, where.c_str());
    fflush(f);
}

void progressDone(FILE* f, size_t bytes, const std::string& where) {
    if (!f) return;
    fprintf(f, "read %zu bytes from %s\n", bytes, where.c_str());
    fflush(f);
}

}  // namespace

// ---------------------------------------------------------------- HTTP

/*
 * HTTP::shownUrl --
 *   The URL as shown in messages and progress lines: a password written into
 *   the URL itself (scheme://user:password@host/...) is replaced by "***".
 *   The authority is what follows "scheme:" and its slashes up to the first
 *   '/', '?' or '#'. When it holds an '@', the password runs from its first ':'
 *   to its last '@'. A password holding '/', '?' or '#' cuts the authority
 *   short before its '@': then, when the authority holds a ':', everything
 *   from there to the last '@' of the URL is hidden, whatever it was meant to
 *   be.
 */
std::string HTTP::shownUrl(const std::string& u) {
    size_t a = u.find(':');
    if (a == std::string::npos || u.compare(a + 1, 1, "/") != 0) return u;
    a = u.find_first_not_of('/', a + 1);
    if (a == std::string::npos) return u;
    size_t e = u.find_first_of("/?#", a);
    if (e == std::string::npos) e = u.size();
    size_t colon = u.find(':', a);
    if (colon == std::string::npos || colon >= e) return u;
    size_t at = u.rfind('@', e - 1);
    if (at == std::string::npos || at < colon) at = u.rfind('@');
    if (at == std::string::npos || at < colon) return u;
    return u.substr(0, colon + 1) + "***" + u.substr(at);
}

HTTP::HTTP() { initCurlOnce(); }

HTTP::~HTTP() = default;

void HTTP::reset() {
    body_.clear();
    contentType_.clear();
    contentEncoding_.clear();
    realm_.clear();
    hostname_.clear();
    url_.clear();
    hasContentType_ = hasContentEncoding_ = hasRealm_ = false;
    status_ = 0;
    size_ = 0;
}

const char* HTTP::content_type() const { return hasContentType_ ? contentType_.c_str() : nullptr; }

const char* HTTP::content_encoding() const {
    return hasContentEncoding_ ? contentEncoding_.c_str() : nullptr;
}

const char* HTTP::www_auth_realm() const { return hasRealm_ ? realm_.c_str() : nullptr; }

const char* HTTP::hostname() const { return hostname_.c_str(); }

char* HTTP::get(const char* url, int& nlines, int freeFlag) {
    reset();
    nlines = 0;
    out_ = nullptr;
    if (fetch(url, body_) != 0) {
        std::string().swap(body_);  // what a failed transfer read is freed
        return nullptr;
    }
    size_ = body_.size();
    int n = 0;
    for (char c : body_)
        if (c == '\n') ++n;
    nlines = n;
    if (freeFlag) return body_.data();
    char* copy = static_cast<char*>(std::malloc(body_.size() + 1));
    if (!copy) {
        allocationError(body_.size() + 1, HTTP::shownUrl(url).c_str());
        return nullptr;
    }
    std::memcpy(copy, body_.c_str(), body_.size() + 1);
    return copy;
}

int HTTP::get(const char* url, std::ostream& os) {
    reset();
    out_ = &os;
    int rc = fetch(url, body_);
    out_ = nullptr;
    if (rc != 0) return 1;
    os.flush();
    if (!os) return error("can't write the reply for: ", HTTP::shownUrl(url).c_str());
    return 0;
}

int HTTP::fetch(const char* url, std::string& body) {
    if (!url || !*url) return error("no URL given");
    url_ = HTTP::shownUrl(url);
    std::string u = url;
    // The scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
    size_t i = 0;
    if (std::isalpha(static_cast<unsigned char>(u[0]))) {
        i = 1;
        while (i < u.size() && (std::isalnum(static_cast<unsigned char>(u[i])) || u[i] == '+' ||
                                u[i] == '-' || u[i] == '.'))
            ++i;
    }
    std::string scheme = i > 0 && i < u.size() && u[i] == ':' ? lowerCase(u.substr(0, i)) : "";
    if (scheme == "http" || scheme == "https") return fetchCurl(url, body);
    if (scheme == "file") {
        std::string rest = u.substr(5);
        std::string path;
        if (rest.compare(0, 2, "//") == 0) {
            size_t slash = rest.find('/', 2);
            std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos
                                                                         : slash - 2);
            if (slash == std::string::npos || !(host.empty() || sameTextIgnoringCase(host, "localhost")))
                return error("file: URL with a host other than localhost is not supported: ",
                             HTTP::shownUrl(u).c_str());
            path = rest.substr(slash);
        } else {
            path = rest;
        }
        if (path.empty()) return error("no file name in: ", u.c_str());
        return fetchFile(url, path.c_str(), body);
    }
    return error("unsupported URL (http:, https: or file: expected): ", HTTP::shownUrl(u).c_str());
}

int HTTP::fetchFile(const char* url, const char* path, std::string& body) {
    std::string su = HTTP::shownUrl(url);
    progress(feedback_, "reading", path);
    size_t limit = 0;
    if (sizeLimit(SizeLimit::File, limit) != 0) return 1;
    FileDescriptor fd;
    struct stat st;
    if (openForReading(path, su.c_str(), fd, st) != 0) return 1;
    if (static_cast<size_t>(st.st_size) > limit) return fileBeyondLimit(su.c_str(), limit);
    Transfer t;
    t.body = out_ ? nullptr : &body;
    t.os = out_;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return sys_error("can't read file: ", su.c_str());
        if (n == 0) break;
        if (t.bytes + static_cast<size_t>(n) > limit) return fileBeyondLimit(su.c_str(), limit);
        if (!t.deliver(buf, static_cast<size_t>(n))) {
            if (t.unallocated) return t.reportStop(su);
            return error("can't write the reply for: ", su.c_str());
        }
    }
    size_ = t.bytes;
    std::string p = path;
    size_t dot = p.rfind('.');
    std::string ext = dot == std::string::npos || p.find('/', dot) != std::string::npos
                          ? ""
                          : lowerCase(p.substr(dot));
    if (ext == ".html" || ext == ".htm") contentType_ = "text/html";
    else if (ext == ".fits" || ext == ".fit") contentType_ = "image/x-fits";
    hasContentType_ = !contentType_.empty();
    progressDone(feedback_, t.bytes, path);
    return 0;
}

int HTTP::fetchCurl(const char* url, std::string& body) {
    std::string su = HTTP::shownUrl(url);
    long limitMs = 0, lowSpeedBytes = 0, lowSpeedSeconds = 0;
    size_t replyLimit = 0, decodedLimit = 0;
    if (transferLimit(limitMs) != 0 || lowSpeedLimit(lowSpeedBytes, lowSpeedSeconds) != 0 ||
        sizeLimit(SizeLimit::Reply, replyLimit) != 0 ||
        sizeLimit(SizeLimit::DecodedReply, decodedLimit) != 0)
        return 1;
    std::string host, hostport, reason;
    if (!splitUrl(url, host, hostport, &reason))
        return fmt_error("malformed URL: %s%s%s", su.c_str(), reason.empty() ? "" : ": ",
                         reason.c_str());
    hostname_ = host;

    CURL* c = curl_easy_init();
    if (!c) return error("can't start an HTTP transfer for: ", su.c_str());
    struct curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: gzip");
    char errbuf[CURL_ERROR_SIZE];

    HttpCredentials& credentials = HttpCredentials::process();
    const Credential* cred = credentials.preemptive(host, hostport);
    std::string target = url;
    std::string effective = url;
    std::string answered = hostport;  // "host:port" of the final reply
    CURLcode rc = CURLE_OK;
    Transfer t;
    t.replyLimit = replyLimit;
    t.decodedLimit = decodedLimit;
    for (int attempt = 0; attempt < 2; ++attempt) {
        t.newResponse();
        t.failure.clear();
        t.bytes = t.received = 0;
        body.clear();
        t.body = out_ ? nullptr : &body;
        t.os = out_;
        errbuf[0] = '\0';

        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, target.c_str());
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limitMs);
        if (lowSpeedBytes) {
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
        }
        // A reply that announces more is refused before its body is read.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(replyLimit));
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Cat/" CAT_VERSION);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // we decode gzip
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        if (cred) {
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_USERNAME, cred->user.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, cred->password.c_str());
        }

        std::string thp = hostport;
        if (attempt > 0) {
            std::string h;
            splitUrl(target, h, thp);
        }
        progress(feedback_, "connecting to", thp);
        rc = curl_easy_perform(c);
        if (rc == CURLE_OK) t.finish();

        char* eff = nullptr;
        if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &eff) == CURLE_OK && eff)
            effective = eff;
        std::string ehost, ehostport;
        if (splitUrl(effective, ehost, ehostport)) hostname_ = ehost;
        else ehostport = hostport;
        answered = ehostport;

        if (rc != CURLE_OK || t.status != 401) break;
        if (t.hasRealm) credentials.askedFor(ehostport, t.realm);
        if (attempt > 0) break;
        const Credential* next =
            credentials.forChallenge(hostname_, ehostport, t.hasRealm ? &t.realm : nullptr);
        if (!next || (cred && next->user == cred->user && next->password == cred->password))
            break;
        cred = next;
        target = effective;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);

    status_ = t.status;
    contentType_ = t.contentType;
    hasContentType_ = t.hasType;
    contentEncoding_ = t.contentEncoding;
    hasContentEncoding_ = t.hasEncoding;
    realm_ = t.realm;
    hasRealm_ = t.status == 401 && t.hasRealm;
    if (!hasRealm_) realm_.clear();
    size_ = t.bytes;

    std::string why = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    switch (rc) {
    case CURLE_OK:
        break;
    case CURLE_WRITE_ERROR:
        if (t.stopped()) return t.reportStop(su);
        return fmt_error("HTTP transfer failed for: %s: %s", su.c_str(), why.c_str());
    case CURLE_OUT_OF_MEMORY:
        // libcurl gives this code also for a header line it refuses.
        if (t.inHeaders)
            return fmt_error("the reply has a header line longer than the limit of %zu bytes "
                             "for: %s",
                             kCurlHeaderLineLimit, su.c_str());
        return fmt_error("out of memory in the HTTP transfer for: %s: %s", su.c_str(),
                         why.c_str());
    case CURLE_COULDNT_RESOLVE_HOST:
        return fmt_error("unknown host \"%s\" for: %s: %s", hostname_.c_str(), su.c_str(),
                         why.c_str());
    case CURLE_COULDNT_RESOLVE_PROXY:
        return fmt_error("unknown proxy host for: %s: %s", su.c_str(), why.c_str());
    case CURLE_COULDNT_CONNECT:
        return fmt_error("can't connect to: %s: %s", su.c_str(), why.c_str());
    case CURLE_OPERATION_TIMEDOUT:
        return fmt_error("timed out for: %s: %s", su.c_str(), why.c_str());
    case CURLE_FILESIZE_EXCEEDED:
        return fmt_error("the reply announces a length %s for: %s",
                         beyondSizeLimit(SizeLimit::Reply, replyLimit).c_str(), su.c_str());
    case CURLE_TOO_MANY_REDIRECTS:
        return fmt_error("too many redirects for: %s", su.c_str());
    case CURLE_GOT_NOTHING:
        return fmt_error("no reply from the server for: %s: %s", su.c_str(), why.c_str());
    case CURLE_URL_MALFORMAT:
        return fmt_error("malformed URL: %s: %s", su.c_str(), why.c_str());
    default:
        return fmt_error("HTTP transfer failed for: %s: %s", su.c_str(), why.c_str());
    }
    if (t.stopped()) return t.reportStop(su);

    if (!t.ok()) {
        std::string reasonText = t.reason.empty() ? standardReason(t.status) : t.reason;
        std::string msg = "HTTP error " + std::to_string(t.status);
        if (!reasonText.empty()) msg += " (" + reasonText + ")";
        msg += " for: " + su;
        if (effective != url) msg += " (redirected to: " + HTTP::shownUrl(effective) + ")";
        if (t.status == 401) {
            std::string extra;
            if (t.hasRealm) extra = "realm \"" + t.realm + "\"";
            if (cred) {
                if (!extra.empty()) extra += "; ";
                extra += "the credentials of user \"" + cred->user + "\" were not accepted";
            }
            if (!extra.empty()) msg += " (" + extra + ")";
        }
        return error(msg.c_str());
    }
    progressDone(feedback_, t.bytes, answered);
    return 0;
}

int HTTP::html_error(const char* text) { return pageError(text ? text : ""); }

int HTTP::pageError(const std::string& page) {
    if (looksBinary(page)) {
        std::string what = "the reply";
        if (hasContentType_) what += " of type " + contentType_;
        what += " holds binary data, no readable text";
        if (!url_.empty()) what += " for: " + url_;
        return error(what.c_str());
    }
    std::string t = htmlText(page.c_str());
    if (t.empty()) return error("the server sent an HTML page without text");
    return error(t.c_str());
}

int HTTP::html_error(std::istream& is) {
    std::string text;
    char buf[8192];
    while (text.size() < kHtmlReadLimit) {
        is.read(buf, sizeof buf);
        std::streamsize got = is.gcount();
        if (got <= 0) break;
        text.append(buf, static_cast<size_t>(got));
    }
    if (text.size() > kHtmlReadLimit) text.resize(kHtmlReadLimit);
    return pageError(text);
}

int HTTP::authorize(const char* user, const char* password, const char* realm,
                    const char* server) {
    HttpCredentials::process().add(user, password, realm, server);
    return 0;
}

const char* HTTP::user() { return HttpCredentials::process().user(); }

void HTTP::clear_authorization() { HttpCredentials::process().clear(); }
