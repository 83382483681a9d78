// FITS files made by the tests with CFITSIO: images of any BITPIX with
// header cards of the test's choice, and a synthetic star field.
#pragma once

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Header cards: keyword and value, numbers written as numbers and other
// values as strings.
struct FitsCard {
    std::string name;
    std::string value;
    bool isText;
};
using FitsCards = std::vector<FitsCard>;

// Numbers of a header: FITS cards.
inline FitsCard numberCard(const std::string& name, double value) {
    char text[40];
    snprintf(text, sizeof text, "%.17g", value);
    return {name, text, false};
}
inline FitsCard textCard(const std::string& name, const std::string& value) {
    return {name, value, true};
}

// The cards of a tangent-projection WCS around (ra, dec) with square pixels
// of scale degrees, north up and east left, the reference at (crpix1,
// crpix2).
inline FitsCards tanCards(double ra, double dec, double crpix1, double crpix2, double scale) {
    return {textCard("CTYPE1", "RA---TAN"), textCard("CTYPE2", "DEC--TAN"),
            numberCard("CRVAL1", ra),       numberCard("CRVAL2", dec),
            numberCard("CRPIX1", crpix1),   numberCard("CRPIX2", crpix2),
            numberCard("CDELT1", -scale),   numberCard("CDELT2", scale)};
}

// A survey plate's model about 05:33:35.2 -05:24:10: AMDX1..13 and
// AMDY1..13 (arc seconds per mm^n), 25.28445 micron pixels, its centre
// 177500 microns from the scan's corner.
inline constexpr double dssAmdx[13] = {67.18,  0.0102,  -312.5, -2.1e-5, 1.7e-5,  3.1e-6, -1.2e-5,
                                       9.3e-7, -3.4e-8, 8.1e-7, 2.2e-8,  -4.1e-8, 3.3e-11};
inline constexpr double dssAmdy[13] = {67.17,  -0.0143, 455.1,  -1.4e-5, -2.6e-5, 1.1e-5, -1.5e-5,
                                       8.7e-7, 4.5e-8,  7.9e-7, -1.9e-8, -4.3e-8, 2.9e-11};

// The DSS header cards (no CTYPE) of a cutout of that plate whose corner
// is plate pixel (cnpix1, cnpix2); the plate's centre is near (7020, 7020).
inline FitsCards dssCards(double cnpix1, double cnpix2) {
    FitsCards cards = {numberCard("PLTRAH", 5),         numberCard("PLTRAM", 33),
                       numberCard("PLTRAS", 35.2),      textCard("PLTDECSN", "-"),
                       numberCard("PLTDECD", 5),        numberCard("PLTDECM", 24),
                       numberCard("PLTDECS", 10),       numberCard("PLTSCALE", 67.2),
                       numberCard("XPIXELSZ", 25.28445), numberCard("YPIXELSZ", 25.28445),
                       numberCard("PPO3", 177500),      numberCard("PPO6", 177500),
                       numberCard("CNPIX1", cnpix1),    numberCard("CNPIX2", cnpix2)};
    for (int i = 0; i < 13; i++) {
        cards.push_back(numberCard("AMDX" + std::to_string(i + 1), dssAmdx[i]));
        cards.push_back(numberCard("AMDY" + std::to_string(i + 1), dssAmdy[i]));
    }
    return cards;
}

// Writes the cards into the current HDU.
inline void writeCards(fitsfile* f, const FitsCards& cards, int& status) {
    for (const FitsCard& c : cards) {
        std::string card = c.name + std::string(8 - std::min<size_t>(8, c.name.size()), ' ') +
                           "= " + (c.isText ? "'" + c.value + "'" : c.value);
        fits_write_record(f, card.c_str(), &status);
    }
}

// Writes path (replacing it) with an image of bitpix and axes whose raw
// values (before BZERO/BSCALE: write such cards to scale) are raw, in FITS
// order; in the first extension after an empty primary array when
// inExtension.
inline void writeFitsImage(const std::string& path, int bitpix, std::vector<long> axes,
                           const std::vector<double>& raw, const FitsCards& cards = {},
                           bool inExtension = false) {
    fitsfile* f = nullptr;
    int status = 0;
    remove(path.c_str());
    fits_create_file(&f, path.c_str(), &status);
    if (inExtension) fits_create_img(f, 8, 0, nullptr, &status);
    fits_create_img(f, bitpix, (int)axes.size(), axes.data(), &status);
    writeCards(f, cards, status);
    // The raw values as given: no scaling while writing.
    if (!raw.empty()) fits_set_bscale(f, 1.0, 0.0, &status);
    if (!raw.empty())
        fits_write_img(f, TDOUBLE, 1, (LONGLONG)raw.size(), const_cast<double*>(raw.data()),
                       &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0) << "writing " << path;
}

// A star of the synthetic field: its pixel position (FITS counting) and
// peak above the sky.
struct FieldStar {
    double x, y, peak;
};

// The pixels (FITS order) of a width x height field of Gaussian stars
// (sigma 1.5 pixels) on a sky of 100.
inline std::vector<double> starField(int width, int height, const std::vector<FieldStar>& stars) {
    std::vector<double> pixels((size_t)width * height, 100.0);
    for (const FieldStar& s : stars)
        for (int y = 1; y <= height; y++)
            for (int x = 1; x <= width; x++) {
                double r2 = (x - s.x) * (x - s.x) + (y - s.y) * (y - s.y);
                if (r2 < 100)
                    pixels[(size_t)(y - 1) * width + (x - 1)] += s.peak * std::exp(-r2 / 4.5);
            }
    return pixels;
}
