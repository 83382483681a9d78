// HtmlText: the text of an HTML page (see HtmlText.h).
#include "platform/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

const size_t kHtmlTextLimit = 512;  // bytes kept

// Returns true for the tags that do not break the text (a, b, em, ...).
bool inlineTag(const std::string& name) {
    static const char* const names[] = {"a",    "abbr", "b",     "big",  "cite", "code",
                                        "em",   "font", "i",     "kbd",  "q",    "s",
                                        "samp", "small", "span", "strike", "strong",
                                        "sub",  "sup",  "tt",    "u",    "var"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Appends code point cp as UTF-8 (U+FFFD for NUL, surrogates and values
// past U+10FFFF).
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns the position of "</name" (any case) at or after from, npos when
// none.
size_t findEndTag(const std::string& s, size_t from, const std::string& name) {
    const std::string tag = "</" + name;  // name is lower case
    auto sameChar = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    };
    auto at = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), tag.begin(),
                          tag.end(), sameChar);
    return at == s.end() ? std::string::npos : static_cast<size_t>(at - s.begin());
}

// Decodes the entity at s[i] ('&'); on success appends its text (a blank
// for white space), advances i past the ';' and returns true; returns false
// when no entity known here starts at i.
bool entity(const std::string& s, size_t& i, std::string& out) {
    // The ';' is looked for among the next ten bytes only, so that a page
    // full of '&' is read in linear time.
    size_t semi = s.substr(i + 1, 10).find(';');
    if (semi == std::string::npos || semi == 0) return false;
    semi += i + 1;
    std::string name = s.substr(i + 1, semi - i - 1);
    unsigned long cp = 0;
    if (name[0] == '#') {
        bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                      : std::isdigit(static_cast<unsigned char>(c))))
                return false;
        cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    } else if (name == "amp") cp = '&';
    else if (name == "lt") cp = '<';
    else if (name == "gt") cp = '>';
    else if (name == "quot") cp = '"';
    else if (name == "apos") cp = '\'';
    else if (name == "nbsp") cp = ' ';
    else return false;
    if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0) out += ' ';
    else appendUtf8(out, cp);
    i = semi + 1;
    return true;
}

}  // namespace

std::string htmlText(const std::string& s) {
    std::string raw;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '<' && s.compare(i, 4, "<!--") == 0) {
            size_t e = s.find("-->", i + 4);
            i = e == std::string::npos ? s.size() : e + 3;
            raw += ' ';
        } else if (c == '<' && i + 1 < s.size() &&
                   (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '/' ||
                    s[i + 1] == '!' || s[i + 1] == '?')) {
            size_t j = i + 1;
            bool closing = s[j] == '/';
            if (closing) ++j;
            std::string name;
            while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j])))
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[j++])));
            char quote = 0;
            while (j < s.size() && (quote || s[j] != '>')) {
                if (quote && s[j] == quote) quote = 0;
                else if (!quote && (s[j] == '"' || s[j] == '\'')) quote = s[j];
                ++j;
            }
            i = j < s.size() ? j + 1 : s.size();
            if (!closing && (name == "script" || name == "style")) {
                size_t e = findEndTag(s, i, name);
                if (e == std::string::npos) {
                    i = s.size();
                } else {
                    size_t gt = s.find('>', e);
                    i = gt == std::string::npos ? s.size() : gt + 1;
                }
                raw += ' ';
            } else if (!inlineTag(name)) {
                raw += ' ';
            }
        } else if (c == '&' && entity(s, i, raw)) {
            // decoded
        } else {
            unsigned char u = static_cast<unsigned char>(c);
            raw += (u < 0x20 || u == 0x7F) ? ' ' : c;
            ++i;
        }
    }
    std::string text;
    for (char c : raw) {
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > kHtmlTextLimit) {
        size_t k = kHtmlTextLimit;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
        text.resize(k);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text += "...";
    }
    return text;
}

