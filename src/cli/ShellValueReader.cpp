// ShellValueReader: option values of a command line.
#include "cli/ShellValueReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ErrorRecord.h"
#include "platform/Text.h"

namespace {

// True when only blanks follow p.
bool onlyBlanksFrom(const char* p) {
    while (isSpace(*p)) ++p;
    return *p == '\0';
}

// The number readers return this status as their own and leave value untouched.
int refuse(const char* message, const char* expected, const char* text) {
    std::string reason = std::string("expected ") + expected + " but got \"" + text + "\"";
    return error(message, reason.c_str());
}

}  // namespace

int ShellValueReader::split(const char* text, std::vector<std::string>& words) {
    words.clear();
    const char* p = text;
    while (*p) {
        while (isSpace(*p)) ++p;
        const char* start = p;
        while (*p && !isSpace(*p)) ++p;
        // Trailing blanks cause one more pass that ends with p == start; without this test "83.8
        // -5.4 " would give a third, empty word.
        if (p > start) words.emplace_back(start, p);
    }
    return 0;
}

int ShellValueReader::number(const char* text, const char* message, double& value) {
    char* end = nullptr;
    double d = strtod(text, &end);
    // strtod accepts "inf" and "nan" and turns "1e999" into infinity, hence the finiteness test;
    // end == text catches a blank text.
    if (end == text || !onlyBlanksFrom(end) || !std::isfinite(d))
        return refuse(message, "a number", text);
    value = d;
    return 0;
}

int ShellValueReader::wholeNumber(const char* text, const char* message, long long& value) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an earlier ERANGE would refuse a good
    // number.
    errno = 0;
    long long n = strtoll(text, &end, 10);
    // "12.5" stops at the point and is refused, not cut to 12.
    if (end == text || !onlyBlanksFrom(end) || errno == ERANGE)
        return refuse(message, "a whole number", text);
    value = n;
    return 0;
}
