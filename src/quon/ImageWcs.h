// ImageWcs: the world coordinate system of an image, made by WCSLIB from
// FITS keywords, and the conversions between image pixels (FITS counting:
// the centre of the first pixel is (1, 1)) and right ascension and
// declination in degrees.
//
// Keywords (values are numbers but for CTYPE1/2 and RADESYS): CRVAL1 and
// CRVAL2 (the reference position, |CRVAL2| <= 90), CRPIX1 and CRPIX2 (its
// pixel), the scale as CDELT1 and CDELT2 (not 0) with an optional CROTA2,
// or as the CD matrix CD1_1, CD1_2, CD2_1, CD2_2 (missing elements 0);
// optional CTYPE1 and CTYPE2 (a right ascension and a declination axis,
// "RA---TAN" and "DEC--TAN" by default), EQUINOX, RADESYS, LONPOLE,
// LATPOLE.
#pragma once

#include <tcl.h>

#include <memory>

class ImageWcs {
public:
    // Builds the system from a Tcl list of keywords and values; null (with
    // the message reported through the error record) when the list is not
    // one, a keyword is unknown or given twice, a value is bad, a keyword
    // that is needed is missing, the scale matrix is singular, or WCSLIB
    // refuses the whole.
    static std::unique_ptr<ImageWcs> fromKeywords(Tcl_Interp* interp, const char* list);
    ~ImageWcs();
    ImageWcs(const ImageWcs&) = delete;
    ImageWcs& operator=(const ImageWcs&) = delete;

    // Converts an image position to (ra, dec) in degrees (ra in [0, 360))
    // in place; 0, or 1 (x, y unchanged) when it has no world position.
    int pixelToWorld(double& x, double& y) const;
    // Converts (ra, dec) in degrees to an image position in place; 0, or 1
    // (unchanged) when the position does not project.
    int worldToPixel(double& ra, double& dec) const;
    // The size in degrees of one image pixel along x and along y, at the
    // reference pixel.
    double degreesPerPixelX() const;
    double degreesPerPixelY() const;

private:
    struct Prm;
    explicit ImageWcs(std::unique_ptr<Prm> prm);
    // Element (i, j) of the matrix from pixel offsets to degrees.
    double linear(int i, int j) const;
    std::unique_ptr<Prm> prm_;
};
