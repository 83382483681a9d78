// WorldCoords: sky positions in FK5 J2000, over ERFA.
#include "platform/WorldCoords.h"

#include <erfa.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "platform/AngleUnits.h"
#include "platform/ErrorRecord.h"

namespace {

using coords::D2R;
using coords::isJ2000;
using coords::R2D;

// Only positive infinity counts: NaN fails the comparison too, so the second test excludes it, and
// negative infinity passes the comparison and gives false. The constructor from degrees therefore
// hands NaN and negative infinity on to checkNumbers, which refuses them.
bool isInf(double v) { return !(v <= std::numeric_limits<double>::max()) && !std::isnan(v); }

// The text of a value in a message: sexagesimal in the given style, or
// "%.15g"; written into buf.
const char* valueText(double v, HMS::Style style, bool sexagesimal, char (&buf)[64]) {
    // A value checked in hours is named as HMS text, one checked in degrees as a plain number, so
    // the message shows the unit the caller used. The result points into buf and lives no longer
    // than it does.
    if (sexagesimal) return HMS::format(v, style, buf, sizeof buf);
    snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// True for -0, the one value that v + 0.0 changes.
bool isMinusZero(double v) { return v == 0.0 && std::signbit(v); }

}  // namespace

WorldCoords::WorldCoords() { setNull(); }

// An infinite value is a valid way to ask for a null position, so it returns with status 0 before
// the range check could turn it into a failure. The equinox is then not looked at.
WorldCoords::WorldCoords(double ra_deg, double dec_deg, double equinox) {
    setNull();
    if (isInf(ra_deg) || isInf(dec_deg)) return;
    Equinox eq;
    if (checkNumbers(ra_deg, dec_deg, false, equinox, eq)) return;
    set(ra_deg / 15.0, dec_deg, eq);
}

WorldCoords::WorldCoords(const HMS& ra, const HMS& dec, double equinox) {
    setNull();
    if (ra.isNull() || dec.isNull()) return;
    double h = ra.val(), d = dec.val();
    Equinox eq;
    if (checkNumbers(h, d, true, equinox, eq)) return;
    // J2000 values are kept as given (their fields are already split) unless
    // set would turn a -0 into +0.
    if (isJ2000(eq) && !isMinusZero(h) && !isMinusZero(d)) {
        ra_ = ra;
        // The given values may carry another style; the members must have theirs whatever the
        // caller used.
        ra_.style(HMS::RA);
        dec_ = dec;
        dec_.style(HMS::DEC);
        return;
    }
    set(h, d, eq);
}

// Passing the address of equinox is what tells build to use the number rather than a text.
WorldCoords::WorldCoords(const char* ra, const char* dec, double equinox, int degFlag) {
    setNull();
    build(ra, dec, nullptr, &equinox, degFlag);
}

WorldCoords::WorldCoords(const char* ra, const char* dec, const char* equinox, int degFlag) {
    setNull();
    build(ra, dec, equinox, nullptr, degFlag);
}

// The ranges are written as negated conditions so that NaN, for which each comparison is false, is
// refused as well. The upper end of the right ascension is excluded (24h is refused, as 0h is the
// same place), while both poles are accepted.
int WorldCoords::checkNumbers(double ra, double dec, bool hours, double equinox, Equinox& eq) {
    char text[64];
    if (!(ra >= 0.0 && ra < (hours ? 24.0 : 360.0))) {
        error("invalid RA: ", valueText(ra, HMS::RA, hours, text));
        return fail();
    }
    if (!(dec >= -90.0 && dec <= 90.0)) {
        error("invalid Dec: ", valueText(dec, HMS::DEC, hours, text));
        return fail();
    }
    return coords::equinoxFromNumber(equinox, eq) ? fail() : 0;
}

// setNull clears status_, so the failure must be recorded after it. Returns 1 so that callers can
// pass the result straight on.
int WorldCoords::fail() {
    setNull();
    status_ = 1;
    return 1;
}

void WorldCoords::setNull() {
    ra_ = HMS();
    dec_ = HMS();
    ra_.style(HMS::RA);
    dec_.style(HMS::DEC);
    status_ = 0;
}

// A non-null eqNumber decides that the number is used; otherwise eqText is. The Reader only names
// the fault it met first, so the reporting is done here. For a bad equinox the equinox is read a
// second time, just for its message.
int WorldCoords::build(const char* ra, const char* dec, const char* eqText,
                       const double* eqNumber, int degFlag) {
    const Reader reader = eqNumber ? Reader(*eqNumber) : Reader(eqText);
    double raHours = 0.0, decDeg = 0.0;
    Equinox eq;
    switch (reader.read(ra, dec, degFlag, raHours, decDeg)) {
    case Reader::NONE:
        status_ = 0;
        ra_ = HMS(raHours, HMS::RA);
        dec_ = HMS(decDeg, HMS::DEC);
        return 0;
    case Reader::BAD_RA:
        error("invalid RA: ", ra ? ra : "");
        break;
    case Reader::BAD_DEC:
        error("invalid Dec: ", dec ? dec : "");
        break;
    case Reader::BAD_EQUINOX:  // the reporting readers say why
        if (eqNumber)
            coords::equinoxFromNumber(*eqNumber, eq);
        else
            coords::parseEquinox(eqText, eq);
        break;
    }
    return fail();
}

// Expects values already in range, as checkNumbers ensures, and does no check of its own.
int WorldCoords::set(double raHours, double decDeg, const Equinox& eq) {
    status_ = 0;
    double h = 0.0, d = 0.0;
    Reader(eq).toJ2000(raHours, decDeg, h, d);
    ra_ = HMS(h, HMS::RA);
    dec_ = HMS(d, HMS::DEC);
    return 0;
}

// An equinox out of range raises no error here. It leaves valid_ false, and read returns
// BAD_EQUINOX once both coordinates have proved good.
WorldCoords::Reader::Reader(double equinox)
    : eq_(coords::equinoxOfYear(equinox)), valid_(coords::equinoxYearInRange(equinox)) {
    prepare();
}

WorldCoords::Reader::Reader(const char* equinox) {
    valid_ = coords::readEquinox(equinox, eq_);
    prepare();
}

WorldCoords::Reader::Reader(const Equinox& eq) : eq_(eq) { prepare(); }

// Derives the conversion to use from eq_ and valid_, so it must run after both are set. Only a
// valid Julian equinox other than J2000 gets a matrix; a Besselian one goes through
// coords::toJ2000 for each position.
void WorldCoords::Reader::prepare() {
    j2000_ = isJ2000(eq_);
    julian_ = valid_ && !j2000_ && !eq_.besselian;
    if (julian_) coords::pmatJ(eq_.year, pm_);
}

void WorldCoords::Reader::toJ2000(double raHours, double decDeg, double& j2000Hours,
                                  double& j2000Deg) const {
    if (j2000_) {
        // Adding 0.0 turns -0 into +0 and changes no other value, so J2000 input is otherwise kept
        // exactly.
        j2000Hours = raHours + 0.0;
        j2000Deg = decDeg + 0.0;
        return;
    }
    // Hours become degrees and then radians: 6h is 90 degrees, or pi/2.
    double r = raHours * 15.0 * D2R, d = decDeg * D2R;
    if (julian_)
        coords::precessToJ2000(r, d, pm_);
    else
        coords::toJ2000(r, d, eq_);
    double h = eraAnp(r) * R2D / 15.0;
    // eraAnp brings the angle into [0, 2 pi), but scaling one just below 2 pi can round up to
    // 24.0, which is outside the range of a right ascension.
    if (h >= 24.0) h -= 24.0;
    j2000Hours = h;
    j2000Deg = d * R2D;
}

// For a null position ra_deg and dec_deg are left as they were.
int WorldCoords::get(double& ra_deg, double& dec_deg, const Equinox& eq) const {
    if (isNull()) return error("null world position");
    degreesIn(ra_.val(), dec_.val(), eq, ra_deg, dec_deg);
    return 0;
}

void WorldCoords::degreesIn(double raHours, double decDeg, const Equinox& eq, double& ra_deg,
                            double& dec_deg) {
    // J2000 skips the trip through radians, which would add rounding: 12.5h gives exactly 187.5
    // degrees.
    if (isJ2000(eq)) {
        ra_deg = raHours * 15.0;
        dec_deg = decDeg;
        return;
    }
    double r = raHours * 15.0 * D2R, d = decDeg * D2R;
    coords::fromJ2000(r, d, eq);
    ra_deg = eraAnp(r) * R2D;
    if (ra_deg >= 360.0) ra_deg -= 360.0;
    dec_deg = d * R2D;
}

int WorldCoords::get(double& ra_deg, double& dec_deg, double equinox) const {
    Equinox eq;
    // The equinox is read before the null test in the other overload, so a bad equinox is what
    // gets reported even for a null position.
    if (coords::equinoxFromNumber(equinox, eq)) return 1;
    return get(ra_deg, dec_deg, eq);
}

int WorldCoords::get(double& ra_deg, double& dec_deg, const char* equinox) const {
    Equinox eq;
    if (coords::parseEquinox(equinox, eq)) return 1;
    return get(ra_deg, dec_deg, eq);
}

int WorldCoords::print(char* ra, char* dec, const Equinox& eq, int hmsFlag) const {
    if (isNull()) {
        ra[0] = dec[0] = '\0';
        return 0;
    }
    printJ2000(ra_.val(), dec_.val(), eq, hmsFlag, ra, dec);
    return 0;
}

void WorldCoords::printJ2000(double raHours, double decDeg, const Equinox& eq, int hmsFlag,
                             char* ra, char* dec) {
    const int size = POS_TEXT_SIZE;
    // Both texts start empty, so the early return for a null position leaves them that way.
    ra[0] = dec[0] = '\0';
    // The negated comparisons catch NaN as well as infinity.
    if (!(raHours <= DBL_MAX) || !(decDeg <= DBL_MAX)) return;  // null
    if (hmsFlag && isJ2000(eq)) {  // the values as given, unconverted
        HMS::format(raHours, HMS::RA, ra, size);
        HMS::format(decDeg, HMS::DEC, dec, size);
        return;
    }
    double r = 0.0, d = 0.0;
    degreesIn(raHours, decDeg, eq, r, d);
    if (hmsFlag) {
        // degreesIn gives degrees, while the RA style is formatted from hours: 187.5 becomes 12.5
        // again.
        HMS::format(r / 15.0, HMS::RA, ra, size);
        HMS::format(d, HMS::DEC, dec, size);
    } else {
        // A value that rounds to zero prints without a minus sign.
        if (std::fabs(d) < 0.5e-6) d = 0.0;
        snprintf(ra, size, "%.6f", r);
        snprintf(dec, size, "%.6f", d);
    }
}

int WorldCoords::print(char* ra, char* dec, double equinox, int hmsFlag) const {
    Equinox eq;
    if (coords::equinoxFromNumber(equinox, eq)) {
        ra[0] = dec[0] = '\0';
        return 1;
    }
    return print(ra, dec, eq, hmsFlag);
}

int WorldCoords::print(char* ra, char* dec, const char* equinox, int hmsFlag) const {
    Equinox eq;
    if (coords::parseEquinox(equinox, eq)) {
        ra[0] = dec[0] = '\0';
        return 1;
    }
    return print(ra, dec, eq, hmsFlag);
}

int WorldCoords::print(std::ostream& os, const Equinox& eq) const {
    char ra[POS_TEXT_SIZE], dec[POS_TEXT_SIZE];
    if (print(ra, dec, eq, 1)) return 1;
    if (!isNull()) os << ra << ' ' << dec;
    return 0;
}

int WorldCoords::print(std::ostream& os, double equinox) const {
    Equinox eq;
    if (coords::equinoxFromNumber(equinox, eq)) return 1;
    return print(os, eq);
}

int WorldCoords::print(std::ostream& os, const char* equinox) const {
    Equinox eq;
    if (coords::parseEquinox(equinox, eq)) return 1;
    return print(os, eq);
}

double WorldCoords::dist(const WorldCoords& other) const {
    double angle;
    return dist(other, angle);
}

double WorldCoords::dist(const WorldCoords& other, double& angle) const {
    angle = 0.0;
    if (isNull() || other.isNull()) return WCS_NULL;
    // eraPas and eraSeps take radians, so the hours are first multiplied by 15.
    double a1 = ra_.val() * 15.0 * D2R, d1 = dec_.val() * D2R;
    double a2 = other.ra_.val() * 15.0 * D2R, d2 = other.dec_.val() * D2R;
    double pa = eraPas(a1, d1, a2, d2) * R2D;
    // eraPas gives an angle from -pi to pi, so west of north is negative: -90 becomes 270. A tiny
    // negative angle plus 360 can round to 360 itself, which the next line takes back to 0.
    if (pa < 0.0) pa += 360.0;
    if (pa >= 360.0) pa -= 360.0;
    angle = pa + 0.0;
    return eraSeps(a1, d1, a2, d2) * R2D * 60.0;
}

WorldCoords WorldCoords::center(const WorldCoords& p1, const WorldCoords& p2, double& radius,
                                double& width, double& height) {
    radius = width = height = 0.0;
    WorldCoords c;
    // A failed position is also null, so status must be tested first for the result to carry the
    // failure.
    if (p1.status() || p2.status()) {
        c.status_ = 1;
        return c;
    }
    if (p1.isNull() || p2.isNull()) return c;
    double ra1 = p1.ra_deg(), ra2 = p2.ra_deg();
    double dec1 = p1.dec_deg(), dec2 = p2.dec_deg();
    // The shorter way from ra1 to ra2, in (-180, 180].
    double dra = std::fmod(ra2 - ra1, 360.0);
    // fmod keeps the sign of the difference, so both ends need folding. From 350 to 10 degrees the
    // difference is -340, which becomes 20, and the centre lands on 360, then 0. At exactly 180
    // degrees apart the result is +180 either way, so the centre lies east of p1 and swapping the
    // corners moves it to the opposite side.
    if (dra > 180.0) dra -= 360.0;
    if (dra <= -180.0) dra += 360.0;
    double ra = std::fmod(ra1 + dra / 2.0, 360.0);
    if (ra < 0.0) ra += 360.0;
    if (ra >= 360.0) ra -= 360.0;
    double dec = (dec1 + dec2) / 2.0;
    // c must hold the centre before the dist calls below; while it is null they would return
    // infinity.
    c.ra_ = HMS(ra / 15.0 + 0.0, HMS::RA);
    c.dec_ = HMS(dec + 0.0, HMS::DEC);
    // At declination 60 an extent of 10 degrees gives a width of 300 arcminutes, since cos(60
    // degrees) is 0.5.
    width = std::fabs(dra) * std::cos(dec * D2R) * 60.0;
    height = std::fabs(dec2 - dec1) * 60.0;
    // The farthest corner: the two corners on one declination are the same
    // distance away, so p1 and p2 stand for both rows of the box.
    double r1 = c.dist(p1), r2 = c.dist(p2);
    radius = r1 > r2 ? r1 : r2;
    return c;
}

// A null position writes nothing, and the status of print is dropped.
std::ostream& operator<<(std::ostream& os, const WorldCoords& wc) {
    wc.print(os, 2000.0);
    return os;
}
