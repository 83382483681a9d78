// ImageWcs: the world coordinate system of an image, made by WCSLIB from
// FITS keywords (a -wcs list or a FITS header) or from the plate solution
// of a Digitized Sky Survey header (DssPlate), and the conversions between
// image pixels (FITS counting: the centre of the first pixel is (1, 1)) and
// right ascension and declination in degrees.
//
// From a header: the primary celestial system that WCSLIB reads (wcspih,
// wcsfix, any projection, CD/PC/CDELT, SIP and other distortions WCSLIB
// takes) on the first two axes; without CTYPEs, the DSS plate solution.
//
// Keywords of a -wcs list (values are numbers but for CTYPE1/2 and RADESYS): CRVAL1 and
// CRVAL2 (the reference position, |CRVAL2| <= 90), CRPIX1 and CRPIX2 (its
// pixel), the scale as CDELT1 and CDELT2 (not 0) with an optional CROTA2,
// or as the CD matrix CD1_1, CD1_2, CD2_1, CD2_2 (missing elements 0);
// optional CTYPE1 and CTYPE2 (a right ascension and a declination axis,
// "RA---TAN" and "DEC--TAN" by default), EQUINOX, RADESYS, LONPOLE,
// LATPOLE.
#pragma once

#include <tcl.h>

#include <memory>
#include <string>
#include <vector>

class DssPlate;

class ImageWcs {
public:
    // Builds the system from a Tcl list of keywords and values; null (with
    // the message reported through the error record) when the list is not
    // one, a keyword is unknown or given twice, a value is bad, a keyword
    // that is needed is missing, the scale matrix is singular, or WCSLIB
    // refuses the whole.
    static std::unique_ptr<ImageWcs> fromKeywords(Tcl_Interp* interp, const char* list);
    // Builds the system of a FITS header (cards: 80 characters each).
    // Null when the header has none (nothing reported, refused false) or
    // when the one it has is refused (refused true, the reason reported).
    static std::unique_ptr<ImageWcs> fromHeader(const std::string& header, int cards,
                                                bool& refused);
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
    // reference pixel (of a plate: at its centre).
    double degreesPerPixelX() const { return perPixelX_; }
    double degreesPerPixelY() const { return perPixelY_; }

    struct HeaderKeys;  // the cards of a header

private:
    struct Prm;
    explicit ImageWcs(std::unique_ptr<Prm> prm);
    explicit ImageWcs(std::unique_ptr<DssPlate> plate);
    // Element (i, j) of the matrix from pixel offsets to degrees.
    double linear(int i, int j) const;
    // The system of the first two axes of a header WCSLIB reads (text:
    // the header, which WCSLIB changes); null after reporting.
    static std::unique_ptr<ImageWcs> fromWcslib(std::vector<char>& text, int cards);
    // The DSS plate solution of a header with PLTRAH; null after reporting.
    static std::unique_ptr<ImageWcs> fromPlate(const HeaderKeys& keys);
    // Sets the pixel sizes from the linear part; 0, or 1 after reporting
    // refusal when it is singular.
    int setPixelSizes(const std::string& refusal);
    // Sets the pixel sizes to the sky distances across pixel (x, y); 0, or
    // 1 when they do not convert.
    int measurePixelSizes(double x, double y);
    std::unique_ptr<Prm> prm_;         // WCSLIB's system, or
    std::unique_ptr<DssPlate> plate_;  // a plate solution
    double perPixelX_ = 0.0, perPixelY_ = 0.0;
};
