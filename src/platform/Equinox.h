// Equinox: the equinox of a sky position, and the precession and FK4/FK5
// conversions between equinoxes (in radians, over ERFA).
//
// Equinoxes (as number or text):
//   - "J2000", "J2000.0", "2000" and 2000 are J2000;
//   - a "J" prefix is a Julian (FK5) equinox, a "B" prefix a Besselian (FK4)
//     one (either letter case); a plain number below 1984 is Besselian,
//     otherwise Julian;
//   - a null or empty text is J2000 (callers pass an entry's equinox text on
//     unchanged, also when there is none);
//   - the year must lie between 1000 and 3000, else "invalid equinox: <text>".
// Julian equinoxes are precessed with the IAU 1976 precession (ERFA
// eraPmat76). FK4 B1950 is converted to FK5 J2000 with ERFA's eraFk45z and
// back with eraFk54z, both at epoch B1950.0, which assume zero proper motion
// in FK5 (the pair agrees there and back to well under a microarcsecond).
// Other Besselian equinoxes are first precessed in FK4 to B1950 with the
// Newcomb precession (Kinoshita's angles in the Andoyer form),
// removing the E-terms of aberration of the old equinox before and adding
// those of the new one after.
#pragma once

// An equinox: its year and whether it is Besselian (FK4) or Julian (FK5).
struct Equinox {
    double year = 2000.0;
    bool besselian = false;
};

// The equinox rules and conversions under WorldCoords (angles in radians).
namespace coords {

// True when year is one an equinox may have (1000 to 3000).
bool equinoxYearInRange(double year);
// The equinox of a plain number (no prefix): Besselian below 1984, else
// Julian. The year is not checked.
Equinox equinoxOfYear(double year);
// True for J2000, which needs no conversion.
inline bool isJ2000(const Equinox& eq) { return !eq.besselian && eq.year == 2000.0; }

// Reads an equinox text (rules above); true with eq set, else false
// (nothing is reported).
bool readEquinox(const char* text, Equinox& eq);
// The same, reporting "invalid equinox: <text>" (returns 0, or 1).
int parseEquinox(const char* text, Equinox& eq);
// An equinox given as a number; reports "invalid equinox: <number>".
int equinoxFromNumber(double year, Equinox& eq);

// FK4 (equinox B1950, at Besselian epoch bepoch) to FK5 J2000 and back,
// zero proper motion in FK5 (eraFk45z, eraFk54z).
void fk4ToFk5(double r1950, double d1950, double bepoch, double& r2000, double& d2000);
void fk5ToFk4(double r2000, double d2000, double bepoch, double& r1950, double& d1950);

// The IAU 1976 precession matrix from J2000 to the Julian equinox year.
void pmatJ(double year, double r[3][3]);
// Precession of a mean place from a Julian equinox to J2000, pm being that
// equinox's pmatJ; ra in [0, 2pi). The same as precessFk5 to 2000.
void precessToJ2000(double& ra, double& dec, const double pm[3][3]);
// Precession of a mean place between two Julian equinoxes (IAU 1976).
void precessFk5(double& ra, double& dec, double fromYear, double toYear);
// Precession of an FK4 mean place between two Besselian equinoxes
// (Newcomb), the E-terms removed before and restored after.
void precessFk4(double& ra, double& dec, double fromYear, double toYear);

// The E-terms of aberration for a Besselian equinox.
void eterms(double year, double e[3]);

// From the given equinox to FK5 J2000 and back; ra in [0, 2pi).
void toJ2000(double& ra, double& dec, const Equinox& eq);
void fromJ2000(double& ra, double& dec, const Equinox& eq);

}  // namespace coords
