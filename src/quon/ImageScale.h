// ImageScale: the choice of how pixel values map to the 256 levels of the
// display (the -scale option) and the limits it gives for an image.
//
// "linear": the smallest and the largest value; "percentile ?P?": the
// values below which (100 - P) / 2 % and (100 + P) / 2 % of the pixels lie
// (P above 0 and at most 100, 99.5 by default); "zscale": the limits of
// IRAF's zscale algorithm on a sample of the pixels. Blank (NaN) pixels are
// left out; percentiles of images above 2^20 pixels come from a regular
// sample of that many.
#pragma once

#include <vector>

struct ImageScale {
    enum Kind { linear, percentile, zscale };
    Kind kind = percentile;
    double percent = 99.5;

    // Reads a -scale value; 0, or 1 after reporting "bad -scale value
    // "<text>": must be linear, percentile ?P? (0 < P <= 100), or zscale".
    static int parse(const char* text, ImageScale& scale);
    // The limits for pixels (some not NaN): low <= high.
    void limits(const std::vector<float>& pixels, double& low, double& high) const;
    bool operator==(const ImageScale& o) const { return kind == o.kind && percent == o.percent; }
};
