// DssPlate: the Digitized Sky Survey plate model, both directions.
#include "quon/DssPlate.h"

#include <cmath>

namespace {

const double arcsecPerRadian = 180.0 * 3600.0 / M_PI;
const double radiansPerDegree = M_PI / 180.0;

}  // namespace

bool DssPlate::isUsable() const {
    double det = c_.amdx[0] * c_.amdy[0] - c_.amdx[1] * c_.amdy[1];
    return c_.xPixelSize > 0 && c_.yPixelSize > 0 && std::isfinite(det) && det != 0.0;
}

/*
 * standard --
 *   xi = A1 X + A2 Y + A3 + A4 X^2 + A5 XY + A6 Y^2 + A7 (X^2+Y^2) + A8 X^3
 *        + A9 X^2 Y + A10 X Y^2 + A11 Y^3 + A12 X (X^2+Y^2) + A13 X (X^2+Y^2)^2
 *   and eta the same with B and X, Y exchanged. d: dxi/dX, dxi/dY,
 *   deta/dX, deta/dY.
 */
void DssPlate::standard(double X, double Y, double& xi, double& eta, double* d) const {
    // One polynomial serves both: u is the leading axis (X for xi, Y for eta).
    auto poly = [](const double* a, double u, double v, double* du, double* dv) {
        double r2 = u * u + v * v;
        double value = a[0] * u + a[1] * v + a[2] + a[3] * u * u + a[4] * u * v + a[5] * v * v +
                       a[6] * r2 + a[7] * u * u * u + a[8] * u * u * v + a[9] * u * v * v +
                       a[10] * v * v * v + a[11] * u * r2 + a[12] * u * r2 * r2;
        if (du) {
            *du = a[0] + 2 * a[3] * u + a[4] * v + 2 * a[6] * u + 3 * a[7] * u * u +
                  2 * a[8] * u * v + a[9] * v * v + a[11] * (r2 + 2 * u * u) +
                  a[12] * (r2 * r2 + 4 * u * u * r2);
            *dv = a[1] + a[4] * u + 2 * a[5] * v + 2 * a[6] * v + a[8] * u * u + 2 * a[9] * u * v +
                  3 * a[10] * v * v + 2 * a[11] * u * v + 4 * a[12] * u * v * r2;
        }
        return value;
    };
    xi = poly(c_.amdx, X, Y, d ? &d[0] : nullptr, d ? &d[1] : nullptr);
    eta = poly(c_.amdy, Y, X, d ? &d[3] : nullptr, d ? &d[2] : nullptr);
}

int DssPlate::pixelToWorld(double& x, double& y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return 1;
    double X = (c_.ppo3 - (x + c_.cnpix1 - 0.5) * c_.xPixelSize) / 1000.0;
    double Y = ((y + c_.cnpix2 - 0.5) * c_.yPixelSize - c_.ppo6) / 1000.0;
    double xi, eta;
    standard(X, Y, xi, eta);
    xi /= arcsecPerRadian;
    eta /= arcsecPerRadian;
    double d0 = c_.centreDec * radiansPerDegree;
    double denom = std::cos(d0) - eta * std::sin(d0);
    double ra = c_.centreRa + std::atan2(xi, denom) / radiansPerDegree;
    double dec = std::atan2(eta * std::cos(d0) + std::sin(d0), std::hypot(xi, denom));
    ra = std::fmod(ra, 360.0);
    x = ra < 0 ? ra + 360.0 : ra;
    y = dec / radiansPerDegree;
    return 0;
}

int DssPlate::worldToPixel(double& ra, double& dec) const {
    if (!std::isfinite(ra) || !std::isfinite(dec) || std::fabs(dec) > 90.0) return 1;
    // The gnomonic projection about the plate centre.
    double a = (ra - c_.centreRa) * radiansPerDegree, d = dec * radiansPerDegree;
    double d0 = c_.centreDec * radiansPerDegree;
    double cosc = std::sin(d0) * std::sin(d) + std::cos(d0) * std::cos(d) * std::cos(a);
    if (!(cosc > 0)) return 1;
    double xi = std::cos(d) * std::sin(a) / cosc * arcsecPerRadian;
    double eta = (std::cos(d0) * std::sin(d) - std::sin(d0) * std::cos(d) * std::cos(a)) / cosc *
                 arcsecPerRadian;
    // Newton's method from the solution of the linear terms.
    const double* A = c_.amdx;
    const double* B = c_.amdy;
    double det = A[0] * B[0] - A[1] * B[1];
    double X = ((xi - A[2]) * B[0] - (eta - B[2]) * A[1]) / det;
    double Y = ((eta - B[2]) * A[0] - (xi - A[2]) * B[1]) / det;
    for (int i = 0; i < 50; i++) {
        double fx, fy, j[4];
        standard(X, Y, fx, fy, j);
        fx -= xi;
        fy -= eta;
        double jd = j[0] * j[3] - j[1] * j[2];
        if (!std::isfinite(jd) || jd == 0.0) return 1;
        double dX = (fx * j[3] - fy * j[1]) / jd, dY = (fy * j[0] - fx * j[2]) / jd;
        X -= dX;
        Y -= dY;
        // 1e-10 mm is far below a pixel (some 0.015 mm).
        if (std::fabs(dX) < 1e-10 && std::fabs(dY) < 1e-10) {
            ra = (c_.ppo3 - X * 1000.0) / c_.xPixelSize - c_.cnpix1 + 0.5;
            dec = (Y * 1000.0 + c_.ppo6) / c_.yPixelSize - c_.cnpix2 + 0.5;
            return 0;
        }
    }
    return 1;
}
