// ObjectName: the normal form of object names.
#include "catalogs/ObjectName.h"

#include <string_view>

#include "platform/Text.h"

namespace {

// The ways a Greek letter is written at the start of a Bayer designation,
// with the abbreviation that stands for all of them.
struct GreekForm {
    std::string_view form;
    const char* abbreviation;
};

const GreekForm kGreekForms[] = {
    {"alpha", "alf"},   {"alp", "alf"},     {"beta", "bet"},   {"gamma", "gam"},
    {"delta", "del"},   {"epsilon", "eps"}, {"zeta", "zet"},   {"theta", "tet"},
    {"the", "tet"},     {"iota", "iot"},    {"kappa", "kap"},  {"lambda", "lam"},
    {"xi", "ksi"},      {"omicron", "omi"}, {"sigma", "sig"},  {"upsilon", "ups"},
    {"omega", "ome"},
};

// The IAU constellation abbreviations, in lower case.
const char* const kConstellations[] = {
    "and", "ant", "aps", "aql", "aqr", "ara", "ari", "aur", "boo", "cae", "cam", "cap",
    "car", "cas", "cen", "cep", "cet", "cha", "cir", "cma", "cmi", "cnc", "col", "com",
    "cra", "crb", "crt", "cru", "crv", "cvn", "cyg", "del", "dor", "dra", "equ", "eri",
    "for", "gem", "gru", "her", "hor", "hya", "hyi", "ind", "lac", "leo", "lep", "lib",
    "lmi", "lup", "lyn", "lyr", "men", "mic", "mon", "mus", "nor", "oct", "oph", "ori",
    "pav", "peg", "per", "phe", "pic", "psa", "psc", "pup", "pyx", "ret", "scl", "sco",
    "sct", "ser", "sex", "sge", "sgr", "tau", "tel", "tra", "tri", "tuc", "uma", "umi",
    "vel", "vir", "vol", "vul",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Sets out to name in lower case without blanks and underscores, and
// without the leading zeros of the numbers that begin it or follow a letter
// (one digit of each number stays).
void squeeze(const char* name, std::string& out) {
    out.clear();
    for (const char* p = name; *p; p++) {
        if (isSpace(*p) || *p == '_') continue;
        bool numberStart = out.empty() || isLetter(out.back());
        if (*p == '0' && numberStart) {
            const char* next = p + 1;
            while (isSpace(*next) || *next == '_') next++;
            if (isDigit(*next)) continue;
        }
        out += lowered(*p);
    }
}

// True when the three letters of s from at on are a constellation
// abbreviation.
bool isConstellation(const std::string& s, size_t at) {
    for (const char* c : kConstellations)
        if (s.compare(at, 3, c) == 0) return true;
    return false;
}

// Writes the Greek letter that begins the Bayer designation s (the letter,
// digits, a constellation) as its abbreviation.
void abbreviateGreekLetter(std::string& s) {
    if (s.size() < 5) return;  // "xi" and a constellation at least
    size_t constellation = s.size() - 3;
    size_t letterEnd = constellation;
    while (letterEnd > 0 && isDigit(s[letterEnd - 1])) letterEnd--;
    for (const GreekForm& g : kGreekForms) {
        if (g.form.size() == letterEnd && s.compare(0, letterEnd, g.form) == 0 &&
            isConstellation(s, constellation)) {
            s.replace(0, letterEnd, g.abbreviation);
            return;
        }
    }
}

}  // namespace

void normalizeObjectName(const char* name, std::string& out) {
    squeeze(name ? name : "", out);
    abbreviateGreekLetter(out);
}

std::string normalizedObjectName(const char* name) {
    std::string s;
    normalizeObjectName(name, s);
    return s;
}
