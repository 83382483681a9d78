// FitsImage: the pixels and the header of a FITS image, read with CFITSIO.
//
// The image is the primary array, or when that is empty the first image
// extension that is not; gzip-compressed files are read as CFITSIO reads
// them. The name is a plain file name (CFITSIO's extended file names, URLs
// and "-" are not taken). BITPIX 8, 16, 32, 64, -32 and -64 are read as
// float values with BZERO/BSCALE applied; BLANK pixels and NaN become NaN.
// Of an image with more than two axes the first plane is read (note() says
// so).
#pragma once

#include <memory>
#include <string>
#include <vector>

class FitsImage {
public:
    // Reads the image of file name; null after reporting "can't read FITS
    // file <name>: <what is wrong>" (not a FITS file, no image, fewer than
    // two axes, no pixels, a truncated data unit, every pixel blank, too
    // large for the file size limit).
    static std::unique_ptr<FitsImage> read(const char* name);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel (x, y), 0-based, row 0 the first FITS row: pixels()[y * width + x].
    const std::vector<float>& pixels() const { return pixels_; }
    // The image's header cards, 80 characters each, and their number.
    const std::string& header() const { return header_; }
    int cards() const { return cards_; }
    // What was left out ("" when nothing): the planes beyond the first.
    const std::string& note() const { return note_; }

private:
    FitsImage() = default;
    int width_ = 0;
    int height_ = 0;
    std::vector<float> pixels_;
    std::string header_;
    int cards_ = 0;
    std::string note_;
};
