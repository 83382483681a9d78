// Equinox: equinox rules, precession and FK4/FK5 conversions, over ERFA.
#include "platform/Equinox.h"

#include <erfa.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/AngleUnits.h"
#include "platform/ErrorRecord.h"

namespace {

using coords::AS2R;

// Reads equinoxes from text or numbers and carries positions between them. toJ2000 and fromJ2000
// choose the path: a Julian equinox takes one precession, a Besselian one goes by way of B1950,
// where FK4 and FK5 are exchanged. The precession functions turn the angles into a vector, rotate
// it and turn it back. No state is kept between calls, and the year's range is checked only when
// an equinox is read, not by the conversions.
constexpr double MIN_EQUINOX = 1000.0;
constexpr double MAX_EQUINOX = 3000.0;
// A plain equinox number below this year is Besselian.
constexpr double FIRST_JULIAN_YEAR = 1984.0;

// The Newcomb precession matrix between two Besselian epochs, after
// Kinoshita (1975), angles in the Andoyer form: R = Rz(-z) Ry(theta) Rz(-zeta).
void prebn(double bep0, double bep1, double r[3][3]) {
    // bigt is the starting epoch in centuries from 1850, t the span in centuries. From 1950 to
    // 1975, bigt is 1 and t is 0.25, which gives w = 2304.952 and a zeta of about 576.26
    // arcseconds. tas2r holds the common factor t and the change to radians.
    double bigt = (bep0 - 1850.0) / 100.0;
    double t = (bep1 - bep0) / 100.0;
    double tas2r = t * AS2R;
    double w = 2303.5548 + (1.39720 + 0.000059 * bigt) * bigt;
    double zeta = (w + (0.30242 - 0.000269 * bigt + 0.017996 * t) * t) * tas2r;
    double z = (w + (1.09478 + 0.000387 * bigt + 0.018324 * t) * t) * tas2r;
    double theta = (2005.1125 + (-0.85294 - 0.000365 * bigt) * bigt +
                    (-0.42647 - 0.000365 * bigt - 0.041802 * t) * t) *
                   tas2r;
    // Each ERFA rotation is applied on top of what r already holds, so r must start as the
    // identity and the order of the three calls matters.
    eraIr(r);
    eraRz(-zeta, r);
    eraRy(theta, r);
    eraRz(-z, r);
}

// Reads a decimal year: digits with an optional fraction, nothing else.
bool readYear(const char* p, double& year) {
    const char* start = p;
    int digits = 0;
    while (std::isdigit((unsigned char)*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (std::isdigit((unsigned char)*p)) ++p, ++digits;
    }
    // Refuses a lone point, while "1950." and ".5" both count as numbers here.
    if (digits == 0) return false;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return false;
    // Converted only after the check above, so strtod never meets a sign, an exponent or a
    // hexadecimal number.
    year = std::strtod(start, nullptr);
    return true;
}

}  // namespace

namespace coords {

// Both ends are allowed; a NaN fails, since its comparisons are false.
bool equinoxYearInRange(double year) { return year >= MIN_EQUINOX && year <= MAX_EQUINOX; }

Equinox equinoxOfYear(double year) {
    Equinox eq;
    eq.year = year;
    eq.besselian = year < FIRST_JULIAN_YEAR;
    return eq;
}

bool readEquinox(const char* text, Equinox& eq) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) {
        eq = Equinox();
        return true;
    }
    int prefix = 0;
    if (*p == 'J' || *p == 'j' || *p == 'B' || *p == 'b') prefix = std::toupper((unsigned char)*p++);
    double year = 0.0;
    if (!readYear(p, year) || !equinoxYearInRange(year)) return false;
    eq = equinoxOfYear(year);
    // A prefix overrules the year: "1950" is Besselian but "J1950" Julian, and "B2000" is
    // Besselian.
    if (prefix) eq.besselian = prefix == 'B';
    return true;
}

int parseEquinox(const char* text, Equinox& eq) {
    return readEquinox(text, eq) ? 0 : error("invalid equinox: ", text);
}

int equinoxFromNumber(double year, Equinox& eq) {
    if (!equinoxYearInRange(year)) return fmt_error("invalid equinox: %.15g", year);
    eq = equinoxOfYear(year);
    return 0;
}

void fk4ToFk5(double r1950, double d1950, double bepoch, double& r2000, double& d2000) {
    eraFk45z(r1950, d1950, bepoch, &r2000, &d2000);
}

void fk5ToFk4(double r2000, double d2000, double bepoch, double& r1950, double& d1950) {
    // The FK4 proper motions that eraFk54z also returns are dropped.
    double dr, dd;
    eraFk54z(r2000, d2000, bepoch, &r1950, &d1950, &dr, &dd);
}

void pmatJ(double year, double r[3][3]) {
    double d1, d2;
    eraEpj2jd(year, &d1, &d2);
    eraPmat76(d1, d2, r);
}

void precessToJ2000(double& ra, double& dec, const double pm[3][3]) {
    double p[3], q[3];
    eraS2c(ra, dec, p);
    // pm leads away from J2000; for a rotation the transpose is the inverse, so this leads back.
    // The cast only suits the ERFA prototype: the matrix is not changed.
    eraTrxp(const_cast<double(*)[3]>(pm), p, q);
    eraC2s(q, &ra, &dec);
    ra = eraAnp(ra);
}

void precessFk5(double& ra, double& dec, double fromYear, double toYear) {
    if (fromYear == toYear) return;
    double p[3], q[3], r[3][3];
    eraS2c(ra, dec, p);
    if (fromYear != 2000.0) {  // to J2000: the transpose of J2000 -> from
        pmatJ(fromYear, r);
        eraTrxp(r, p, q);
    } else {
        eraCp(p, q);
    }
    // q is now the J2000 vector, whichever branch set it.
    if (toYear != 2000.0) {
        pmatJ(toYear, r);
        eraRxp(r, q, p);
    } else {
        eraCp(q, p);
    }
    eraC2s(p, &ra, &dec);
    ra = eraAnp(ra);
}

void eterms(double year, double e[3]) {
    // Eccentricity, mean obliquity and mean longitude of perihelion of the
    // solar orbit (Explanatory Supplement, 1992), T in centuries from B1950.
    double t = (year - 1950.0) * 1.00002135903e-2;
    double ecc = 0.01673011 - (0.00004193 + 0.000000126 * t) * t;
    double eps0 = (84404.836 - (46.8495 + (0.00319 + 0.00181 * t) * t) * t) * AS2R;
    double per = (1015489.951 + (6190.67 + (1.65 + 0.012 * t) * t) * t) * AS2R;
    // The length of the vector e, in radians: for 1950, t is 0 and it is 0.01673011 * 20.49552 =
    // 0.343 arcseconds.
    double ek = ecc * 20.49552 * AS2R;
    double cp = std::cos(per);
    e[0] = ek * std::sin(per);
    e[1] = -ek * cp * std::cos(eps0);
    e[2] = -ek * cp * std::sin(eps0);
}

void precessFk4(double& ra, double& dec, double fromYear, double toYear) {
    if (fromYear == toYear) return;
    double a[3], v[3], w[3], r[3][3];
    // Remove the E-terms of the old equinox.
    eterms(fromYear, a);
    eraS2c(ra, dec, v);
    // v points along the true direction plus a, a sum whose length is 1 + v.a to first order.
    // Scaling v by that and subtracting a recovers the true direction.
    double f = 1.0 + eraPdp(v, a);
    for (int i = 0; i < 3; ++i) v[i] = f * v[i] - a[i];
    // Precess.
    prebn(fromYear, toYear, r);
    eraRxp(r, v, w);
    // Add the E-terms of the new equinox.
    double n = eraPm(w);
    for (int i = 0; i < 3; ++i) w[i] /= n;
    eterms(toYear, a);
    for (int i = 0; i < 3; ++i) w[i] += a[i];
    eraC2s(w, &ra, &dec);
    ra = eraAnp(ra);
}

void toJ2000(double& ra, double& dec, const Equinox& eq) {
    if (isJ2000(eq)) return;
    if (!eq.besselian) {
        precessFk5(ra, dec, eq.year, 2000.0);
        return;
    }
    // fk4ToFk5 takes B1950 places, so this step must come first; fromJ2000 does it last.
    if (eq.year != 1950.0) precessFk4(ra, dec, eq.year, 1950.0);
    double r, d;
    fk4ToFk5(eraAnp(ra), dec, 1950.0, r, d);
    ra = eraAnp(r);
    dec = d;
}

void fromJ2000(double& ra, double& dec, const Equinox& eq) {
    if (isJ2000(eq)) return;
    if (!eq.besselian) {
        precessFk5(ra, dec, 2000.0, eq.year);
        return;
    }
    double r, d;
    fk5ToFk4(ra, dec, 1950.0, r, d);
    ra = eraAnp(r);
    dec = d;
    if (eq.year != 1950.0) precessFk4(ra, dec, 1950.0, eq.year);
}

}  // namespace coords
