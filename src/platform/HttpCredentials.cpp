// HttpCredentials: credentials for basic authentication, kept for the
// process (see HttpCredentials.h).
#include "platform/HttpCredentials.h"

#include <strings.h>

#include "platform/Text.h"

namespace {

// Overwrites the characters before releasing them.
void wipe(std::string& s) {
    if (!s.empty()) {
        // Writes through a volatile pointer can't be dropped by the compiler as dead stores to
        // memory about to be released.
        volatile char* p = &s[0];
        for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    }
    s.clear();
    s.shrink_to_fit();
}

bool serverMatches(const Credential& c, const std::string& host, const std::string& hostport) {
    // The credential may name its server with or without a port: "example.org" matches that host
    // on any port, "example.org:8080" only that port.
    return sameTextIgnoringCase(c.server, host) || sameTextIgnoringCase(c.server, hostport);
}

}  // namespace

Credential::~Credential() { wipe(password); }

bool HttpCredentials::CaseLess::operator()(const std::string& a, const std::string& b) const {
    // Strict ordering that ignores case, so "Host:80" and "host:80" are one key of the map.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

HttpCredentials& HttpCredentials::process() {
    static HttpCredentials store;
    return store;
}

void HttpCredentials::add(const char* user, const char* password, const char* realm,
                          const char* server) {
    std::unique_ptr<Credential> c(new Credential);
    c->user = user ? user : "";
    c->password = password ? password : "";
    // A null realm means any, while an empty one is a realm of its own. Both store "", so only
    // this flag tells them apart.
    c->anyRealm = realm == nullptr;
    c->realm = realm ? realm : "";
    c->anyServer = server == nullptr || *server == '\0';
    c->server = server ? server : "";
    // An entry for the same realm and server goes first, so the new one replaces it and also
    // becomes the latest.
    for (auto it = creds_.begin(); it != creds_.end();) {
        const Credential& k = **it;
        if (k.anyRealm == c->anyRealm && k.realm == c->realm && k.anyServer == c->anyServer &&
            sameTextIgnoringCase(k.server, c->server))
            it = creds_.erase(it);
        else
            ++it;
    }
    creds_.push_back(std::move(c));
    lastUser_ = user ? user : "";
    hasUser_ = true;
}

// The flag tells an empty user name from none. The pointer holds only until the next add or clear.
const char* HttpCredentials::user() const { return hasUser_ ? lastUser_.c_str() : nullptr; }

void HttpCredentials::clear() {
    creds_.clear();  // each Credential wipes its password
    askedRealm_.clear();
    lastUser_.clear();
    hasUser_ = false;
}

void HttpCredentials::askedFor(const std::string& hostport, const std::string& realm) {
    askedRealm_[hostport] = realm;
}

const Credential* HttpCredentials::preemptive(const std::string& host,
                                              const std::string& hostport) const {
    auto it = askedRealm_.find(hostport);
    const std::string* asked = it == askedRealm_.end() ? nullptr : &it->second;
    // Walks from the back, where add appends, so the latest match wins.
    for (auto c = creds_.rbegin(); c != creds_.rend(); ++c) {
        const Credential& k = **c;
        bool realmOk = k.anyRealm || (asked && k.realm == *asked);
        // A credential without a server name goes out only once this server has asked for a realm,
        // even when it takes any realm. One that names the server and takes any realm goes out at
        // once.
        if (k.anyServer ? (asked && realmOk) : (serverMatches(k, host, hostport) && realmOk))
            return &k;
    }
    return nullptr;
}

const Credential* HttpCredentials::forChallenge(const std::string& host,
                                                const std::string& hostport,
                                                const std::string* realm) const {
    for (auto c = creds_.rbegin(); c != creds_.rend(); ++c) {
        const Credential& k = **c;
        // When the challenge named no realm, only a credential for any realm can match.
        bool realmOk = k.anyRealm || (realm && k.realm == *realm);
        if (realmOk && (k.anyServer || serverMatches(k, host, hostport))) return &k;
    }
    return nullptr;
}
