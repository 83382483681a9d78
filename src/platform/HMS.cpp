// HMS: one sexagesimal value.
#include "platform/HMS.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

HMS::HMS() = default;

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

// Writes value with at least width digits at p; returns the end.
char* writeDigits(char* p, long long value, int width) {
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

// Writes sign, h:mm:ss.fff (nd decimals) into buf (bufsize bytes, cut to fit
// like snprintf). The same text as "%s%02.0f:%02.0f:%02.0f.%0*.0f" gives for
// whole numbers, without its cost: query results print two of these a row.
void writeSexagesimal(char* buf, int bufsize, const char* sign, long long h, int m, int s,
                      int frac, int nd) {
    char text[48];
    char* p = text;
    while (*sign) *p++ = *sign++;
    p = writeDigits(p, h, 2);
    *p++ = ':';
    p = writeDigits(p, m, 2);
    *p++ = ':';
    p = writeDigits(p, s, 2);
    *p++ = '.';
    p = writeDigits(p, frac, nd);
    size_t n = std::min(size_t(p - text), size_t(bufsize) - 1);
    memcpy(buf, text, n);
    buf[n] = '\0';
}

}  // namespace

char* HMS::print(char* buf, int bufsize) const {
    if (bufsize <= 0) return buf;
    buf[0] = '\0';
    if (isNull() || std::isnan(val_)) return buf;
    const int nd = decimals();
    const double scale = nd == 3 ? 1000.0 : 100.0;
    // Whole units of the last printed digit, rounded once: the carry into
    // seconds, minutes and hours then comes by itself.
    double units = std::floor(std::fabs(val_) * 3600.0 * scale + 0.5);
    // A value that rounds to zero prints without a minus sign.
    bool negative = val_ < 0.0 && units != 0.0;
    const char* sign = "";
    if (negative)
        sign = "-";
    else if (style_ == DEC)
        sign = "+";
    if (units < 9.0e15) {
        // Exact in 64-bit integers, and much cheaper than fmod.
        long long u = (long long)units, perSec = (long long)scale;
        long long totalSec = u / perSec, totalMin = totalSec / 60, h = totalMin / 60;
        if (style_ == RA) h %= 24;
        writeSexagesimal(buf, bufsize, sign, h, int(totalMin % 60), int(totalSec % 60),
                         int(u % perSec), nd);
        return buf;
    }
    double frac = std::fmod(units, scale);
    double totalSec = (units - frac) / scale;
    double s = std::fmod(totalSec, 60.0);
    double totalMin = (totalSec - s) / 60.0;
    double m = std::fmod(totalMin, 60.0);
    double h = (totalMin - m) / 60.0;
    if (style_ == RA) h = std::fmod(h, 24.0);
    snprintf(buf, size_t(bufsize), "%s%02.0f:%02.0f:%02.0f.%0*.0f", sign, h, m, s, nd, frac);
    return buf;
}

std::ostream& operator<<(std::ostream& os, const HMS& hms) {
    char buf[64];
    return os << hms.print(buf, sizeof buf);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads digits with an optional fraction at p; sets the text read.
// Returns false when there is no digit at all.
bool readNumber(const char*& p, std::string& out, bool& hasPoint) {
    out.clear();
    hasPoint = false;
    int digits = 0;
    while (std::isdigit((unsigned char)*p)) {
        out += *p++;
        ++digits;
    }
    if (*p == '.') {
        hasPoint = true;
        out += *p++;
        while (std::isdigit((unsigned char)*p)) {
            out += *p++;
            ++digits;
        }
    }
    return digits > 0;
}

}  // namespace

int HMS::scan(const char* text, double& value, int& nfields) {
    if (!text) return 1;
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
        std::string num;
        bool point = false;
        if (!readNumber(p, num, point)) return 1;
        if (n == 0 && (*p == 'e' || *p == 'E')) {  // exponent: one field only
            const char* q = p + 1;
            std::string exp = "e";
            if (*q == '+' || *q == '-') exp += *q++;
            if (!std::isdigit((unsigned char)*q)) return 1;
            while (std::isdigit((unsigned char)*q)) exp += *q++;
            num += exp;
            p = q;
            point = true;  // nothing may follow
        }
        fields[n++] = std::strtod(num.c_str(), nullptr);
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
