// ShortestNumber: shortest round-trip text of doubles and floats.
#include "platform/ShortestNumber.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Powers of ten that are exact doubles (and, to 1e10, exact floats).
constexpr double POW10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float POW10F[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// What the fast rule needs of a type: its binary exponent, the bound of
// |v| * 10^k (2^productBits) and the largest k for which m / 10^k is one
// correctly rounded division.
struct DoubleRule {
    static constexpr int productBits = 50;
    static constexpr int mostDecimals = 22;
    // The exponent e with 2^e <= |v| < 2^(e+1) for a normal v; below for
    // the others (0 and subnormals, which then fail the rule), 1024 for
    // infinities and NaN (which then take no decimals).
    static int binaryExponent(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    }
    static bool readsBackAs(uint64_t m, int k, double v) {
        return static_cast<double>(m) / POW10[k] == v;
    }
};

struct FloatRule {
    static constexpr int productBits = 21;
    static constexpr int mostDecimals = 10;
    static int binaryExponent(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return static_cast<int>((bits >> 23) & 0xFF) - 127;
    }
    // m < 2^21 and 10^k are exact floats: the float division rounds once.
    static bool readsBackAs(uint64_t m, int k, float v) {
        return static_cast<float>(m) / POW10F[k] == v;
    }
};

// Drops `count` trailing zeros of m (Power is 10^count) when it has them;
// constants, so that the divisions are multiplications.
template <uint64_t Power, int count>
void stripZeros(uint64_t& m, int& zeros) {
    if (m % Power == 0) {
        m /= Power;
        zeros += count;
    }
}

// The shortest digits of a value: digits * 10^exponent.
struct Digits {
    uint64_t digits;
    int exponent;
};

/*
 * fastDigits --
 *   The shortest digits of the positive a by the fast rule (see the
 *   header): false when the rule does not decide them. For a float the
 *   product a * 10^k is exact (24 bits times at most 24); for a double it
 *   is within 2^-4 of exact, and the integer of the interval, when there
 *   is one, within 2^-3: either way rounding the product finds it.
 */
template <class Rule, class Real>
bool fastDigits(Real a, Digits& out) {
    const int n = Rule::productBits - 1 - Rule::binaryExponent(a);
    if (n < 0) return false;
    // floor(n * log10(2)) (exact to n 1650): then a * 10^k < 2^productBits.
    int k = (n * 78913) >> 18;
    if (k > Rule::mostDecimals) k = Rule::mostDecimals;
    const double product = static_cast<double>(a) * POW10[k];
    uint64_t m = static_cast<uint64_t>(product + 0.5);
    // With m 1 a one-digit text of more decimals (0.8 for 1) may tie.
    if (m < 2 || !Rule::readsBackAs(m, k, a)) return false;
    // At most 15 trailing zeros (m < 2^50): 8 + 4 + 2 + 1 strip them all.
    int zeros = 0;
    stripZeros<100000000, 8>(m, zeros);
    stripZeros<10000, 4>(m, zeros);
    stripZeros<100, 2>(m, zeros);
    stripZeros<10, 1>(m, zeros);
    out.digits = m;
    out.exponent = zeros - k;
    return true;
}

// "00" to "99".
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; i++) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs PAIRS;

constexpr uint64_t POW10_INTEGERS[17] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000};

// The number of digits of 0 < m < 10^16: log10 from the bit length
// (1233 / 4096 is log10(2) to the precision needed), then one comparison.
int digitCount(uint64_t m) {
    const int t = ((64 - __builtin_clzll(m)) * 1233) >> 12;
    return t - (m < POW10_INTEGERS[t]) + 1;
}

// Writes the n digits of m at out, two at a time from the last.
void writeDigitsOf(uint64_t m, int n, char* out) {
    char* p = out + n;
    for (; m >= 100; m /= 100) {
        p -= 2;
        std::memcpy(p, PAIRS.text + 2 * (m % 100), 2);
    }
    if (m >= 10)
        std::memcpy(p - 2, PAIRS.text + 2 * m, 2);
    else
        p[-1] = static_cast<char>('0' + m);
}

/*
 * writeDigits --
 *   Writes digits * 10^exponent as std::to_chars does: fixed notation when
 *   it is no longer than scientific ("1e-04" but "0.001", "1e+05" but
 *   "12345"). The digits are copied 16 bytes at a time (at most 16 of
 *   them): the room is used as scratch.
 */
char* writeDigits(bool negative, Digits d, char* out) {
    char text[32] = {};
    const int n = digitCount(d.digits);
    writeDigitsOf(d.digits, n, text);
    const int lead = n - 1 + d.exponent;  // the power of ten of the first digit
    const int fixedLength = lead >= 0 ? (n <= lead + 1 ? lead + 1 : n + 1) : n + 1 - lead;
    // The fast rule's values lie within 10^-22 and 10^16: two exponent digits.
    const int scientificLength = n + (n > 1 ? 1 : 0) + 4;
    if (negative) *out++ = '-';
    if (fixedLength <= scientificLength) {
        if (lead < 0) {  // "0.000ddd": at most 5 zeros, or scientific is shorter
            std::memcpy(out, "0.000000", 8);
            std::memcpy(out + 1 - lead, text, 16);
            return out + fixedLength;
        }
        std::memcpy(out, text, 16);
        if (n <= lead + 1) {  // "ddd00": at most 5 zeros
            std::memset(out + n, '0', 8);
        } else {
            out[lead + 1] = '.';
            std::memcpy(out + lead + 2, text + lead + 1, 16);
        }
        return out + fixedLength;
    }
    *out = text[0];
    out[1] = '.';
    std::memcpy(out + 2, text + 1, 16);
    out += n > 1 ? n + 1 : 1;
    *out++ = 'e';
    *out++ = lead < 0 ? '-' : '+';
    std::memcpy(out, PAIRS.text + 2 * (lead < 0 ? -lead : lead), 2);
    return out + 2;
}

// The fast rule needs every operation rounded to its type, as SSE and
// other IEEE units do (not the x87's wider registers).
constexpr bool ROUNDED_TO_TYPE = FLT_EVAL_METHOD == 0;

template <class Rule, class Real>
char* writeReal(Real v, char* out) {
    Digits d;
    if (ROUNDED_TO_TYPE && fastDigits<Rule>(v < 0 ? -v : v, d)) return writeDigits(v < 0, d, out);
    return std::to_chars(out, out + SHORTEST_NUMBER_ROOM, v).ptr;
}

}  // namespace

char* writeShortest(double v, char* out) { return writeReal<DoubleRule>(v, out); }

char* writeShortest(float v, char* out) { return writeReal<FloatRule>(v, out); }
