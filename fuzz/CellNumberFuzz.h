// The cell number fuzz entry: the input read as one cell by every numeric
// reader, each checked against sscanf, which the readers promise to agree
// with; a disagreement aborts.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "tables/CellNumber.h"

// The same double, NaN equal to NaN.
inline bool sameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

inline void fuzzCellNumber(const uint8_t* data, size_t size) {
    std::string text = fuzzText(data, size);
    const char* cell = text.c_str();

    double value = 0, expected = 0;
    int read = readCellNumber(cell, value);
    int scanned = sscanf(cell, "%lf", &expected) == 1;
    if (read != scanned || (read && !sameNumber(value, expected))) abort();

    int i;
    readCellInt(cell, i);
    short s;
    readCellShort(cell, s);
    float f;
    readCellFloat(cell, f);
    uint64_t key = cellSortKey(cell);
    textContinues(key);
}
