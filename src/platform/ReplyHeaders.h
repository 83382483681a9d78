// ReplyHeaders: what the HTTP client keeps of a response's header lines
// (status, content type and encoding, the realm of a 401), read one line
// at a time as the server sends them.
#pragma once

#include <string>

struct ReplyHeaders {
    int status = 0;
    std::string reason;           // the status line's text after the code
    std::string contentType;      // the media type, lower-cased, without parameters
    std::string contentEncoding;  // as sent
    std::string realm;            // of the first WWW-Authenticate that names one
    bool hasType = false, hasEncoding = false, hasRealm = false;
    bool gzip = false;       // the encoding is "gzip" (any case)
    bool inHeaders = false;  // between a status line and the end of its headers

    // Forgets what the lines so far told.
    void newResponse();

    // Reads one header line (its line end may be included). A status line
    // ("HTTP/...") starts a new response. Returns true for a status line.
    bool readLine(std::string line);

    // True for a 2xx status.
    bool ok() const { return status >= 200 && status <= 299; }
};

// Reads the realm parameter of a WWW-Authenticate value (Basic realm="x",
// ...) into realm; returns false when the value names none.
bool parseRealm(const std::string& value, std::string& realm);
