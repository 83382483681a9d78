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

class WorldCoords {
public:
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
    // buffers of (at least) 32 characters: with hmsFlag 1 sexagesimally
    // ("HH:MM:SS.sss", "+DD:MM:SS.ss"), with 0 as decimal degrees ("%.6f").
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

// Writes "ra dec" in J2000, sexagesimally.
std::ostream& operator<<(std::ostream& os, const WorldCoords& wc);
