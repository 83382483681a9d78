// The shortest number fuzz entry: the input's bytes read as doubles and
// floats, each written by writeShortest and by std::to_chars, whose text it
// promises; a difference aborts.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ShortestNumber.h"

template <class Real>
void checkShortest(Real v) {
    char fast[SHORTEST_NUMBER_ROOM], reference[64];
    char* fastEnd = writeShortest(v, fast);
    char* referenceEnd = std::to_chars(reference, reference + sizeof reference, v).ptr;
    if (fastEnd - fast != referenceEnd - reference ||
        std::memcmp(fast, reference, static_cast<size_t>(fastEnd - fast)) != 0)
        abort();
}

// Each 8 bytes are one double and two floats, and a decimal: their high 7
// bytes as an integer (up to 17 digits) times the power of ten of their
// low byte (-64 to 63), read as a double and as a float: the values of
// tables, on which the fast rule works.
inline void fuzzShortestNumber(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 8 <= size; at += 8) {
        uint64_t bits;
        std::memcpy(&bits, data + at, 8);
        double d;
        float f[2];
        std::memcpy(&d, &bits, 8);
        std::memcpy(f, &bits, 8);
        checkShortest(d);
        checkShortest(f[0]);
        checkShortest(f[1]);
        char decimal[48];
        std::snprintf(decimal, sizeof decimal, "%llue%d", static_cast<unsigned long long>(bits >> 8),
                      static_cast<int>(bits & 0x7F) - 64);
        checkShortest(std::strtod(decimal, nullptr));
        checkShortest(std::strtof(decimal, nullptr));
    }
}
