// FitsDisplay: a FITS image as the display shows it: its pixel values
// scaled to 256 levels between the limits of its ImageScale, coloured by a
// ColourMap, and the colours of any rectangle of canvas pixels at a zoom.
//
// Canvas pixel (cx, cy) (0-based, y down, the image's top left corner at
// 0, 0) shows the image pixel under its centre: FITS x = (cx + 0.5) / zoom
// + 0.5 and FITS y = height + 0.5 - (cy + 0.5) / zoom, as QuonImage maps
// image to canvas; the first FITS row is the bottom one. Blank pixels are
// black.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "quon/ColourMap.h"
#include "quon/FitsImage.h"
#include "quon/ImageScale.h"

class FitsDisplay {
public:
    explicit FitsDisplay(std::unique_ptr<FitsImage> image);

    const FitsImage& image() const { return *image_; }
    // Sets the scale; the limits of each scale are found once.
    void setScale(const ImageScale& scale);
    void setColourMap(const ColourMap& map);
    // The limits of the scale set.
    double low() const { return low_; }
    double high() const { return high_; }

    // Writes the colours (red, green, blue, alpha bytes in memory) of the
    // canvas pixels x..x+w-1, y..y+h-1 at zoom to rgba (w * h words), row
    // by row from the top; parts beyond the image are black.
    void render(double zoom, int x, int y, int w, int h, uint32_t* rgba) const;

private:
    void makeColours();
    std::unique_ptr<FitsImage> image_;
    ImageScale scale_;
    double low_ = 0.0, high_ = 0.0;
    std::map<std::pair<int, double>, std::pair<double, double>> limits_;  // by scale
    ColourMap map_;
    std::array<uint32_t, 256> colours_;  // RGBA of each level, in memory order
};
