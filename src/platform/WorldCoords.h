// WorldCoords: a sky position, held in FK5 equinox J2000.
//
// Right ascension is kept as an HMS in hours (style RA), declination as an
// HMS in degrees (style DEC). The constructors convert from the equinox they
// are given; the print members convert to the equinox asked for.
//
// Equinoxes (as number or text): see Equinox.h.
//
// Text input: see HMS::scan. A plain decimal number is degrees for the
// declination; for the right ascension it is degrees when the degrees flag
// is 1 and hours when it is 0. Sexagesimal right ascension is always hours.
// Ranges: 0 <= RA < 24h (0 <= RA < 360 deg), -90 <= Dec <= 90. Bad values
// give status 1 after reporting "invalid RA: <text>", "invalid Dec: <text>"
// or "invalid equinox: <text>" through the error record (the first fault
// found, in that order).
//
// A position is null when either value is infinite (WCS_NULL); a null
// position has status 0. A failed build leaves a null position with status 1.
#pragma once

#include <iosfwd>
#include <limits>

#include "platform/Equinox.h"
#include "platform/HMS.h"

inline constexpr double WCS_NULL = std::numeric_limits<double>::infinity();

// The size of the buffers that a right ascension or a declination is
// printed into (WorldCoords::print, printJ2000), terminator included.
inline constexpr int POS_TEXT_SIZE = 32;

class WorldCoords {
public:
    class Reader;

    // A null position.
    WorldCoords();
    // From decimal degrees in the given equinox (a number, see Equinox.h).
    WorldCoords(double ra_deg, double dec_deg, double equinox = 2000.0);
    // From HMS values (right ascension in hours, declination in degrees).
    WorldCoords(const HMS& ra, const HMS& dec, double equinox = 2000.0);
    // From texts (sexagesimal or decimal); degFlag 1: a plain decimal right
    // ascension is in degrees, 0: in hours.
    WorldCoords(const char* ra, const char* dec, double equinox = 2000.0, int degFlag = 0);
    WorldCoords(const char* ra, const char* dec, const char* equinox, int degFlag = 0);

    // J2000 values.
    const HMS& ra() const { return ra_; }
    const HMS& dec() const { return dec_; }
    double ra_deg() const { return ra_.val() * 15.0; }
    double dec_deg() const { return dec_.val(); }

    int status() const { return status_; }
    int isNull() const { return ra_.isNull() || dec_.isNull(); }
    void setNull();

    // The position in decimal degrees for the given equinox; 0, or 1 after
    // reporting a bad equinox (or a null position: "null world position").
    int get(double& ra_deg, double& dec_deg, double equinox) const;
    int get(double& ra_deg, double& dec_deg, const char* equinox) const;

    // Writes right ascension and declination for the given equinox into two
    // buffers of (at least) POS_TEXT_SIZE characters: with hmsFlag 1
    // sexagesimally ("HH:MM:SS.sss", "+DD:MM:SS.ss"), with 0 as decimal
    // degrees ("%.6f").
    // A null position writes two empty texts. Returns 0, or 1 after
    // reporting a bad equinox (both buffers then empty).
    int print(char* ra, char* dec, double equinox = 2000.0, int hmsFlag = 1) const;
    int print(char* ra, char* dec, const char* equinox, int hmsFlag = 1) const;
    // The same with the equinox read beforehand (coords::parseEquinox), for
    // printing many positions in one equinox.
    int print(char* ra, char* dec, const Equinox& eq, int hmsFlag) const;
    // The same for a J2000 position given as numbers (right ascension in
    // hours, declination in degrees, both in range; HMS_NULL for a null
    // position), without building a WorldCoords.
    static void printJ2000(double raHours, double decDeg, const Equinox& eq, int hmsFlag,
                           char* ra, char* dec);
    // Writes "ra dec" (sexagesimal, one blank between) for the equinox;
    // nothing for a null position or a bad equinox (then reported, 1).
    int print(std::ostream& os, double equinox = 2000.0) const;
    int print(std::ostream& os, const char* equinox) const;

    // Great-circle separation in arcminutes (eraSeps); infinite when either
    // position is null.
    double dist(const WorldCoords& other) const;
    // The same; angle is the position angle of other seen from this
    // position, in degrees east of north, in [0, 360) (eraPas; 0 for equal
    // positions or when either is null).
    double dist(const WorldCoords& other, double& angle) const;

    // The centre of the box with corners p1 and p2: mid-point in declination
    // and in right ascension (the shorter way across 0h). width is the right
    // ascension extent times cos(centre declination), height the
    // declination extent, radius the distance from the centre to the
    // farthest corner, all in arcminutes. With a null or invalid corner the
    // result is null (status as the bad corner's) and the three numbers 0.
    static WorldCoords center(const WorldCoords& p1, const WorldCoords& p2, double& radius,
                              double& width, double& height);

private:
    int set(double raHours, double decDeg, const Equinox& eq);
    // Checks a position given as numbers, the right ascension in hours
    // (hours true; named sexagesimally in a report) or degrees (named as
    // "%.15g"): its range, the declination's, then the equinox (read into
    // eq). Returns 0, or 1 after reporting the first fault and making this
    // a failed position.
    int checkNumbers(double ra, double dec, bool hours, double equinox, Equinox& eq);
    int build(const char* ra, const char* dec, const char* eqText, const double* eqNumber,
              int degFlag);
    int fail();
    int get(double& ra_deg, double& dec_deg, const Equinox& eq) const;
    // A J2000 position (hours, degrees) in decimal degrees for eq.
    static void degreesIn(double raHours, double decDeg, const Equinox& eq, double& ra_deg,
                          double& dec_deg);
    int print(std::ostream& os, const Equinox& eq) const;

    HMS ra_;
    HMS dec_;
    int status_ = 0;
};

// The reading of positions given as texts in one equinox, as the text
// constructors read them, for reading many positions without building a
// WorldCoords for each: the equinox is checked, and its conversion to J2000
// (the IAU 1976 precession matrix of a Julian one) prepared, once. Reads
// without allocating for decimal and sexagesimal texts; reports nothing.
class WorldCoords::Reader {
public:
    // What read found wrong first, in the order it looks.
    enum Fault { NONE = 0, BAD_RA, BAD_DEC, BAD_EQUINOX };

    // For J2000.
    Reader() = default;
    // For an equinox given as a number or a text (see Equinox.h), or read
    // beforehand.
    explicit Reader(double equinox);
    explicit Reader(const char* equinox);
    explicit Reader(const Equinox& eq);

    // True when the equinox is one WorldCoords accepts.
    bool valid() const { return valid_; }
    // True for a valid J2000 equinox: positions need no conversion.
    bool j2000() const { return valid_ && j2000_; }

    // The J2000 values that WorldCoords(ra, dec, equinox, degFlag) holds
    // (ra().val() in hours, dec().val() in degrees), bit for bit. Returns
    // NONE with them set, or the fault for which WorldCoords fails.
    Fault read(const char* ra, const char* dec, int degFlag, double& raHours,
               double& decDeg) const;

    // The parts of read, for reading one cell before the other.
    // A right ascension text in hours before any equinox conversion (a
    // plain decimal is degrees when degFlag is 1), -0 read as +0; 0, or 1
    // for a malformed text or one out of range.
    static int readRa(const char* text, int degFlag, double& hours);
    // A declination text in degrees before any conversion, -0 read as +0;
    // 0, or 1 for a malformed text or one out of range.
    static int readDec(const char* text, double& decDeg);
    // The J2000 values of a position in range given in this (valid)
    // equinox.
    void toJ2000(double raHours, double decDeg, double& j2000Hours, double& j2000Deg) const;

private:
    void prepare();

    Equinox eq_;
    bool valid_ = true;
    bool j2000_ = true;
    bool julian_ = false;  // precessed with pm_
    double pm_[3][3] = {};
};

inline int WorldCoords::Reader::readRa(const char* text, int degFlag, double& hours) {
    double value = 0.0;
    int nf = 0;
    if (HMS::scan(text, value, nf)) return 1;
    if (nf == 1 && degFlag) {
        if (!(value >= 0.0 && value < 360.0)) return 1;
        hours = value / 15.0 + 0.0;
    } else {
        if (!(value >= 0.0 && value < 24.0)) return 1;
        hours = value + 0.0;
    }
    return 0;
}

inline int WorldCoords::Reader::readDec(const char* text, double& decDeg) {
    double value = 0.0;
    int nf = 0;
    if (HMS::scan(text, value, nf) || !(value >= -90.0 && value <= 90.0)) return 1;
    decDeg = value + 0.0;
    return 0;
}

inline WorldCoords::Reader::Fault WorldCoords::Reader::read(const char* ra, const char* dec,
                                                            int degFlag, double& raHours,
                                                            double& decDeg) const {
    double hours = 0.0, deg = 0.0;
    if (readRa(ra, degFlag, hours)) return BAD_RA;
    if (readDec(dec, deg)) return BAD_DEC;
    if (!valid_) return BAD_EQUINOX;
    // Converted in these locals: the caller's variables never reach a call
    // out of line, which keeps the caller's code tight.
    if (!j2000_) toJ2000(hours, deg, hours, deg);
    raHours = hours;
    decDeg = deg;
    return NONE;
}

// Writes "ra dec" in J2000, sexagesimally.
std::ostream& operator<<(std::ostream& os, const WorldCoords& wc);
