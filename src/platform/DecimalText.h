// DecimalText: the digits of a decimal number in a text, read without
// allocating, and the value of those that one division gives exactly.
//
// The exact-division rule: when the digits, as an integer m, are at most
// 2^53 and at most 22 of them follow the point, m and 10^fraction are exact
// doubles, so one division gives the correctly rounded value, the one that
// strtod (and sscanf) gives. Other digits are for strtod. The readers that
// use this keep their own rules for what may come before and after.
#pragma once

#include <cstdint>

// What readDecimalDigits read.
struct DecimalDigits {
    uint64_t mantissa = 0;  // the digits as an integer, when there are at most 19
    int digits = 0;         // digits before and after the point
    int fraction = 0;       // digits after the point
    bool point = false;     // a point was read
    const char* end = nullptr;  // behind the last digit or point read
};

// Reads digits, an optional point and more digits at p: no sign, no
// exponent (a text without digits reads as digits 0).
inline DecimalDigits readDecimalDigits(const char* p) {
    DecimalDigits d;
    unsigned c;
    for (; (c = unsigned(*p) - '0') < 10; ++p, ++d.digits) d.mantissa = d.mantissa * 10 + c;
    if (*p == '.') {
        d.point = true;
        for (++p; (c = unsigned(*p) - '0') < 10; ++p, ++d.digits, ++d.fraction)
            d.mantissa = d.mantissa * 10 + c;
    }
    d.end = p;
    return d;
}

// True when the exact-division rule holds for d: 19 digits fit the
// mantissa (and keep the fraction within 22 digits), and the mantissa is
// at most 2^53, as any 15 digits are.
inline bool exactByDivision(const DecimalDigits& d) {
    return d.digits <= 15 || (d.digits <= 19 && d.mantissa <= (uint64_t(1) << 53));
}

// The value of digits for which exactByDivision holds.
inline double divisionValue(const DecimalDigits& d) {
    // Exact powers of ten, as far as 19 digits need.
    static constexpr double POW10[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    const double m = static_cast<double>(d.mantissa);
    return d.fraction ? m / POW10[d.fraction] : m;
}
