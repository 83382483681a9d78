// FitsDisplay: a FITS image's pixels scaled and coloured for the canvas.
#include "quon/FitsDisplay.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Black, opaque, in memory order.
uint32_t opaque(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t bytes[4] = {r, g, b, 255};
    uint32_t word;
    memcpy(&word, bytes, 4);
    return word;
}

// The 0-based image index under the centre of each of n canvas pixels from
// first at zoom, along an axis of size pixels; -1 beyond the image.
// flip: the canvas axis runs against the image's.
std::vector<int> sourceIndexes(int first, int n, double zoom, int size, bool flip) {
    std::vector<int> index(n);
    for (int i = 0; i < n; i++) {
        double along = (first + i + 0.5) / zoom;
        int k = (int)std::floor(flip ? size - along : along);
        index[i] = k >= 0 && k < size ? k : -1;
    }
    return index;
}

}  // namespace

FitsDisplay::FitsDisplay(std::unique_ptr<FitsImage> image) : image_(std::move(image)) {
    ColourMap::find("grey", map_);
    setScale(scale_);
}

void FitsDisplay::setScale(const ImageScale& scale) {
    scale_ = scale;
    auto key = std::make_pair((int)scale.kind, scale.percent);
    auto it = limits_.find(key);
    if (it == limits_.end()) {
        double low, high;
        scale.limits(image_->pixels(), low, high);
        it = limits_.emplace(key, std::make_pair(low, high)).first;
    }
    low_ = it->second.first;
    high_ = it->second.second;
    makeColours();
}

void FitsDisplay::setColourMap(const ColourMap& map) {
    map_ = map;
    makeColours();
}

void FitsDisplay::makeColours() {
    for (int i = 0; i < 256; i++) {
        const auto& c = map_.colours[i];
        colours_[i] = opaque(c[0], c[1], c[2]);
    }
}

void FitsDisplay::render(double zoom, int x, int y, int w, int h, uint32_t* rgba) const {
    const int width = image_->width(), height = image_->height();
    std::vector<int> columns = sourceIndexes(x, w, zoom, width, false);
    std::vector<int> rows = sourceIndexes(y, h, zoom, height, true);
    // Level = (value - low) * k, within 0..255; a constant image is level 0.
    double k = high_ > low_ ? 256.0 / (high_ - low_) : 0.0;
    const float* pixels = image_->pixels().data();
    const uint32_t black = opaque(0, 0, 0);
    uint32_t* out = rgba;
    for (int j = 0; j < h; j++) {
        uint32_t* line = out + (size_t)j * w;
        if (rows[j] < 0) {
            std::fill(line, line + w, black);
            continue;
        }
        const float* row = pixels + (size_t)rows[j] * width;
        for (int i = 0; i < w; i++) {
            if (columns[i] < 0) {
                line[i] = black;
                continue;
            }
            float v = row[columns[i]];
            if (std::isnan(v)) {
                line[i] = black;
                continue;
            }
            double level = (v - low_) * k;
            line[i] = colours_[level <= 0 ? 0 : level >= 255 ? 255 : (int)level];
        }
    }
}
