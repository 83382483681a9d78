// HMS: one sexagesimal value.
#include "platform/HMS.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/DecimalText.h"

HMS::HMS(double val, Style style) : val_(val), style_(style) { split(); }

HMS::HMS(int hours, int min, double sec, char sign, Style style) : style_(style) {
    double a = std::fabs(double(hours)) + std::fabs(double(min)) / 60.0 + std::fabs(sec) / 3600.0;
    val_ = sign == '-' ? -a : a;
    split();
}

void HMS::setNull() {
    val_ = HMS_NULL;
    split();
}

// Splits val_ into the fields of its absolute value.
void HMS::split() {
    hours_ = 0;
    min_ = 0;
    sec_ = 0.0;
    sign_ = '+';
    if (std::isnan(val_) || isNull()) return;
    if (std::signbit(val_) && val_ != 0.0) sign_ = '-';
    double a = std::fabs(val_);
    if (a >= double(INT_MAX)) {  // no meaningful split; keep the value only
        hours_ = INT_MAX;
        return;
    }
    double h = std::floor(a);
    double rest = (a - h) * 60.0;
    double m = std::floor(rest);
    double s = (rest - m) * 60.0;
    if (m >= 60.0) m = 59.0;  // guard against rounding of the products
    if (s < 0.0) s = 0.0;
    hours_ = int(h);
    min_ = int(m);
    sec_ = s;
}

namespace {

// "00" to "99": two digits of a number below 100 at a time.
struct DigitPairs {
    char pair[200] = {};
    constexpr DigitPairs() {
        for (int i = 0; i < 100; i++) {
            pair[2 * i] = char('0' + i / 10);
            pair[2 * i + 1] = char('0' + i % 10);
        }
    }
};

constexpr DigitPairs DIGIT_PAIRS;

// Writes the two digits of value (below 100) at p; returns the end.
char* writePair(char* p, unsigned value) {
    memcpy(p, DIGIT_PAIRS.pair + 2 * value, 2);
    return p + 2;
}

// Writes value with at least width digits at p; returns the end.
char* writeDigits(char* p, long long value, int width) {
    if (width == 2 && value < 100) return writePair(p, unsigned(value));  // nearly every field
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *p++ = digits[--n];
    return p;
}

/*
 * writeFields --
 *   Writes sign and a value given in whole units of its last printed digit
 *   (of the seconds: thousandths for RA, hundredths otherwise) at p as
 *   h:mm:ss.fff (RA, hours wrapped at 24) or h:mm:ss.ff, then a NUL; the
 *   same text as "%s%02.0f:%02.0f:%02.0f.%0*.0f" gives for the fields,
 *   without its cost (query results print two of these a row). Returns the
 *   end of the text, at most 31 bytes on.
 */
template <bool RA_STYLE, class U>
char* writeFields(char* p, const char* sign, U u) {
    const U totalSec = RA_STYLE ? u / 1000 : u / 100;
    const U frac = u - totalSec * (RA_STYLE ? 1000 : 100);
    const U totalMin = totalSec / 60;
    const U hours = totalMin / 60;
    while (*sign) *p++ = *sign++;
    p = writeDigits(p, (long long)(RA_STYLE ? hours % 24 : hours), 2);
    *p++ = ':';
    p = writePair(p, unsigned(totalMin - hours * 60));
    *p++ = ':';
    p = writePair(p, unsigned(totalSec - totalMin * 60));
    *p++ = '.';
    if (RA_STYLE) {
        *p++ = char('0' + frac / 100);
        p = writePair(p, unsigned(frac % 100));
    } else {
        p = writePair(p, unsigned(frac));
    }
    *p = '\0';
    return p;
}

// Writes the value of u units (see writeFields) into buf, bufsize bytes,
// cut to fit like snprintf.
template <class U>
void writeUnits(U u, HMS::Style style, const char* sign, char* buf, int bufsize) {
    char text[32];
    char* out = bufsize >= 32 ? buf : text;
    char* end = style == HMS::RA ? writeFields<true>(out, sign, u) : writeFields<false>(out, sign, u);
    if (out == buf) return;
    size_t n = std::min(size_t(end - text), size_t(bufsize) - 1);
    memcpy(buf, text, n);
    buf[n] = '\0';
}

// The sign written before a value: '-' for a negative value unless it
// rounds to zero (nonZero false), '+' for any other declination.
const char* signText(double val, bool nonZero, HMS::Style style) {
    if (val < 0.0 && nonZero) return "-";
    return style == HMS::DEC ? "+" : "";
}

}  // namespace

char* HMS::print(char* buf, int bufsize) const { return format(val_, style_, buf, bufsize); }

char* HMS::format(double val, Style style, char* buf, int bufsize) {
    if (bufsize <= 0) return buf;
    buf[0] = '\0';
    if (!(val <= std::numeric_limits<double>::max()) || std::isnan(val)) return buf;
    const int nd = style == RA ? 3 : 2;
    const double scale = nd == 3 ? 1000.0 : 100.0;
    // Whole units of the last printed digit, rounded once: the carry into
    // seconds, minutes and hours then comes by itself.
    const double half = std::fabs(val) * 3600.0 * scale + 0.5;
    // The conversion to an integer truncates, which is floor for a value
    // that is not negative; 32 bits hold every right ascension and
    // declination. Integers are exact, and much cheaper than fmod (the
    // divisors are constants).
    if (half < 4294967295.0) {
        const uint32_t units = uint32_t(half);
        writeUnits(units, style, signText(val, units != 0, style), buf, bufsize);
        return buf;
    }
    const double units = std::floor(half);
    const char* sign = signText(val, true, style);
    if (units < 9.0e15) {
        writeUnits(uint64_t(units), style, sign, buf, bufsize);
        return buf;
    }
    double frac = std::fmod(units, scale);
    double totalSec = (units - frac) / scale;
    double s = std::fmod(totalSec, 60.0);
    double totalMin = (totalSec - s) / 60.0;
    double m = std::fmod(totalMin, 60.0);
    double h = (totalMin - m) / 60.0;
    if (style == RA) h = std::fmod(h, 24.0);
    snprintf(buf, size_t(bufsize), "%s%02.0f:%02.0f:%02.0f.%0*.0f", sign, h, m, s, nd, frac);
    return buf;
}

std::ostream& operator<<(std::ostream& os, const HMS& hms) {
    char buf[64];
    return os << hms.print(buf, sizeof buf);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

/*
 * readField --
 *   Reads digits with an optional fraction at p and, when allowExponent, an
 *   exponent; advances p behind them and sets value and hasPoint (a point or
 *   an exponent: nothing may follow the field). Returns false when there is
 *   no digit or the exponent has none. Allocates nothing: digits under the
 *   exact-division rule (DecimalText.h) are read by one division, others and
 *   exponents by strtod.
 */
bool readField(const char*& p, bool allowExponent, double& value, bool& hasPoint) {
    const char* start = p;
    const DecimalDigits d = readDecimalDigits(p);
    if (d.digits == 0) return false;
    p = d.end;
    hasPoint = d.point;
    bool exponent = false;
    if (allowExponent && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (!isDigit(*q)) return false;
        while (isDigit(*q)) ++q;
        p = q;
        exponent = hasPoint = true;
    }
    value = !exponent && exactByDivision(d) ? divisionValue(d) : std::strtod(start, nullptr);
    return true;
}

/*
 * scanPlainDecimal --
 *   The commonest text, one decimal number under the exact-division rule
 *   with an optional sign and nothing around it ("123.456789", "-12.5"):
 *   sets value as the general scan would (one field f gives f + 0/60 +
 *   0/3600 = f) and returns true; false for any other text, which the
 *   general scan reads.
 */
bool scanPlainDecimal(const char* p, double& value) {
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const DecimalDigits d = readDecimalDigits(p);
    if (*d.end != '\0' || d.digits == 0 || !exactByDivision(d)) return false;
    const double v = divisionValue(d);
    value = negative ? -v : v;
    return true;
}

}  // namespace

int HMS::scan(const char* text, double& value, int& nfields) {
    if (!text) return 1;
    if (scanPlainDecimal(text, value)) {
        nfields = 1;
        return 0;
    }
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double fields[3] = {0.0, 0.0, 0.0};
    int n = 0;
    bool lastHadPoint = false;
    for (;;) {
        if (n == 3) return 1;
        if (lastHadPoint) return 1;  // only the last field may have decimals
        bool point = false;
        // Only a single field may have an exponent.
        if (!readField(p, n == 0, fields[n], point)) return 1;
        ++n;
        lastHadPoint = point;
        // Separator: blanks, or ':' with optional blanks around it.
        const char* q = p;
        while (isBlank(*q)) ++q;
        if (*q == ':') {
            ++q;
            while (isBlank(*q)) ++q;
            p = q;
            continue;  // a field must follow
        }
        if (*q == '\0') break;
        if (q == p) return 1;  // no separator: a stray character
        p = q;
    }
    if (n >= 2 && fields[1] >= 60.0) return 1;
    if (n == 3 && fields[2] >= 60.0) return 1;
    double v = fields[0] + fields[1] / 60.0 + fields[2] / 3600.0;
    if (!std::isfinite(v)) return 1;
    value = negative ? -v : v;
    nfields = n;
    return 0;
}
