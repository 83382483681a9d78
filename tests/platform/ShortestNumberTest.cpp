// The shortest text of doubles and floats against std::to_chars, the
// reference it must equal: edges of the fast rule, random bit patterns of
// every exponent, and decimals of every length and scale.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/ShortestNumber.h"

namespace {

template <class Real>
std::string reference(Real v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

template <class Real>
std::string shortest(Real v) {
    char buf[SHORTEST_NUMBER_ROOM + 8];
    std::memset(buf, 'x', sizeof buf);
    char* end = writeShortest(v, buf);
    EXPECT_LE(end - buf, SHORTEST_NUMBER_ROOM);
    return std::string(buf, end);
}

// Counts the values whose text differs, showing the first few.
template <class Real>
int mismatches(const std::vector<Real>& values) {
    int bad = 0;
    for (Real v : values) {
        std::string got = shortest(v), want = reference(v);
        if (got != want && ++bad <= 5)
            ADD_FAILURE() << "value " << want << " written " << got;
    }
    return bad;
}

template <class Real>
void addWithNeighbours(std::vector<Real>& values, Real v) {
    for (Real x : {v, -v}) {
        values.push_back(x);
        values.push_back(std::nextafter(x, std::numeric_limits<Real>::infinity()));
        values.push_back(std::nextafter(x, -std::numeric_limits<Real>::infinity()));
    }
}

// Zeros, infinities, NaN, the ends of the range and of the fast rule,
// powers of two and ten, and those of their neighbours.
template <class Real>
std::vector<Real> edges() {
    using L = std::numeric_limits<Real>;
    std::vector<Real> values = {Real(0), -Real(0), L::infinity(), -L::infinity(), L::quiet_NaN()};
    for (Real v : {L::min(), L::max(), L::denorm_min(), L::epsilon(), Real(0.1), Real(0.2),
                   Real(0.3), Real(1) / 3, Real(2) / 3, Real(16.457), Real(48.3711279)})
        addWithNeighbours(values, v);
    for (int e = -80; e <= 80; e++) addWithNeighbours(values, std::ldexp(Real(1), e));
    for (int e = -40; e <= 40; e++) addWithNeighbours(values, Real(std::pow(10.0L, e)));
    for (double m : {1.5, 2.5, 9.5, 99.5, 999.5}) {
        for (int e = -12; e <= 16; e++) addWithNeighbours(values, Real(m * std::pow(10.0L, e)));
    }
    return values;
}

template <class Real, class Bits>
std::vector<Real> randomBitPatterns(int count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Real> values;
    while (static_cast<int>(values.size()) < count) {
        Bits bits = static_cast<Bits>(random());
        Real v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    return values;
}

// Decimals of 1 to `digits` significant digits at powers of ten from
// 10^-lowest to 10^highest, read by strtod/strtof: the values of tables.
template <class Real>
std::vector<Real> randomDecimals(int count, int digits, int lowest, int highest, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Real> values;
    for (int i = 0; i < count; i++) {
        int n = 1 + static_cast<int>(random() % static_cast<uint64_t>(digits));
        std::string text = random() % 2 ? "-" : "";
        text += static_cast<char>('1' + random() % 9);
        text += '.';
        for (int d = 1; d < n; d++) text += static_cast<char>('0' + random() % 10);
        int exponent = -lowest + static_cast<int>(random() % static_cast<uint64_t>(highest + lowest + 1));
        text += "e" + std::to_string(exponent);
        if constexpr (sizeof(Real) == sizeof(float))
            values.push_back(std::strtof(text.c_str(), nullptr));
        else
            values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return values;
}

TEST(ShortestNumber, DoublesAreWrittenAsToChars) {
    EXPECT_EQ(mismatches(edges<double>()), 0) << "edges";
    EXPECT_EQ((mismatches(randomBitPatterns<double, uint64_t>(300000, 1))), 0) << "bit patterns";
    EXPECT_EQ(mismatches(randomDecimals<double>(300000, 17, 25, 25, 2)), 0) << "decimals";
    EXPECT_EQ(mismatches(randomDecimals<double>(300000, 12, 8, 4, 3)), 0) << "table-like decimals";
}

TEST(ShortestNumber, FloatsAreWrittenAsToChars) {
    EXPECT_EQ(mismatches(edges<float>()), 0) << "edges";
    EXPECT_EQ((mismatches(randomBitPatterns<float, uint32_t>(300000, 4))), 0) << "bit patterns";
    EXPECT_EQ(mismatches(randomDecimals<float>(300000, 9, 12, 12, 5)), 0) << "decimals";
    EXPECT_EQ(mismatches(randomDecimals<float>(300000, 6, 6, 4, 6)), 0) << "table-like decimals";
}

}  // namespace
