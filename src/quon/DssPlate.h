// DssPlate: the plate solution of a Digitized Sky Survey image, the
// polynomial model of its plate from the keywords PLTRAH/M/S, PLTDECSN,
// PLTDECD/M/S (the plate centre), XPIXELSZ, YPIXELSZ (microns), PPO3, PPO6
// (the plate centre on the scan, microns), CNPIX1/2 (the image's corner on
// the scan, plate pixels) and AMDX1..13, AMDY1..13 (arc seconds per mm^n;
// the magnitude and colour terms AMDX14..20 are not used).
//
// Pixel to plate millimetres: x plate pixel = x + CNPIX1 - 0.5 (the same for
// y), X = (PPO3 - x plate * XPIXELSZ) / 1000, Y = (y plate * YPIXELSZ -
// PPO6) / 1000. The standard coordinates (xi, eta, arc seconds) are
// polynomials of X, Y with AMDX and AMDY; the sky position follows from the
// gnomonic projection about the plate centre.
#pragma once

class DssPlate {
public:
    struct Constants {
        double centreRa = 0.0;                      // degrees
        double centreDec = 0.0;                     // degrees
        double xPixelSize = 0.0, yPixelSize = 0.0;  // microns
        double ppo3 = 0.0, ppo6 = 0.0;              // microns
        double cnpix1 = 0.0, cnpix2 = 0.0;
        double amdx[13] = {0}, amdy[13] = {0};
    };

    // The plate of the constants; they must have pixel sizes above 0 and a
    // non-singular linear part (checked by isUsable()).
    explicit DssPlate(const Constants& c) : c_(c) {}
    // True when the pixel sizes are above 0 and the linear part of the
    // model is not singular.
    bool isUsable() const;

    // Image pixel (FITS counting) to (ra, dec) in degrees, ra in [0, 360),
    // in place; 0, or 1 (unchanged) when not finite.
    int pixelToWorld(double& x, double& y) const;
    // (ra, dec) in degrees to the image pixel in place, by Newton iteration
    // on the model; 0, or 1 (unchanged) when the position is on the far
    // side of the plate centre or the iteration does not converge.
    int worldToPixel(double& ra, double& dec) const;

private:
    // Standard coordinates (arc seconds) of plate millimetres (X, Y) and,
    // when asked, their partial derivatives.
    void standard(double X, double Y, double& xi, double& eta, double* d = nullptr) const;
    Constants c_;
};
