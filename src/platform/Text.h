// Small text helpers shared by the layers: equality of optional texts and
// trimming of white space in place.
#pragma once

#include <cstring>

// Returns true when both texts are set and equal (strcmp); a null text
// equals nothing, not even another null.
inline bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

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
