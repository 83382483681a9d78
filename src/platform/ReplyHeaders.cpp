// ReplyHeaders: the header lines of an HTTP response (see the header).
#include "platform/ReplyHeaders.h"

#include <cstdlib>

#include "platform/Text.h"

// Collects the facts of an HTTP response from header lines fed one by one to readLine. Each status
// line calls newResponse first, so after several responses in a row only the last one's values
// remain. A blank line ends the headers but keeps what was read. parseRealm picks the realm out of
// an authentication value.
void ReplyHeaders::newResponse() {
    status = 0;
    reason.clear();
    contentType.clear();
    contentEncoding.clear();
    realm.clear();
    hasType = hasEncoding = hasRealm = gzip = inHeaders = false;
}

bool ReplyHeaders::readLine(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        newResponse();
        inHeaders = true;
        size_t sp = line.find(' ');
        if (sp != std::string::npos) {
            // "HTTP/1.1 404 Not Found" gives status 404 and the reason "Not Found"; without a
            // second space the reason stays empty.
            status = std::atoi(line.c_str() + sp + 1);
            size_t sp2 = line.find(' ', sp + 1);
            if (sp2 != std::string::npos) reason = trim(line.substr(sp2 + 1));
        }
        return true;
    }
    if (line.empty()) inHeaders = false;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    std::string name = lowerCase(trim(line.substr(0, colon)));
    std::string value = trim(line.substr(colon + 1));
    if (name == "content-type") {
        // Without a ';' find gives npos, and substr then keeps the whole value.
        contentType = lowerCase(trim(value.substr(0, value.find(';'))));
        hasType = !contentType.empty();
    } else if (name == "content-encoding") {
        contentEncoding = value;
        hasEncoding = !value.empty();
        gzip = sameTextIgnoringCase(value, "gzip");
    } else if (name == "www-authenticate" && !hasRealm) {
        hasRealm = parseRealm(value, realm);
    }
    return false;
}

bool parseRealm(const std::string& v, std::string& realm) {
    std::string lv = lowerCase(v);
    size_t pos = 0;
    while ((pos = lv.find("realm", pos)) != std::string::npos) {
        // The name must start the value or follow a blank or comma, so "xrealm=" doesn't match.
        // Positions found in the lower-cased copy hold for v, whose case the realm keeps.
        bool startOk = pos == 0 || lv[pos - 1] == ' ' || lv[pos - 1] == ',' ||
                       lv[pos - 1] == '\t';
        size_t i = pos + 5;
        while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
        if (!startOk || i >= v.size() || v[i] != '=') {
            pos += 5;
            continue;
        }
        ++i;
        while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
        realm.clear();
        if (i < v.size() && v[i] == '"') {
            for (++i; i < v.size() && v[i] != '"'; ++i) {
                // A backslash is dropped and the character after it kept, so an escaped quote
                // doesn't end the realm.
                if (v[i] == '\\' && i + 1 < v.size()) ++i;
                realm += v[i];
            }
        } else {
            while (i < v.size() && v[i] != ',' && v[i] != ' ' && v[i] != '\t') realm += v[i++];
        }
        return true;
    }
    return false;
}
