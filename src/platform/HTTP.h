// HTTP client: one object per fetch. "http:" and "https:" URLs go through
// libcurl; "file:" URLs (file:/path, file:///path) read the local file.
// Failures are reported through the error record and name the URL.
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
    const char* hostname() const;
    // HTTP status of the last reply (0 for file: URLs or when none came).
    int status() const { return status_; }

    // Reports the text of an HTML error page (tags removed, blanks folded,
    // cut to a sensible length) through the error record; returns 1.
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

    // Set when a configuration comes from a "file:" URL. It is a flag and
    // nothing more: this client never runs a program.
    static int allowUrlExec_;

private:
    int fetch(const char* url, std::string& body);
    int fetchFile(const char* url, const char* path, std::string& body);
    int fetchCurl(const char* url, std::string& body);
    void reset();

    std::string body_;
    std::string contentType_, contentEncoding_, realm_, hostname_;
    bool hasContentType_ = false, hasContentEncoding_ = false, hasRealm_ = false;
    int status_ = 0;
    FILE* feedback_ = nullptr;
};
