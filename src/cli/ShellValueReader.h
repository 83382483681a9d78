// ShellValueReader: the query option values of a command line, as a shell
// user writes them: words separated by blanks ("-pos '83.8 -5.4'"), numbers
// in C's notation.
#pragma once

#include "catalogs/QueryOptionRules.h"

class ShellValueReader : public QueryValueReader {
public:
    // The blank-separated words of text (none for a blank text); returns 0.
    int split(const char* text, std::vector<std::string>& words) override;
    // A finite number (strtod), blanks around it allowed; else reports
    // message followed by 'expected a number but got "<text>"'. 0 or 1.
    int number(const char* text, const char* message, double& value) override;
    // A whole decimal number (strtoll); else reports message followed by
    // 'expected a whole number but got "<text>"'. 0 or 1.
    int wholeNumber(const char* text, const char* message, long long& value) override;
};
