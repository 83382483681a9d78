// HttpCredentials: the credentials given to HTTP::authorize, kept in memory
// for the process, and the realms that servers asked for.
//
// A password is held in memory only and overwritten before it is released;
// it is never printed, logged or returned. Server names and "host:port"
// keys are matched case-insensitively; realms exactly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Credential {
    std::string user, password, realm, server;
    bool anyRealm = true, anyServer = true;
    ~Credential();  // overwrites the password
};

class HttpCredentials {
public:
    // The one store of the process.
    static HttpCredentials& process();

    // Keeps user and password for server (any when null or empty) and realm
    // (any when null); they replace those kept for the same realm and
    // server. Changes user().
    void add(const char* user, const char* password, const char* realm, const char* server);
    // The user name last given to add (null when none).
    const char* user() const;
    // Forgets all credentials and the realms asked for (the passwords are
    // overwritten first).
    void clear();

    // Notes that the server at hostport ("host:port") asked for realm.
    void askedFor(const std::string& hostport, const std::string& realm);

    // The credentials to send with the first request to host (hostport is
    // "host:port"): the latest named for this server whose realm is null or
    // the one it asked for before, or the latest without a server name when
    // this server asked before for a matching realm. Null when none.
    const Credential* preemptive(const std::string& host, const std::string& hostport) const;
    // The latest credentials for a server that just answered 401 naming
    // realm (null when it named none); null when none match.
    const Credential* forChallenge(const std::string& host, const std::string& hostport,
                                   const std::string* realm) const;

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // Unique pointers: the strings are never moved or copied in memory.
    std::vector<std::unique_ptr<Credential>> creds_;
    std::map<std::string, std::string, CaseLess> askedRealm_;  // "host:port" -> realm
    std::string lastUser_;
    bool hasUser_ = false;
};
