// Small text helpers shared by the layers: equality of optional texts,
// with and without case, lower-casing and trimming of white space.
#pragma once

#include <strings.h>

#include <cstring>
#include <string>

// Returns true when both texts are set and equal (strcmp); a null text
// equals nothing, not even another null.
inline bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Returns true when both texts are set and equal ignoring the case of ASCII
// letters (strcasecmp); a null text equals nothing.
inline bool sameTextIgnoringCase(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}
// The same for strings, which hold no NUL here (names, header values).
inline bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A copy of s with its ASCII letters lower-cased.
inline std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Returns true for the characters that isspace() accepts in the C locale
// (blank, \t, \n, \v, \f, \r), whatever the program's locale.
inline bool isSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }

// Trims the text [begin, end), where *end is a terminator: skips leading
// white space and ends the text before its trailing white space by
// writing a terminator. Returns the first character kept (the terminator
// for a blank text).
inline char* trimSpan(char* begin, char* end) {
    while (begin < end && isSpace(*begin)) begin++;
    char* last = end;
    while (last > begin && isSpace(last[-1])) last--;
    *last = '\0';
    return begin;
}

// trimSpan over the whole terminated text s.
inline char* trim(char* s) { return trimSpan(s, s + std::strlen(s)); }

// A copy of s without its leading and trailing white space.
inline std::string trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}
