// SinCos: the cheap sine and cosine of the radius searches' distance test
// (SearchPlan.cpp), exposed for the tests. Inline: the search calls them
// once for each row it decides by the cheap test.
#pragma once

#include <cstdint>

#include "platform/AngleUnits.h"

namespace query_detail {

/*
 * sinCos --
 *   Sine and cosine of x, |x| < 100, for the cheap distance test: reduced
 *   to [-pi/4, pi/4] by quadrant (pi/2 in two parts) and summed as Taylor
 *   series to the terms in r^15 and r^16, whose remainders are below 1e-17.
 *   The error is a few units in the last place, far below the margin of
 *   the cheap test (SearchPlan.cpp).
 */
inline void sinCos(double x, double& s, double& c) {
    constexpr double TWO_OVER_PI = 0.63661977236758134308;
    constexpr double PIO2_HI = 1.57079632673412561417e+00;  // first 33 bits of pi/2
    constexpr double PIO2_LO = 6.07710050650619224932e-11;  // pi/2 - PIO2_HI
    double t = x * TWO_OVER_PI;
    int64_t k = static_cast<int64_t>(t + (t >= 0.0 ? 0.5 : -0.5));
    double kd = static_cast<double>(k);
    double r = (x - kd * PIO2_HI) - kd * PIO2_LO;
    double r2 = r * r;
    double sp =
        r + r * r2 *
                (-1.0 / 6 +
                 r2 * (1.0 / 120 +
                       r2 * (-1.0 / 5040 +
                             r2 * (1.0 / 362880 +
                                   r2 * (-1.0 / 39916800 +
                                         r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0)))))));
    double cp =
        1.0 +
        r2 * (-0.5 +
              r2 * (1.0 / 24 +
                    r2 * (-1.0 / 720 +
                          r2 * (1.0 / 40320 +
                                r2 * (-1.0 / 3628800 +
                                      r2 * (1.0 / 479001600 +
                                            r2 * (-1.0 / 87178291200.0 +
                                                  r2 * (1.0 / 20922789888000.0))))))));
    switch (k & 3) {
    case 0:
        s = sp;
        c = cp;
        break;
    case 1:
        s = cp;
        c = -sp;
        break;
    case 2:
        s = -sp;
        c = -cp;
        break;
    default:
        s = -cp;
        c = sp;
        break;
    }
}

// The unit vector of a position (right ascension in hours, declination in
// degrees) made with sinCos.
inline void unitVector(double raHours, double decDeg, double* v) {
    double sa, ca, sd, cd;
    sinCos(raHours * 15.0 * coords::D2R, sa, ca);
    sinCos(decDeg * coords::D2R, sd, cd);
    v[0] = cd * ca;
    v[1] = cd * sa;
    v[2] = sd;
}

}  // namespace query_detail
