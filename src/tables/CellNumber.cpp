// Reading numbers from table cells.
#include "tables/CellNumber.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DecimalText.h"
#include "platform/Text.h"

namespace {

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Returns true when c may follow a number without being part of it for
// strtod: anything but letters, digits and '.'.
inline bool endsNumber(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return !(isDigit(c) || c == '.' || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z'));
}

// Returns true when c can begin a number after the optional sign
// (digits, '.', "inf"/"infinity", "nan", hexadecimal "0x...").
inline bool beginsNumber(char c) {
    return isDigit(c) || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

// Reads the plain decimal forms [+-]digits[.digits] under the
// exact-division rule (DecimalText.h), followed by anything that ends a
// number for strtod. Returns 1 with value set, 0 when the text is not of
// that form (it may still be a number), -1 when no number can begin here.
int readPlainDecimal(const char* p, double& value) {
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (!beginsNumber(*p)) return -1;
    const DecimalDigits d = readDecimalDigits(p);
    if (d.digits == 0 || !endsNumber(*d.end) || !exactByDivision(d)) return 0;
    const double v = divisionValue(d);
    value = negative ? -v : v;
    return 1;
}

}  // namespace

int readCellNumber(const char* text, double& value) {
    if (!text) return 0;
    const char* p = text;
    while (isSpace(*p)) p++;
    int plain = readPlainDecimal(p, value);
    if (plain >= 0) return plain == 1 || sscanf(p, "%lf", &value) == 1;
    return 0;
}

int readCellInt(const char* text, int& value) {
    if (!text) return 0;
    char* end;
    errno = 0;
    long long v = strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
    value = static_cast<int>(v);
    return 1;
}

int readCellShort(const char* text, short& value) {
    int v;
    if (!readCellInt(text, v) || v < SHRT_MIN || v > SHRT_MAX) return 0;
    value = static_cast<short>(v);
    return 1;
}

int readCellFloat(const char* text, float& value) { return text && sscanf(text, "%f", &value) == 1; }

namespace {

// Above the keys of all numbers (+inf maps to 0xFFF0000000000000).
constexpr uint64_t nanKey = 0xFFF0000000000001;
constexpr uint64_t textKeyBase = 0xFFF1000000000000;

}  // namespace

uint64_t cellSortKey(const char* cell) {
    double v;
    if (!readCellNumber(cell, v)) {
        uint64_t prefix = 0;
        int i = 0;
        for (; i < textKeyBytes && cell[i]; i++) prefix = prefix << 8 | static_cast<unsigned char>(cell[i]);
        return textKeyBase | prefix << 8 * (textKeyBytes - i);
    }
    if (std::isnan(v)) return nanKey;
    return numberSortKey(v);
}

uint64_t numberSortKey(double v) {
    if (v == 0) v = 0;  // -0 sorts with 0
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    // Flip negatives wholly and positives' sign bit: unsigned order is then
    // numeric order.
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

bool textContinues(uint64_t key) { return key >= textKeyBase && (key & 0xFF) != 0; }
