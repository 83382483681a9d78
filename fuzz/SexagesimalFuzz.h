// The sexagesimal fuzz entry. Input lines: right ascension, declination,
// equinox. Each text is scanned as one value and printed in every style,
// and the three make a position, with the right ascension in hours and in
// degrees, which is printed too.
#pragma once

#include "FuzzInput.h"
#include "platform/HMS.h"
#include "platform/WorldCoords.h"

inline void scanAndPrint(const std::string& text) {
    double value;
    int nfields;
    if (HMS::scan(text.c_str(), value, nfields) != 0) return;
    char buf[64];
    for (HMS::Style style : {HMS::PLAIN, HMS::RA, HMS::DEC}) HMS(value, style).print(buf, sizeof buf);
}

inline void fuzzSexagesimal(const uint8_t* data, size_t size) {
    std::vector<std::string> f = fuzzLines(data, size, 3);
    for (const std::string& text : f) scanAndPrint(text);
    for (int degFlag : {0, 1}) {
        WorldCoords pos(f[0].c_str(), f[1].c_str(), f[2].c_str(), degFlag);
        if (pos.status() != 0 || pos.isNull()) continue;
        char ra[POS_TEXT_SIZE], dec[POS_TEXT_SIZE];
        pos.print(ra, dec, f[2].c_str());
    }
}
