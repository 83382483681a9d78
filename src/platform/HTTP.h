// HTTP client: one object per fetch. "http:" and "https:" URLs go through
// libcurl; "file:" URLs (file:/path, file:///path) read the local file.
// Failures are reported through the error record and name the URL.
//
// Behaviour in detail:
// - URLs: "http:" and "https:" (scheme case-insensitive) through libcurl,
//   following up to 10 redirects (to http/https only), proxies from the usual
//   environment variables (libcurl reads them). "file:/path", "file:///path"
//   and "file://localhost/path" read /path; "file:name" reads the relative
//   path name. No percent-decoding is done on file paths. Any other scheme,
//   or a text that is no URL, is refused ("unsupported URL (http:, https: or
//   file: expected): <url>"). No program is ever run (see allowUrlExec_).
// - A reply whose final status is not 2xx is an error: "HTTP error 404 (Not
//   Found) for: <url>"; a 401 also names the realm. Other failures: "can't
//   connect to: <url>: <reason>", "unknown host "<host>" for: <url>: ...",
//   "timed out for: <url>: <reason>", "can't open file: <url>: <reason>".
//   A password in the URL itself (user:password@host) is shown as "***".
// - Content type: the media type of the Content-Type header, lower-cased,
//   without parameters ("text/html; charset=utf-8" gives "text/html"); null
//   when the server sent none. For file: URLs: .html/.htm "text/html",
//   .fits/.fit "image/x-fits", otherwise null.
// - Content encoding: the Content-Encoding header as sent (null when none).
//   The client asks for gzip and decodes a reply whose encoding is exactly
//   "gzip" (any case); every other encoding ("x-gzip", "x-compress", ...) is
//   passed on unchanged, since callers such as the image servers decompress
//   those themselves. (libcurl's own decoder is not used: it would also
//   decode "x-gzip" and fail on "x-compress".) Decoding is GzipDecoder's:
//   concatenated members are decoded one after the other, zero bytes after
//   the last member are accepted, anything else there is an error ("bad
//   gzip data in the reply (trailing garbage after the compressed data) for:
//   <url>"), as is data cut short ("the gzip data of the reply is truncated
//   for: <url>"). An empty gzip body gives an empty body.
// - Time limits: connect 10 s, whole transfer 300 s. The environment
//   variable CAT_HTTP_TIMEOUT (seconds, a number above 0, decimals allowed)
//   replaces the transfer limit; an empty value counts as unset; any other
//   value makes every http/https fetch fail with "bad value of
//   CAT_HTTP_TIMEOUT: ..." rather than be silently ignored. A low-speed
//   limit is off by default (a server may think long before it answers);
//   CAT_HTTP_LOW_SPEED "BYTES SECONDS" (two whole numbers above 0) ends a
//   transfer, head included, that receives fewer than BYTES a second over
//   SECONDS seconds ("timed out for: <url>: Operation too slow. ..."); a
//   bad value fails every http/https fetch as above.
// - Size limits (Limits.h), checked while reading: the body as received
//   (CAT_MAX_REPLY_BYTES), after gzip decoding (CAT_MAX_DECODED_BYTES) and
//   a file: URL (CAT_MAX_FILE_BYTES), 2 GiB each by default; passing one
//   fails the fetch ("the reply is larger than the limit of <n> bytes
//   (CAT_MAX_REPLY_BYTES) for: <url>") and frees what was read. A reply
//   whose Content-Length passes the reply limit (or no number can hold) is
//   refused before its body is read ("the reply announces a length larger
//   than the limit of <n> bytes (CAT_MAX_REPLY_BYTES) for: <url>"). A
//   reply cut short of its announced length fails ("HTTP transfer failed
//   for: <url>: transfer closed with ..."). A failed
//   allocation gives "can't allocate <n> bytes for <url>"; a header line
//   longer than libcurl takes names that limit. file: URLs read regular
//   files only.
// - Credentials (authorize): kept in memory for the process. Those given
//   with a server name are sent (basic authentication) to that server
//   (matched against the host name, or "host:port", case-insensitive) from
//   the first request on, if their realm is null or is the realm the server
//   asked for before. Those without a server name are sent only to a server
//   that has asked (a 401 naming a matching realm). After a 401 the request is
//   repeated once when matching credentials exist that were not sent yet.
//   libcurl does not pass credentials on to another host after a redirect.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>

class HTTP {
public:
    HTTP();
    ~HTTP();
    HTTP(const HTTP&) = delete;
    HTTP& operator=(const HTTP&) = delete;

    // Fetches url and returns the body as a NUL-terminated text, or null after
    // reporting the error. nlines receives the number of newline characters in
    // the body. With freeFlag 1 the text belongs to this object (valid until
    // the next get or the destructor); with 0 it belongs to the caller, who
    // releases it with free().
    char* get(const char* url, int& nlines, int freeFlag = 1);

    // Fetches url and writes the body to os; 0 on success, 1 after reporting.
    int get(const char* url, std::ostream& os);

    // What the last fetch told: content type and encoding (null when none),
    // the realm of a 401 reply (null when none), the server's host name.
    const char* content_type() const;
    const char* content_encoding() const;
    const char* www_auth_realm() const;
    // hostname() is the host of the server that gave the final reply (after
    // redirects), "" (never null) before any fetch and for file: URLs.
    const char* hostname() const;
    // HTTP status of the last reply (0 for file: URLs or when none came).
    int status() const { return status_; }
    // Number of body bytes of the last fetch (the text of get may hold NULs;
    // this is its full length). For get(url, stream): the bytes written.
    size_t size() const { return size_; }

    // The URL as messages and progress lines show it: a password written into
    // the URL itself (scheme://user:password@host/...) replaced by "***",
    // however the rest of the URL is formed.
    static std::string shownUrl(const std::string& url);

    // Reports the text of an HTML error page (tags removed, blanks folded,
    // cut to a sensible length) through the error record; returns 1. A page
    // that is binary data (one byte in 32 or more a control character other
    // than white space) is reported as "the reply of type <type> holds binary
    // data, no readable text for: <url>", with the type and URL of the last
    // fetch (left out when there are none).
    int html_error(const char* text);
    int html_error(std::istream& is);

    // Progress stream: one line when connecting, one with the byte count
    // when done. Null for none.
    void feedback(FILE* f) { feedback_ = f; }
    FILE* feedback() const { return feedback_; }

    // Keeps credentials for the process. Requests to a server matching
    // server (any when null) whose realm matches realm (any when null) send
    // them with basic authentication. The password is held in memory only and
    // is never printed, logged or returned. Returns 0.
    static int authorize(const char* user, const char* password,
                         const char* realm = nullptr, const char* server = nullptr);
    // The user name last given to authorize (null when none).
    static const char* user();
    // Forgets all credentials and the realms servers asked for (the stored
    // passwords are overwritten first).
    static void clear_authorization();

    // Set when a configuration comes from a "file:" URL. It is a flag and
    // nothing more: this client never runs a program.
    static int allowUrlExec_;

private:
    int fetch(const char* url, std::string& body);
    int fetchFile(const char* url, const char* path, std::string& body);
    int fetchCurl(const char* url, std::string& body);
    void reset();
    // html_error of a page that may hold NUL bytes; returns 1.
    int pageError(const std::string& page);

    std::string body_;
    std::string contentType_, contentEncoding_, realm_, hostname_;
    std::string url_;  // the URL of the last fetch, as messages show it
    bool hasContentType_ = false, hasContentEncoding_ = false, hasRealm_ = false;
    int status_ = 0;
    size_t size_ = 0;
    FILE* feedback_ = nullptr;
    std::ostream* out_ = nullptr;  // where fetch writes, when not into body
};
