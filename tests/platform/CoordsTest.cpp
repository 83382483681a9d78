// Tests of the coordinates layer: HMS, WorldCoords (with the equinox
// conversions) and ImageCoords.
#include "platform/ErrorRecord.h"
#include "platform/HMS.h"
#include "platform/ImageCoords.h"
#include "platform/WorldCoords.h"

#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double D2R = PI / 180.0;
constexpr double R2D = 180.0 / PI;
constexpr double MAS = PI / (180.0 * 3600.0 * 1000.0);  // one milliarcsecond in radians

// Angle folded into [0, 2pi) and into [-pi, pi).
double anp(double a) {
    // fmod keeps the sign of its first argument, so a negative angle gives a negative remainder
    // and needs one more turn added. For example -pi/2 stays -pi/2 after fmod and comes out as
    // 3pi/2.
    double w = std::fmod(a, 2 * PI);
    return w < 0 ? w + 2 * PI : w;
}
double anpm(double a) {
    // Shifting by pi before the fold and back afterwards moves the cut from 0 to the far side of
    // the circle. A difference of 1.9pi becomes 2.9pi, folds to 0.9pi and ends as -0.1pi, so two
    // right ascensions on either side of 0h compare as close.
    double w = anp(a + PI) - PI;
    return w;
}

// Great-circle separation of two positions in radians (haversine).
double seps(double a1, double d1, double a2, double d2) {
    // The half-angle sines keep small separations measurable. At one milliarcsecond, about 4.8e-9
    // radians, the cosine differs from 1 by about 1.2e-17, which a double near 1 cannot hold, so
    // an arc cosine of the dot product would give 0 here.
    double sd = std::sin((d2 - d1) / 2), sa = std::sin((a2 - a1) / 2);
    double h = sd * sd + std::cos(d1) * std::cos(d2) * sa * sa;
    // For nearly opposite points rounding can lift h just above 1, and asin would then return NaN.
    // The cap gives pi instead.
    return 2 * std::asin(std::sqrt(std::min(1.0, h)));
}

// Hours, minutes and seconds of right ascension to degrees, at 15 degrees an hour. Seconds need
// not stay below 60, so a proper motion may be added to them before the call.
double hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0; }
// The sign is a separate argument because a zero degree count cannot carry one: dms(-1, 0, 30, 0)
// is -0.5, while a -0 passed as the degrees would add up to +0.5.
double dms(int sign, double d, double m, double s) { return sign * (d + m / 60.0 + s / 3600.0); }

// Separation of two positions given in degrees, in milliarcseconds.
double sepMas(double ra1, double dec1, double ra2, double dec2) {
    // Takes degrees because WorldCoords hands out degrees; dividing radians by MAS gives
    // milliarcseconds, the unit of the tolerances in the equinox tests.
    return seps(ra1 * D2R, dec1 * D2R, ra2 * D2R, dec2 * D2R) / MAS;
}

std::string fmt(double v) {
    char buf[64];
    // Ten decimals of a degree are steps of 0.00036 mas, so rounding loses at most 0.00018 mas in
    // a coordinate. That stays below the 0.001 mas limit that the Julian round trips are held to;
    // with fewer decimals the text itself would break that limit.
    snprintf(buf, sizeof buf, "%.10f", v);
    return buf;
}

std::string printHms(double val, HMS::Style style) {
    char buf[32];
    // The std::string result copies the characters before the local buffer goes out of scope. The
    // longest texts of the tables, such as "-25000000000:01:52.50", take 21 characters and the
    // terminator, so 32 bytes hold them uncut.
    return HMS(val, style).print(buf, sizeof buf);
}

// ---------------------------------------------------------------- HMS

struct PrintCase {
    // In the unit of the text's leading field: hours for RA, degrees for DEC. That is why a right
    // ascension known in degrees is divided by 15 in the tables.
    double val;
    HMS::Style style;
    const char* text;
};

TEST(HMSPrint, Table) {
    // The carry rows sit on both sides of a rounding edge. With three decimals 59.9999 s rounds to
    // 60.000 and carries through minutes and hours, while 59.9994 s stays 59.999. The -1e-9 degree
    // row is -0.0000036 arcseconds, far under half of the last digit 0.01, so it prints as zero
    // and must lose its minus too.
    const PrintCase cases[] = {
        {10.0 / 15.0, HMS::RA, "00:40:00.000"},  // 10 degrees of right ascension
        {20.0, HMS::DEC, "+20:00:00.00"},
        {1.5, HMS::RA, "01:30:00.000"},
        {12.345678, HMS::RA, "12:20:44.441"},
        {0.0, HMS::RA, "00:00:00.000"},
        // Rounding carries into minutes and hours, and 24h wraps to 0h.
        {359.99999999 / 15.0, HMS::RA, "00:00:00.000"},
        {23.0 + 59.0 / 60.0 + 59.9999 / 3600.0, HMS::RA, "00:00:00.000"},
        {23.0 + 59.0 / 60.0 + 59.9994 / 3600.0, HMS::RA, "23:59:59.999"},
        {1.0 + 59.0 / 60.0 + 59.9996 / 3600.0, HMS::RA, "02:00:00.000"},
        {12.0 + 59.0 / 60.0 + 59.996 / 3600.0, HMS::DEC, "+13:00:00.00"},
        {89.9999999, HMS::DEC, "+90:00:00.00"},
        {-(45.0 + 59.0 / 60.0 + 59.999 / 3600.0), HMS::DEC, "-46:00:00.00"},
        // The sign belongs to the whole value.
        {-0.5, HMS::DEC, "-00:30:00.00"},
        {-1.0 / 3600.0, HMS::DEC, "-00:00:01.00"},
        {0.0, HMS::DEC, "+00:00:00.00"},
        {-0.0, HMS::DEC, "+00:00:00.00"},
        {-1e-9, HMS::DEC, "+00:00:00.00"},  // rounds to zero: no minus
        {-90.0, HMS::DEC, "-90:00:00.00"},
        {-1.25, HMS::PLAIN, "-01:15:00.00"},
        {1.25, HMS::PLAIN, "01:15:00.00"},
        {HMS_NULL, HMS::DEC, ""},
    };
    // The left side is a std::string, so the texts are compared by content and not by address.
    // EXPECT rather than ASSERT lets the loop go on, and one run shows every row that differs.
    for (const PrintCase& c : cases) EXPECT_EQ(printHms(c.val, c.style), c.text) << "value " << c.val;
}

// Over many values: the text has the style's shape and reads back (with
// HMS::scan) within half a unit of its last digit of the value.
TEST(HMSPrint, ReadsBackWithinHalfTheLastDigitOverManyValues) {
    struct Range {
        HMS::Style style;
        double lo, hi;
        double halfUnit;  // hours or degrees
        size_t length;    // of the text, 0 when the hours vary in width
    };
    // RA prints thousandths of a second and the other two styles hundredths, hence 0.0005 and
    // 0.005 seconds, divided by 3600 to be in the unit of the value. "00:40:00.000" and
    // "+20:00:00.00" both have 12 characters; PLAIN hours up to a million have no fixed width.
    const Range ranges[] = {
        {HMS::RA, 0.0, 24.0, 0.0005 / 3600.0, 12},
        {HMS::DEC, -90.0, 90.0, 0.005 / 3600.0, 12},
        {HMS::PLAIN, -1.0e6, 1.0e6, 0.005 / 3600.0, 0},
    };
    // A fixed start value makes the sequence the same in each run, so a failing value can be met
    // again.
    unsigned long x = 987654321UL;
    for (const Range& r : ranges) {
        for (int i = 0; i < 200000; i++) {
            // A linear congruential step that relies on unsigned overflow wrapping modulo 2^64. It
            // needs an unsigned long of 64 bits, as does the shift by 53 on the next line.
            x = x * 6364136223846793005UL + 1442695040888963407UL;
            // Dropping 11 bits leaves the upper 53, which a double holds exactly, so u lies in [0,
            // 1) and never reaches 1. The low bits of such a generator repeat with short periods
            // and are the ones thrown away.
            double u = double(x >> 11) / double(1UL << 53);
            double val = r.lo + u * (r.hi - r.lo);
            char buf[64];
            std::string text = HMS(val, r.style).print(buf, sizeof buf);
            double back = 0;
            int n = 0;
            ASSERT_EQ(HMS::scan(text.c_str(), back, n), 0) << val << " -> " << text;
            // Printed texts have hours, minutes and seconds, so scan must count three fields; a
            // lower count would mean that part of the text was lost.
            ASSERT_EQ(n, 3) << text;
            double gap = std::fabs(back - val);
            // A value of 23.9999999 h prints as 00:00:00.000 and reads back as 0. The gap of
            // 23.9999999 is then 1e-7 h away from a whole day, which is the error that counts.
            if (r.style == HMS::RA) gap = std::min(gap, std::fabs(gap - 24.0));  // 24h wraps
            // The absolute 1e-9 is there for double arithmetic: near a million hours neighbouring
            // doubles are about 1.2e-10 apart, and both the printing and the reading back add
            // rounding of that order. It is small beside half a unit, about 1.4e-7 hours for RA.
            ASSERT_LE(gap, r.halfUnit * (1 + 1e-6) + 1e-9) << val << " -> " << text;
            if (r.length) {
                ASSERT_EQ(text.size(), r.length) << text;
            }
            if (r.style == HMS::DEC) {
                ASSERT_TRUE(text[0] == '+' || text[0] == '-') << text;
            }
        }
    }
}

// Where the units of the last digit outgrow 32 bits, and the largest values
// (from 9e15 units on), worked out by hand: the units are
// floor(|val| * 3600 * 10^digits + 0.5) in double arithmetic.
TEST(HMSPrint, LargeValuesTable) {
    // An hour has 360000 hundredths or 3600000 thousandths of a second, the divisors used here.
    // The added 0.25 places a value a quarter unit above a whole count, so the rounding error of
    // the division cannot push it over to the neighbouring unit and the expected digit is certain.
    const PrintCase cases[] = {
        // 2^32 - 1 hundredths of a second are 11930 h 27 min 52.95 s.
        {(4294967294.0 + 0.25) / 360000.0, HMS::PLAIN, "11930:27:52.94"},
        {(4294967295.0 + 0.25) / 360000.0, HMS::PLAIN, "11930:27:52.95"},
        {(4294967296.0 + 0.25) / 360000.0, HMS::PLAIN, "11930:27:52.96"},
        {-(4294967295.0 + 0.25) / 360000.0, HMS::PLAIN, "-11930:27:52.95"},
        {(4294967295.0 + 0.25) / 360000.0, HMS::DEC, "+11930:27:52.95"},
        // 2^32 - 1 thousandths are 1193 h (17 h after the wrap) 2 min 47.295 s.
        {(4294967294.0 + 0.25) / 3600000.0, HMS::RA, "17:02:47.294"},
        {(4294967295.0 + 0.25) / 3600000.0, HMS::RA, "17:02:47.295"},
        {(4294967296.0 + 0.25) / 3600000.0, HMS::RA, "17:02:47.296"},
        // 2.5e10 h and 1/32 h (112.5 s): 9000000000011250 units.
        {25000000000.0 + 1.0 / 32.0, HMS::PLAIN, "25000000000:01:52.50"},
        {-(25000000000.0 + 1.0 / 32.0), HMS::PLAIN, "-25000000000:01:52.50"},
        {25000000000.0 + 1.0 / 32.0, HMS::DEC, "+25000000000:01:52.50"},
        // 1/64 h is 56.25 s, 9000000000005625 units; adding the half unit
        // rounds to the even 5626.
        {25000000000.0 + 1.0 / 64.0, HMS::PLAIN, "25000000000:00:56.26"},
        {1.0e11, HMS::PLAIN, "100000000000:00:00.00"},
        // 2500000000 h wrap to 16 h (104166666 days and 16 h).
        {2500000000.5, HMS::RA, "16:30:00.000"},
        // 3600000000000900000 units round to a multiple of 512 in double,
        // 3600000000000900096: the thousandths show 96.
        {1.0e12 + 0.25, HMS::RA, "16:15:00.096"},
    };
    for (const PrintCase& c : cases) EXPECT_EQ(printHms(c.val, c.style), c.text) << "value " << c.val;
}

TEST(HMSPrint, StreamAndSmallBuffer) {
    std::ostringstream os;
    // A null HMS writes no characters to a stream, so the two bars end up side by side.
    os << HMS(1.5, HMS::RA) << ' ' << HMS(-0.5, HMS::DEC) << '|' << HMS() << '|';
    EXPECT_EQ(os.str(), "01:30:00.000 -00:30:00.00||");
    char small[6];
    // Six bytes hold five characters and the terminator: the text is cut at "01:30" and still ends
    // properly, without writing past the buffer.
    EXPECT_STREQ(HMS(1.5, HMS::RA).print(small, sizeof small), "01:30");
}

TEST(HMSFields, SplitOfTheValue) {
    // Splitting a value into fields can leave a tiny remainder in the seconds, so they are
    // compared with a tolerance, while hours and minutes are whole numbers and compared exactly.
    HMS a(12.5);
    EXPECT_EQ(a.hours(), 12);
    EXPECT_EQ(a.min(), 30);
    EXPECT_NEAR(a.sec(), 0.0, 1e-9);
    EXPECT_EQ(a.sign(), '+');
    EXPECT_DOUBLE_EQ(a.val(), 12.5);
    HMS b(-0.5, HMS::DEC);  // "-00:30:00": hours 0, the sign apart
    EXPECT_EQ(b.hours(), 0);
    EXPECT_EQ(b.min(), 30);
    EXPECT_EQ(b.sign(), '-');
    // Built from fields, the sign character applies to the whole sum: the value is -(10 + 15/60 +
    // 36.5/3600), and the field getters still return positive numbers.
    HMS c(10, 15, 36.5, '-', HMS::DEC);
    EXPECT_NEAR(c.val(), -(10.0 + 15.0 / 60.0 + 36.5 / 3600.0), 1e-12);
    EXPECT_EQ(c.hours(), 10);
    EXPECT_EQ(c.min(), 15);
    EXPECT_NEAR(c.sec(), 36.5, 1e-9);
    EXPECT_EQ(c.sign(), '-');
    EXPECT_FALSE(c.isNull());
    HMS n;
    EXPECT_TRUE(n.isNull());
    // The null marker is found by plain equality, so it has to be a value that equals itself. A
    // NaN could not serve.
    EXPECT_EQ(n.val(), HMS_NULL);
    c.setNull();
    EXPECT_TRUE(c.isNull());
}

struct ScanCase {
    const char* text;
    double value;
    // How many fields the text had, from 1 to 3. A count of 1 marks a plain number, which callers
    // may read in another unit than a sexagesimal text.
    int nfields;
};

TEST(HMSScan, GoodTexts) {
    // Fields may be parted by colons, blanks, tabs or a colon with blanks around it, and the last
    // field present may have a fraction. "12 : 30 : 36" is 12 + 0.5 + 0.01 = 12.51, and
    // "-00:30:00" is -0.5 because the sign covers the minutes even when the hours are zero.
    const ScanCase cases[] = {
        {"12:30:00", 12.5, 3},
        {"12 30 00", 12.5, 3},
        {"12 30 00.0", 12.5, 3},
        {"  12:30  ", 12.5, 2},
        {"12 : 30 : 36", 12.51, 3},
        {"12\t30\t36", 12.51, 3},
        {"-00:30:00", -0.5, 3},
        {"+10:15:36", 10.26, 3},
        {"10.5", 10.5, 1},
        {"-10.5", -10.5, 1},
        {".5", 0.5, 1},
        {"1e1", 10.0, 1},
        {"12:30.5", 12.0 + 30.5 / 60.0, 2},
        {"0:0:59.999", 59.999 / 3600.0, 3},
        {"7", 7.0, 1},
    };
    for (const ScanCase& c : cases) {
        // Starting from -1, which is no row's expected value or count, shows that scan really
        // wrote both results and did not merely return 0.
        double v = -1;
        int n = -1;
        ASSERT_EQ(HMS::scan(c.text, v, n), 0) << c.text;
        EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        EXPECT_EQ(n, c.nfields) << c.text;
    }
}

TEST(HMSScan, MalformedTexts) {
    // The rows pin the grammar: minutes and seconds stay below 60, there are at most three fields
    // and none is empty, a sign stands only at the front and touches the number, and a fraction or
    // exponent is refused in a field that another one follows. "inf", "nan" and "0x10" are there
    // because strtod would accept them.
    const char* bad[] = {"",         "   ",   "abc",      "12:60:00", "12:30:60", "12:30:5x",
                         "12::30",   "12:30:", ":12:30",  "1:2:3:4",  "12.5:30",  "--1",
                         "+ 1",      "12:-30", "1e",      "inf",      "nan",      "0x10",
                         "12:30 x",  "12h30m", "1.2.3",   "1e5:30",   "12:30:00 00"};
    for (const char* t : bad) {
        double v = 0;
        int n = 0;
        EXPECT_EQ(HMS::scan(t, v, n), 1) << '"' << t << '"';
    }
    double v;
    int n;
    // A null pointer counts as malformed text. Only the return code is looked at, so v and n need
    // no starting values.
    EXPECT_EQ(HMS::scan(nullptr, v, n), 1);
}

TEST(HMSScan, DecimalsAsStrtodAroundTheExactDivisionLimits) {
    // 15, 16, 19 and 20 digits, mantissas at 2^53 and just above; with and
    // without a sign, alone (the quick path) and with blanks around (the
    // general scan).
    const char* numbers[] = {
        "123456789012345",       "12345.6789012345",      "1234567890123456",
        "0.1234567890123456",    "900719925474099.2",     "900719925474099.3",
        "9.007199254740993",     "1234567890.123456789",  "0.1234567890123456789",
        "1234567890.1234567890", "0.0000000000000000001", "0.00000000000000000001",
        "1.0000000000000000000",
    };
    for (const char* number : numbers) {
        for (const char* sign : {"", "-", "+"}) {
            std::string text = std::string(sign) + number;
            double expected = std::strtod(text.c_str(), nullptr);
            double v = 0;
            int n = 0;
            ASSERT_EQ(HMS::scan(text.c_str(), v, n), 0) << text;
            EXPECT_EQ(n, 1);
            // The bits are compared because scan must return the very double that strtod returns;
            // a neighbour one unit off in the last place is a failure here, where the other scan
            // tests allow 1e-12.
            EXPECT_EQ(memcmp(&v, &expected, sizeof v), 0) << text << ": " << v;
            ASSERT_EQ(HMS::scan((" " + text + " ").c_str(), v, n), 0) << text;
            EXPECT_EQ(memcmp(&v, &expected, sizeof v), 0) << '"' << text << " \"";
        }
    }
}

// ---------------------------------------------------------------- WorldCoords: texts

struct TextCase {
    const char* ra;
    const char* dec;
    // Decides how a plain-number right ascension is read: 1 for degrees, 0 for hours. "10" is 10
    // degrees with 1 and 150 degrees with 0. Declinations are in degrees with both.
    int degFlag;
    double raDeg;
    double decDeg;
};

TEST(WorldCoordsText, GoodPositions) {
    // Declination takes the end values -90 and +90, unlike right ascension, which stops short of a
    // full turn. Blanks around and between fields are allowed: " 12 30 00 " is 12.5 h or 187.5
    // degrees, and " -45 30 " with two fields is -45.5.
    const TextCase cases[] = {
        {"10:00:00", "+20:00:00", 1, 150.0, 20.0},
        {"10:00:00", "+20:00:00", 0, 150.0, 20.0},  // sexagesimal RA is hours either way
        {"10", "20", 1, 10.0, 20.0},
        {"10", "20", 0, 150.0, 20.0},
        {"00:40:00", "20", 0, 10.0, 20.0},
        {"0:0:0", "-00:30:00", 1, 0.0, -0.5},
        {"23:59:59.999", "-90", 1, hms(23, 59, 59.999), -90.0},
        {"359.99999999", "+90:00:00", 1, 359.99999999, 90.0},
        {" 12 30 00 ", " -45 30 ", 1, 187.5, -45.5},
        {"0", "-0", 1, 0.0, 0.0},
    };
    for (const TextCase& c : cases) {
        // The error text outlives a single WorldCoords, so it is cleared before each construction.
        // Otherwise a message left by earlier code would fail the check at the end of the loop
        // that success reports nothing.
        clear_error();
        WorldCoords w(c.ra, c.dec, "J2000", c.degFlag);
        ASSERT_EQ(w.status(), 0) << c.ra << " " << c.dec << ": " << last_error();
        EXPECT_FALSE(w.isNull());
        EXPECT_NEAR(w.ra_deg(), c.raDeg, 1e-10) << c.ra;
        EXPECT_NEAR(w.dec_deg(), c.decDeg, 1e-12) << c.dec;
        EXPECT_STREQ(last_error(), "");
    }
}

struct BadCase {
    const char* ra;
    const char* dec;
    const char* equinox;
    int degFlag;
    const char* message;
};

TEST(WorldCoordsText, BadPositionsReportExactly) {
    // The message repeats the offending text as it was given, unparsed. The limits are tried close
    // by: "24" fails as hours and "360" as degrees, while "-00:00:01" fails because its sign
    // counts although the hours are zero. For declination, "-90:00:01" is one arcsecond too far.
    const BadCase cases[] = {
        {"24:00:00", "0", "J2000", 1, "invalid RA: 24:00:00"},
        {"24", "0", "J2000", 0, "invalid RA: 24"},
        {"360", "0", "J2000", 1, "invalid RA: 360"},
        {"-1", "0", "J2000", 1, "invalid RA: -1"},
        {"-00:00:01", "0", "J2000", 1, "invalid RA: -00:00:01"},
        {"12:60:00", "0", "J2000", 1, "invalid RA: 12:60:00"},
        {"12:30:60", "0", "J2000", 1, "invalid RA: 12:30:60"},
        {"abc", "0", "J2000", 1, "invalid RA: abc"},
        {"", "0", "J2000", 1, "invalid RA: "},
        {"12:30:00:00", "0", "J2000", 1, "invalid RA: 12:30:00:00"},
        {"10", "90.0001", "J2000", 1, "invalid Dec: 90.0001"},
        {"10", "-91", "J2000", 1, "invalid Dec: -91"},
        {"10", "-90:00:01", "J2000", 1, "invalid Dec: -90:00:01"},
        {"10", "45:30:61", "J2000", 1, "invalid Dec: 45:30:61"},
        {"10", "45:61", "J2000", 1, "invalid Dec: 45:61"},
        {"10", "", "J2000", 1, "invalid Dec: "},
        {"10", "20x", "J2000", 1, "invalid Dec: 20x"},
        {"10", "20", "J2x", 1, "invalid equinox: J2x"},
        {"10", "20", "B", 1, "invalid equinox: B"},
        {"10", "20", "foo", 1, "invalid equinox: foo"},
        {"10", "20", "2000.0.0", 1, "invalid equinox: 2000.0.0"},
        {"10", "20", "-2000", 1, "invalid equinox: -2000"},
        {"10", "20", "999", 1, "invalid equinox: 999"},
        {"10", "20", "J3001", 1, "invalid equinox: J3001"},
        {"10", "20", "X2000", 1, "invalid equinox: X2000"},
        // The first fault is the one reported.
        {"abc", "99", "foo", 1, "invalid RA: abc"},
        {"10", "99", "foo", 1, "invalid Dec: 99"},
    };
    for (const BadCase& c : cases) {
        clear_error();
        WorldCoords w(c.ra, c.dec, c.equinox, c.degFlag);
        EXPECT_NE(w.status(), 0) << c.message;
        // A failed construction leaves a null position besides the nonzero status, so code that
        // checks only isNull does not go on with half-read coordinates.
        EXPECT_TRUE(w.isNull()) << c.message;
        EXPECT_STREQ(last_error(), c.message);
    }
    clear_error();
    // A null pointer for the right ascension is reported as a fault, with nothing after the colon,
    // and is not taken for a null position.
    WorldCoords n(nullptr, "0", "J2000", 1);
    EXPECT_EQ(n.status(), 1);
    EXPECT_STREQ(last_error(), "invalid RA: ");
}

// The reader's faults come in the order WorldCoords reports them, and the
// reader itself reports nothing.
TEST(WorldCoordsReader, FaultsInOrderWithoutReporting) {
    using Reader = WorldCoords::Reader;
    struct ReaderCase {
        const char* ra;
        const char* dec;
        const char* equinox;
        // The same case for the constructor that takes a number. "foo" has no numeric counterpart,
        // so those rows use 999.0, which is refused as out of range and yields the same fault
        // code.
        double equinoxNumber;
        int degFlag;
        Reader::Fault fault;
    };
    const ReaderCase cases[] = {
        {"10", "20", "J2000", 2000.0, 1, Reader::NONE},
        {"10:00:00", "-20:30", "B1950", 1950.0, 0, Reader::NONE},
        {"360", "0", "J2000", 2000.0, 1, Reader::BAD_RA},
        {"24", "0", "J2000", 2000.0, 0, Reader::BAD_RA},
        {"abc", "99", "foo", 999.0, 1, Reader::BAD_RA},
        {"10", "99", "foo", 999.0, 1, Reader::BAD_DEC},
        {"10", nullptr, "J2000", 2000.0, 1, Reader::BAD_DEC},
        {"10", "20", "foo", 999.0, 1, Reader::BAD_EQUINOX},
        {"10", "20", "J3001", 3001.0, 1, Reader::BAD_EQUINOX},
    };
    for (const ReaderCase& c : cases) {
        clear_error();
        double h = 0, d = 0;
        // A reader is built from an equinox once and then applied to coordinates. A bad equinox
        // does not fail at construction but surfaces in read, after right ascension and
        // declination have been checked, which is why the "abc" row gives BAD_RA although its
        // equinox is bad as well.
        EXPECT_EQ(Reader(c.equinox).read(c.ra, c.dec, c.degFlag, h, d), c.fault) << c.equinox;
        EXPECT_EQ(Reader(c.equinoxNumber).read(c.ra, c.dec, c.degFlag, h, d), c.fault)
            << c.equinoxNumber;
        EXPECT_STREQ(last_error(), "");
    }
    EXPECT_TRUE(Reader().j2000());
    EXPECT_TRUE(Reader("").j2000());
    // B2000 has the same year as J2000 but is Besselian, so a comparison of years alone would
    // wrongly skip the conversion. An invalid reader must not claim to be J2000 either.
    EXPECT_FALSE(Reader("B2000").j2000());
    EXPECT_FALSE(Reader(999.0).j2000());
    EXPECT_FALSE(Reader(999.0).valid());
}

TEST(WorldCoordsText, NumericEquinoxAndNumbers) {
    clear_error();
    WorldCoords a("10", "20", 5000.0, 1);
    EXPECT_EQ(a.status(), 1);
    // The number is written in its short form, "5000" and not "5000.000000", and the messages for
    // numeric coordinates below follow suit, as "-90.5" does.
    EXPECT_STREQ(last_error(), "invalid equinox: 5000");
    clear_error();
    WorldCoords b(10.0, 20.0, 1950.5);
    EXPECT_EQ(b.status(), 0);
    clear_error();
    WorldCoords c(360.0, 0.0);
    EXPECT_EQ(c.status(), 1);
    EXPECT_STREQ(last_error(), "invalid RA: 360");
    clear_error();
    WorldCoords d(10.0, -90.5);
    EXPECT_EQ(d.status(), 1);
    EXPECT_STREQ(last_error(), "invalid Dec: -90.5");
    clear_error();
    // NaN is an error with status 1, unlike WCS_NULL, which makes a null position with status 0.
    // It needs its own row because NaN compares false with everything, so a test for being below 0
    // or at least 360 would let it through.
    WorldCoords e(std::nan(""), 0.0);
    EXPECT_EQ(e.status(), 1);
    EXPECT_STREQ(last_error(), "invalid RA: nan");
    clear_error();
    WorldCoords f(10.0, 20.0, 0.0);
    EXPECT_EQ(f.status(), 1);
    EXPECT_STREQ(last_error(), "invalid equinox: 0");
}

TEST(WorldCoordsNull, InfinityIsNull) {
    WorldCoords n;
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.status(), 0);
    EXPECT_EQ(n.ra().val(), HMS_NULL);
    // One null coordinate is enough to make the whole position null, whichever it is, and this is
    // no error: the status stays 0.
    WorldCoords a(WCS_NULL, 10.0);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.status(), 0);
    WorldCoords b(10.0, WCS_NULL, 1950.0);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(b.status(), 0);
    WorldCoords c(10.0, 20.0);
    EXPECT_FALSE(c.isNull());
    c.setNull();
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(WorldCoords(HMS(), HMS(1.0, HMS::DEC)).isNull(), 1);
    // The buffers start with text so that the empty strings below prove print wrote to them.
    // Printing a null position succeeds and gives empty texts.
    char ra[32] = "x", dec[32] = "y";
    EXPECT_EQ(n.print(ra, dec, "J2000", 1), 0);
    EXPECT_STREQ(ra, "");
    EXPECT_STREQ(dec, "");
    std::ostringstream os;
    n.print(os, 2000.0);
    EXPECT_EQ(os.str(), "");
    // Here c has been set to null above, so both ends are null, and the distance comes back as the
    // null marker and not as 0.
    EXPECT_EQ(n.dist(c), WCS_NULL);
}

TEST(WorldCoordsHMS, FromHMSValues) {
    WorldCoords w(HMS(10.0, HMS::RA), HMS(-0.5, HMS::DEC));
    EXPECT_EQ(w.status(), 0);
    EXPECT_DOUBLE_EQ(w.ra_deg(), 150.0);
    EXPECT_DOUBLE_EQ(w.dec_deg(), -0.5);
    EXPECT_EQ(w.ra().hours(), 10);
    EXPECT_EQ(w.dec().sign(), '-');
    EXPECT_EQ(w.dec().min(), 30);
    clear_error();
    // An HMS accepts 24.5 hours by itself; the range is checked only when it becomes part of a
    // position.
    WorldCoords bad(HMS(24.5, HMS::RA), HMS(0.0, HMS::DEC));
    EXPECT_EQ(bad.status(), 1);
    EXPECT_STREQ(last_error(), "invalid RA: 00:30:00.000");  // printed as an RA, wrapped
    clear_error();
    WorldCoords bad2(HMS(1.0, HMS::RA), HMS(-91.0, HMS::DEC));
    EXPECT_STREQ(last_error(), "invalid Dec: -91:00:00.00");
}

// J2000 HMS values are kept as given: the same position as one set from
// their values, -0 made +0 as set makes it.
TEST(WorldCoordsHMS, KeptValuesMatchTheSetOnes) {
    // Zero appears with both signs because -0.0 equals 0.0 in comparisons but could print or split
    // with a minus. The last value lies just under 24 h, where it prints as 0h but must still be
    // accepted.
    const double ras[] = {0.0, -0.0, 1e-12, 0.5, 10.0, 12.345678901234, 23.999999999, 23.9999999999999};
    const double decs[] = {0.0, -0.0, -1e-12, -0.5, 20.0, -45.678901234567, 89.9999999, -90.0, 90.0};
    for (double h : ras) {
        for (double d : decs) {
            // The reference is set from the same values, read back from texts
            // that hold them exactly (hours: degrees flag 0).
            WorldCoords kept(HMS(h, HMS::PLAIN), HMS(d, HMS::PLAIN), 2000.0);
            char raText[64], decText[64];
            // Seventeen significant digits are enough to bring back the same double, so the text
            // route starts from exactly the same value as the HMS route.
            snprintf(raText, sizeof raText, "%.17g", h);
            snprintf(decText, sizeof decText, "%.17g", d);
            WorldCoords reference(raText, decText, 2000.0, 0);
            SCOPED_TRACE(fmt(h) + " " + fmt(d));
            ASSERT_EQ(kept.status(), 0);
            ASSERT_EQ(reference.status(), 0);
            const HMS* pairs[2][2] = {{&kept.ra(), &reference.ra()}, {&kept.dec(), &reference.dec()}};
            for (auto& pair : pairs) {
                EXPECT_EQ(pair[0]->val(), pair[1]->val());
                // The equality just above cannot tell -0 from +0, so the sign bits are compared
                // separately.
                EXPECT_EQ(std::signbit(pair[0]->val()), std::signbit(pair[1]->val()));
                EXPECT_EQ(pair[0]->hours(), pair[1]->hours());
                EXPECT_EQ(pair[0]->min(), pair[1]->min());
                EXPECT_EQ(pair[0]->sec(), pair[1]->sec());
                EXPECT_EQ(pair[0]->sign(), pair[1]->sign());
                // The kept values came in with PLAIN style, yet the position must hold them in the
                // styles that the text route sets; otherwise streaming ra() or dec() would depend
                // on how the position was built.
                EXPECT_EQ(pair[0]->style(), pair[1]->style());
            }
            char ra1[32], dec1[32], ra2[32], dec2[32];
            ASSERT_EQ(kept.print(ra1, dec1, 2000.0, 0), 0);
            ASSERT_EQ(reference.print(ra2, dec2, 2000.0, 0), 0);
            EXPECT_STREQ(ra1, ra2);
            EXPECT_STREQ(dec1, dec2);
        }
    }
}

// ---------------------------------------------------------------- printing

TEST(WorldCoordsPrint, SexagesimalAndDecimal) {
    WorldCoords w(10.0, 20.0);
    char ra[32], dec[32];
    ASSERT_EQ(w.print(ra, dec, 2000.0, 1), 0);
    EXPECT_STREQ(ra, "00:40:00.000");
    EXPECT_STREQ(dec, "+20:00:00.00");
    ASSERT_EQ(w.print(ra, dec, "J2000", 0), 0);
    EXPECT_STREQ(ra, "10.000000");
    EXPECT_STREQ(dec, "20.000000");
    // 59.9999 s rounds up to 60.000 and carries all the way to 24 h, which is written as 0h. The
    // stored value is unchanged, as only the text wraps.
    WorldCoords s("23:59:59.9999", "-00:30:00", "J2000", 1);
    ASSERT_EQ(s.status(), 0);
    ASSERT_EQ(s.print(ra, dec), 0);
    EXPECT_STREQ(ra, "00:00:00.000");
    EXPECT_STREQ(dec, "-00:30:00.00");
    WorldCoords t("359.99999999", "-0.5", "J2000", 1);
    ASSERT_EQ(t.print(ra, dec, "2000", 1), 0);
    EXPECT_STREQ(ra, "00:00:00.000");
    ASSERT_EQ(t.print(ra, dec, "2000", 0), 0);
    EXPECT_STREQ(ra, "360.000000");  // decimal: six decimals, no carry rule
    EXPECT_STREQ(dec, "-0.500000");
    // A declination of -1e-9 rounds to zero in both forms and must lose its minus. A bare "%.6f"
    // would give "-0.000000".
    WorldCoords z(1.0, -1e-9);
    ASSERT_EQ(z.print(ra, dec, "J2000", 0), 0);
    EXPECT_STREQ(dec, "0.000000");
    ASSERT_EQ(z.print(ra, dec, "J2000", 1), 0);
    EXPECT_STREQ(dec, "+00:00:00.00");

    std::ostringstream os;
    EXPECT_EQ(w.print(os, "J2000"), 0);
    EXPECT_EQ(os.str(), "00:40:00.000 +20:00:00.00");
    std::ostringstream os2;
    os2 << w << '|' << w.ra() << '|' << w.dec();
    EXPECT_EQ(os2.str(), "00:40:00.000 +20:00:00.00|00:40:00.000|+20:00:00.00");

    clear_error();
    EXPECT_EQ(w.print(ra, dec, "B19x0", 1), 1);
    EXPECT_STREQ(last_error(), "invalid equinox: B19x0");
    // The buffer still held the previous position's text. On a bad equinox it is emptied, so a
    // caller that ignores the return value shows nothing instead of stale coordinates.
    EXPECT_STREQ(ra, "");
    std::ostringstream os3;
    EXPECT_EQ(w.print(os3, 12.0), 1);
    EXPECT_EQ(os3.str(), "");
    EXPECT_STREQ(last_error(), "invalid equinox: 12");
}

// Printing in J2000 writes the values held; the same texts as the decimal
// degrees of get give, over a table of positions.
TEST(WorldCoordsPrint, J2000AsTheDegreesOfGet) {
    const double ras[] = {0.0, 1e-9, 0.004166666, 10.0, 150.123456, 180.0, 359.9999999, 359.99999999};
    const double decs[] = {-90.0, -45.5, -1e-9, 0.0, 12.3456789, 89.99999999, 90.0};
    for (double r : ras) {
        for (double d : decs) {
            WorldCoords w(r, d);
            ASSERT_EQ(w.status(), 0);
            double ra = 0, dec = 0;
            ASSERT_EQ(w.get(ra, dec, 2000.0), 0);
            char buf[64], ra1[32], dec1[32];
            ASSERT_EQ(w.print(ra1, dec1, 2000.0, 1), 0);
            // get returns right ascension in degrees, so the value has gone from hours to degrees
            // and is divided by 15 again here. The extra rounding must not show in the text, not
            // even for 359.99999999 where it wraps to 0h. One buffer serves both lines since each
            // comparison ends before the next print.
            EXPECT_STREQ(ra1, HMS(ra / 15.0, HMS::RA).print(buf, sizeof buf)) << r << " " << d;
            EXPECT_STREQ(dec1, HMS(dec, HMS::DEC).print(buf, sizeof buf)) << r << " " << d;
        }
    }
}

TEST(WorldCoordsPrint, RoundTripAtPrintedPrecision) {
    // Printed, read back in the same equinox, and compared there: within
    // half a unit of the last printed digit (0.5 ms of time in RA, 5 mas in
    // Dec; 0.5e-6 degrees in decimal form), plus the conversion's own noise
    // (0.1 mas). In J2000 the text printed again is the same text.
    const char* equinoxes[] = {"J2000", "B1950", "J1975", "B1900", "J2050", "1983"};
    const double noise = 0.1;  // mas
    int n = 0;
    for (const char* eq : equinoxes) {
        const bool j2000 = std::string(eq) == "J2000";
        for (double ra = 0.0; ra < 360.0; ra += 37.3) {
            for (double dec = -89.5; dec <= 89.5; dec += 17.9) {
                WorldCoords w(ra, dec, 2000.0);
                double r0, d0;
                // The reference is the position in the same equinox that is printed, so the
                // rounding of the text is measured in the coordinates where it happened.
                ASSERT_EQ(w.get(r0, d0, eq), 0);
                const double cosd = std::cos(d0 * D2R);
                for (int hmsFlag = 1; hmsFlag >= 0; --hmsFlag) {
                    char r1[32], d1[32], r2[32], d2[32];
                    ASSERT_EQ(w.print(r1, d1, eq, hmsFlag), 0);
                    // The flag of the reader is the reverse of the printing flag: decimal output
                    // is in degrees and needs 1, while sexagesimal right ascension is hours with
                    // either value.
                    WorldCoords back(r1, d1, eq, hmsFlag ? 0 : 1);
                    ASSERT_EQ(back.status(), 0) << r1 << " " << d1 << " " << eq;
                    double r, d;
                    ASSERT_EQ(back.get(r, d, eq), 0);
                    // Half a unit is 0.0005 s x 15 x 1000 = 7.5 mas in sexagesimal right
                    // ascension, and half of 1e-6 degrees, which is 1.8 mas, in decimal form.
                    double halfRa = hmsFlag ? 0.0005 * 15.0 * 1000.0 : 0.5e-6 * 3600e3;  // mas of RA
                    double halfDec = hmsFlag ? 5.0 : 0.5e-6 * 3600e3;
                    // The difference is folded because a right ascension just below 360 degrees
                    // can be printed as 0h. Unfolded, the two would seem a full turn apart.
                    double dra = std::fabs(anpm((r - r0) * D2R)) / MAS;
                    // The rounding of the text is an error in the coordinate, so it shrinks on the
                    // sky with cos(dec) on both sides. The conversion noise is already an angle on
                    // the sky and is therefore added unscaled.
                    EXPECT_LE(dra * cosd, halfRa * cosd + noise) << r1 << " " << eq;
                    EXPECT_LE(std::fabs(d - d0) * 3600e3, halfDec + noise) << d1 << " " << eq;
                    if (j2000) {
                        ASSERT_EQ(back.print(r2, d2, eq, hmsFlag), 0);
                        EXPECT_STREQ(r1, r2);
                        EXPECT_STREQ(d1, d2);
                    }
                }
                ++n;
            }
        }
    }
    // Guards against loops that silently do nothing: 6 equinoxes, 10 right ascensions and at least
    // 10 declinations make 600 positions or more.
    EXPECT_GT(n, 300);
}

// ---------------------------------------------------------------- equinoxes

struct EquinoxCase {
    const char* text;
    double year;
    bool besselian;
};

TEST(WorldCoordsEquinox, Rules) {
    // A letter, in either case, settles the kind of equinox. A bare number is Besselian below 1984
    // and Julian from 1984 on, so 1983.9 and 1984 lie on the two sides of the change. A letter
    // overrides the year: J1950 is Julian and B2000 Besselian.
    const EquinoxCase cases[] = {
        {"J2000", 2000.0, false}, {"J2000.0", 2000.0, false}, {"2000", 2000.0, false},
        {"2000.0", 2000.0, false}, {" J2000 ", 2000.0, false}, {"j2000", 2000.0, false},
        {"B1950", 1950.0, true},   {"b1950.0", 1950.0, true},  {"1950", 1950.0, true},
        {"1983.9", 1983.9, true},  {"1984", 1984.0, false},    {"B2000", 2000.0, true},
        {"J1950", 1950.0, false},  {"", 2000.0, false},        {"B1900", 1900.0, true},
    };
    for (const EquinoxCase& c : cases) {
        Equinox eq;
        ASSERT_EQ(coords::parseEquinox(c.text, eq), 0) << c.text;
        EXPECT_DOUBLE_EQ(eq.year, c.year) << c.text;
        EXPECT_EQ(eq.besselian, c.besselian) << c.text;
    }
    Equinox eq;
    // A missing equinox text means J2000 and is not an error, so callers may leave the argument
    // null.
    ASSERT_EQ(coords::parseEquinox(nullptr, eq), 0);
    EXPECT_EQ(eq.year, 2000.0);
    EXPECT_FALSE(eq.besselian);
    ASSERT_EQ(coords::equinoxFromNumber(1950.0, eq), 0);
    EXPECT_TRUE(eq.besselian);
    ASSERT_EQ(coords::equinoxFromNumber(2000.0, eq), 0);
    EXPECT_FALSE(eq.besselian);
}

TEST(WorldCoordsEquinox, J2000Spellings) {
    WorldCoords a("10:20:30.5", "-05:06:07.8", "J2000", 0);
    WorldCoords b("10:20:30.5", "-05:06:07.8", "2000", 0);
    WorldCoords c("10:20:30.5", "-05:06:07.8", 2000.0, 0);
    WorldCoords d("10:20:30.5", "-05:06:07.8", "J2000.0", 0);
    WorldCoords e("10:20:30.5", "-05:06:07.8", nullptr, 0);
    for (const WorldCoords* w : {&b, &c, &d, &e}) {
        // The comparison is exact: the spellings of J2000 must give identical doubles, with no
        // trace of a conversion applied to some of them and not to others.
        EXPECT_EQ(w->ra_deg(), a.ra_deg());
        EXPECT_EQ(w->dec_deg(), a.dec_deg());
    }
    // 1950 as a plain number is Besselian: the same as "B1950", not "J1950".
    WorldCoords f("10", "20", "1950", 1), g("10", "20", "B1950", 1), h("10", "20", "J1950", 1);
    EXPECT_EQ(f.ra_deg(), g.ra_deg());
    EXPECT_EQ(f.dec_deg(), g.dec_deg());
    // B1950 and J1950 name different frames, so the same numbers must land at least a tenth of an
    // arcsecond apart. Were the letter ignored, this separation would be 0.
    EXPECT_GT(sepMas(f.ra_deg(), f.dec_deg(), h.ra_deg(), h.dec_deg()), 100.0);
}

// There and back, for every kind of equinox, to far better than 1 mas.
TEST(WorldCoordsEquinox, ConversionRoundTrips) {
    const char* equinoxes[] = {"B1950", "B1900", "B1875.5", "J1975", "J2050", "J1950", "1983.5", "B2000"};
    std::vector<std::pair<double, double>> points;
    for (double ra = 0.0; ra < 360.0; ra += 29.7)
        for (double dec = -88.0; dec <= 88.0; dec += 22.0) points.push_back({ra, dec});
    // Close to the poles a tiny shift on the sky is a large change in right ascension, and just
    // below 360 degrees the result may come back near 0. Both would look like big errors if
    // coordinates were compared one by one, so separations are used.
    points.push_back({0.0, 89.999});
    points.push_back({180.0, -89.999});
    points.push_back({359.9999999, 0.0});
    for (const char* eq : equinoxes) {
        double worst = 0.0;
        for (auto& p : points) {
            // From the equinox to J2000 and back.
            WorldCoords w(p.first, p.second, 2000.0);
            WorldCoords in(fmt(p.first).c_str(), fmt(p.second).c_str(), eq, 1);
            ASSERT_EQ(in.status(), 0) << last_error();
            double r, d;
            ASSERT_EQ(in.get(r, d, eq), 0);
            double s1 = sepMas(r, d, p.first, p.second);
            // From J2000 to the equinox and back.
            ASSERT_EQ(w.get(r, d, eq), 0);
            WorldCoords back2(fmt(r).c_str(), fmt(d).c_str(), eq, 1);
            ASSERT_EQ(back2.status(), 0) << last_error();
            double s2 = sepMas(back2.ra_deg(), back2.dec_deg(), p.first, p.second);
            worst = std::max(worst, std::max(s1, s2));
        }
        // ERFA's FK4/FK5 pair agrees there and back to a few tens of
        // microarcseconds; the Julian precession to far less.
        EXPECT_LT(worst, 0.1) << eq;
        // Only the spellings with a J are held to the tighter limit. "1983.5" is a bare number
        // below 1984 and so goes through the FK4 conversion, like the B ones.
        if (eq[0] == 'J') {
            EXPECT_LT(worst, 0.001) << eq;
        }
    }
}

// ---------------------------------------------------------------- FK4 <-> FK5

// Published values for ERFA's zero-FK5-proper-motion pair, from the ERFA /
// SOFA test suite (t_erfa_c.c, t_fk45z and t_fk54z), through the helpers
// that WorldCoords uses.
TEST(WorldCoordsFK4, ErfaTestSuiteValues) {
    double r2000, d2000;
    // Angles are in radians and the third argument is the epoch as a Besselian year. It matters
    // because a star at rest in FK5 drifts slowly in FK4, so its FK4 place depends on the date.
    coords::fk4ToFk5(0.01602284975382960982, -0.1164347929099906024, 1954.677617625256806, r2000, d2000);
    EXPECT_NEAR(r2000, 0.02719295911606862303, 1e-15);
    EXPECT_NEAR(d2000, -0.1115766001565926892, 1e-13);
    double r1950, d1950;
    coords::fk5ToFk4(0.02719026625066316119, -0.1115815170738754813, 1954.677308160316374, r1950, d1950);
    EXPECT_NEAR(r1950, 0.01602015588390065476, 1e-14);
    EXPECT_NEAR(d1950, -0.1164397101110765346, 1e-13);
}

// Published B1950 and J2000 positions of radio sources, from the NRAO VLA
// Calibrator Manual (J2000 from the VLBI frame, B1950 derived from them for
// the epoch 1979.9). Each agrees to 1 mas in each coordinate both ways.
TEST(WorldCoordsFK4, VlaCalibratorPositions) {
    struct Source {
        const char* name;
        double ra2000, dec2000, ra1950, dec1950;
    };
    const Source sources[] = {
        {"3C 48 (0137+331)", hms(1, 37, 41.299431), dms(1, 33, 9, 35.132990), hms(1, 34, 49.826400),
         dms(1, 32, 54, 20.259000)},
        {"3C 273 (1229+020)", hms(12, 29, 6.699729), dms(1, 2, 3, 8.598280), hms(12, 26, 33.245800),
         dms(1, 2, 19, 43.306000)},
        {"3C 286 (1331+305)", hms(13, 31, 8.288060), dms(1, 30, 30, 32.959400), hms(13, 28, 49.657700),
         dms(1, 30, 45, 58.640000)},
    };
    // The epoch at which the listed B1950 places hold. Using 1950 instead would shift the FK4 side
    // by the drift of fixed sources over some thirty years.
    const double epoch = 1979.9;
    for (const Source& s : sources) {
        double r, d;
        coords::fk4ToFk5(s.ra1950 * D2R, s.dec1950 * D2R, epoch, r, d);
        // The right ascension difference is folded, in case the two values lie on either side of
        // 0h, and multiplied by cos(d) to be an angle on the sky. Declination needs neither.
        EXPECT_LT(std::fabs(anpm(r - s.ra2000 * D2R)) * std::cos(d) / MAS, 1.0) << s.name;
        EXPECT_LT(std::fabs(d - s.dec2000 * D2R) / MAS, 1.0) << s.name;
        coords::fk5ToFk4(s.ra2000 * D2R, s.dec2000 * D2R, epoch, r, d);
        EXPECT_LT(std::fabs(anpm(r - s.ra1950 * D2R)) * std::cos(d) / MAS, 1.0) << s.name;
        EXPECT_LT(std::fabs(d - s.dec1950 * D2R) / MAS, 1.0) << s.name;
    }
}

// WorldCoords treats B1950 as FK4 at epoch B1950.0 with zero proper motion in
// FK5. ERFA's rigorous 6-space transformation (eraFk524 with zero FK5 proper
// motion) gives the same B1950 place: the FK4 proper motion it produces is
// what keeps the star fixed in FK5.
TEST(WorldCoordsFK4, AgreesWithRigorousFk524) {
    const double stars[][2] = {{10.0, 20.0}, {150.0, -60.0}, {359.5, 85.0}, {270.0, -29.0}, {45.0, 0.0}};
    for (auto& s : stars) {
        double r1950, d1950, dr, dd, p, v;
        // The four zeros are proper motions, parallax and radial velocity in FK5. The returned FK4
        // motions dr and dd are not zero in general, but only the place is compared, since
        // WorldCoords carries no motion.
        eraFk524(s[0] * D2R, s[1] * D2R, 0.0, 0.0, 0.0, 0.0, &r1950, &d1950, &dr, &dd, &p, &v);
        WorldCoords w(r1950 * R2D, d1950 * R2D, 1950.0);
        ASSERT_EQ(w.status(), 0);
        EXPECT_LT(sepMas(w.ra_deg(), w.dec_deg(), s[0], s[1]), 1.0);
        double r, d;
        ASSERT_EQ(WorldCoords(s[0], s[1]).get(r, d, "B1950"), 0);
        EXPECT_LT(sepMas(r, d, anp(r1950) * R2D, d1950 * R2D), 1.0);
    }
}

// The E-terms of aberration at B1950 are the vector that ERFA's FK4/FK5
// routines use.
TEST(WorldCoordsFK4, ETermsAtB1950) {
    double e[3];
    coords::eterms(1950.0, e);
    // The tolerance 1e-11 is one unit of the last digit given for the components.
    EXPECT_NEAR(e[0], -1.62557e-6, 1e-11);
    EXPECT_NEAR(e[1], -0.31919e-6, 1e-11);
    EXPECT_NEAR(e[2], -0.13843e-6, 1e-11);
}

// Newcomb precession in FK4 between B1900 and B1950 agrees with Meeus's
// FK4 formulas (Astronomical Algorithms, 2nd ed., ch. 21: zeta, z, theta
// with T0 and t in tropical centuries from 1900.0) to within a few mas; the
// remaining difference is the E-terms, which the rigorous form handles.
TEST(WorldCoordsFK4, NewcombPrecessionMatchesMeeus) {
    auto meeus = [](double ra, double dec, double from, double to, double& ro, double& dout) {
        // T0 is the start and t the length of the interval, both in centuries. From 1900 to 1950
        // they are 0 and 0.5, so zeta is 1152.125 + 0.0755 + 0.00225 = 1152.203 arcseconds and
        // theta about 1002.229.
        double T0 = (from - 1900.0) / 100.0, t = (to - from) / 100.0;
        double as = PI / (180.0 * 3600.0);
        double zeta = ((2304.250 + 1.396 * T0) * t + 0.302 * t * t + 0.018 * t * t * t) * as;
        double z = zeta + 0.791 * t * t * as;
        double theta = ((2004.682 - 0.853 * T0) * t - 0.426 * t * t - 0.042 * t * t * t) * as;
        // A, B and C are the rectangular components of the star's direction after the rotation.
        // atan2 of the first two finds the right quadrant, which a plain arc tangent of A/B would
        // lose.
        double A = std::cos(dec) * std::sin(ra + zeta);
        double B = std::cos(theta) * std::cos(dec) * std::cos(ra + zeta) - std::sin(theta) * std::sin(dec);
        double C = std::sin(theta) * std::cos(dec) * std::cos(ra + zeta) + std::cos(theta) * std::sin(dec);
        ro = anp(std::atan2(A, B) + z);
        dout = std::asin(C);
    };
    const double stars[][2] = {{10.0, 20.0}, {150.0, -60.0}, {200.0, 70.0}, {300.0, -10.0}};
    for (auto& s : stars) {
        double r = s[0] * D2R, d = s[1] * D2R, rm, dm;
        // precessFk4 overwrites r and d with the new place, so the formula on the next line and
        // the size check below start again from the degrees in the table.
        coords::precessFk4(r, d, 1900.0, 1950.0);
        meeus(s[0] * D2R, s[1] * D2R, 1900.0, 1950.0, rm, dm);
        EXPECT_LT(seps(r, d, rm, dm) / MAS, 10.0) << s[0] << " " << s[1];
        // And the precession itself is large: about 50"/yr in longitude.
        EXPECT_GT(seps(r, d, s[0] * D2R, s[1] * D2R) / MAS, 100000.0);
    }
}

TEST(WorldCoordsFK4, OtherBesselianGoThroughB1950) {
    // B1900 -> J2000 equals: precess in FK4 to B1950, then B1950 -> J2000.
    double r = 120.0 * D2R, d = 35.0 * D2R;
    coords::precessFk4(r, d, 1900.0, 1950.0);
    WorldCoords viaB1950(r * R2D, d * R2D, 1950.0);
    WorldCoords direct(120.0, 35.0, 1900.0);
    // Both routes must agree to a microarcsecond, which leaves room only for the rounding of the
    // degree and radian conversions. A direct B1900 path that skipped the FK4 step would be off by
    // far more.
    EXPECT_LT(sepMas(viaB1950.ra_deg(), viaB1950.dec_deg(), direct.ra_deg(), direct.dec_deg()), 0.001);
    // FK4 B1900 and FK5 J1900 are different systems but close: within 2".
    WorldCoords j1900("120", "35", "J1900", 1);
    EXPECT_LT(sepMas(j1900.ra_deg(), j1900.dec_deg(), direct.ra_deg(), direct.dec_deg()), 2000.0);
}

// ---------------------------------------------------------------- Julian precession

// Meeus, Astronomical Algorithms, Example 21.b: theta Persei, J2000
// 2h44m11.986s +49d13'42.48", proper motion +0.03425 s/yr and -0.0895"/yr,
// to the mean equinox and epoch of 2028 Nov 13.19 TD (JD 2462088.69):
// 2h46m11.331s +49d20'54.54" (IAU 1976 precession).
TEST(WorldCoordsPrecession, MeeusExample21b) {
    // Julian years since J2000: 10543.69 days / 365.25 = 28.867.
    double years = (2462088.69 - 2451545.0) / 365.25;
    // Precession turns the frame but does not move the star, so the proper motion is added
    // beforehand: 11.986 + 0.03425 x 28.867 = 12.975 s, and for the declination 42.48 - 2.584 =
    // 39.896 arcseconds.
    double ra = hms(2, 44, 11.986 + 0.03425 * years);
    double dec = dms(1, 49, 13, 42.48 - 0.0895 * years);
    WorldCoords w(ra, dec, 2000.0);
    char r[32], d[32], eq[32];
    // Six decimals of a year are ample: at about 50 arcseconds a year, one unit of the last
    // decimal shifts the place by 0.00005 arcseconds, well below the printed 0.01.
    snprintf(eq, sizeof eq, "J%.6f", 2000.0 + years);
    ASSERT_EQ(w.print(r, d, eq, 1), 0);
    EXPECT_STREQ(r, "02:46:11.331");
    EXPECT_STREQ(d, "+49:20:54.54");
    double rd, dd;
    ASSERT_EQ(w.get(rd, dd, 2000.0 + years), 0);
    // The published place is itself rounded to 0.001 s and 0.01 arcseconds, up to about 5 mas in
    // each direction on the sky, so the limit cannot be much tighter than 10 mas.
    EXPECT_LT(sepMas(rd, dd, hms(2, 46, 11.331), dms(1, 49, 20, 54.54)), 10.0);
}

// J2000 -> J1975 and J2050 against the rigorous formulas with the IAU 1976
// (Lieske 1977) angles zeta, z, theta from J2000, as printed in Meeus ch. 21.
TEST(WorldCoordsPrecession, J1975AndJ2050) {
    // T counts Julian centuries from J2000 and is negative for earlier equinoxes: -0.25 for J1975
    // and 0.5 for J2050. The start is fixed at J2000, which is why there is no second time
    // argument as in the Newcomb form.
    auto lieske = [](double ra, double dec, double T, double& ro, double& dout) {
        double as = PI / (180.0 * 3600.0);
        double zeta = (2306.2181 * T + 0.30188 * T * T + 0.017998 * T * T * T) * as;
        double z = (2306.2181 * T + 1.09468 * T * T + 0.018203 * T * T * T) * as;
        double theta = (2004.3109 * T - 0.42665 * T * T - 0.041833 * T * T * T) * as;
        double A = std::cos(dec) * std::sin(ra + zeta);
        double B = std::cos(theta) * std::cos(dec) * std::cos(ra + zeta) - std::sin(theta) * std::sin(dec);
        double C = std::sin(theta) * std::cos(dec) * std::cos(ra + zeta) + std::cos(theta) * std::sin(dec);
        ro = anp(std::atan2(A, B) + z);
        dout = std::asin(C);
    };
    const double stars[][2] = {{0.0, 0.0}, {10.0, 20.0}, {150.0, -60.0}, {266.4, -29.0}, {41.05, 49.23}};
    const struct {
        const char* text;
        // "2050" without a letter must give the same result as "J2050", since bare years from 1984
        // on are Julian.
        double T;
    } targets[] = {{"J1975", -0.25}, {"J2050", 0.5}, {"2050", 0.5}};
    for (auto& s : stars) {
        WorldCoords w(s[0], s[1]);
        for (auto& t : targets) {
            double r, d, rl, dl;
            ASSERT_EQ(w.get(r, d, t.text), 0);
            lieske(s[0] * D2R, s[1] * D2R, t.T, rl, dl);
            EXPECT_LT(sepMas(r, d, rl * R2D, dl * R2D), 0.1) << t.text << " " << s[0];
            // And back: a position given in that equinox.
            WorldCoords in(fmt(rl * R2D).c_str(), fmt(dl * R2D).c_str(), t.text, 1);
            EXPECT_LT(sepMas(in.ra_deg(), in.dec_deg(), s[0], s[1]), 0.1);
        }
    }
    // The size of it: the J2000 equinox point, seen in the frame of J2050,
    // has moved along the ecliptic by the general precession, 50.29"/yr.
    double r, d;
    ASSERT_EQ(WorldCoords(0.0, 0.0).get(r, d, "J2050"), 0);
    EXPECT_NEAR(sepMas(r, d, 0.0, 0.0) / 1000.0, 50.29 * 50.0, 30.0);
}

// ---------------------------------------------------------------- separations

TEST(WorldCoordsDist, KnownPairs) {
    struct Pair {
        // Separation in arcminutes, and the direction from the first point to the second in
        // degrees, counted from north through east.
        double ra1, dec1, ra2, dec2, arcmin, angle;
    };
    // At a pole north has no direction of its own, so the angle follows from the right ascension
    // given for the pole: from (0, 90) a target at 0 degrees lies at 180 and one at 90 degrees
    // lies at 90. The rows with 10800 arcminutes are points half a circle apart, where the
    // expected angles only fix which of the many great circles is reported.
    const Pair pairs[] = {
        {10.0, 20.0, 10.0, 20.0, 0.0, 0.0},     // equal points
        {0.0, 0.0, 0.0, 1.0, 60.0, 0.0},        // due north
        {0.0, 0.0, 1.0, 0.0, 60.0, 90.0},       // due east
        {0.0, 0.0, 0.0, -1.0, 60.0, 180.0},     // due south
        {0.5, 0.0, 359.5, 0.0, 60.0, 270.0},    // west, across RA 0
        {359.5, 0.0, 0.5, 0.0, 60.0, 90.0},     // east, across RA 0
        {0.0, 90.0, 0.0, 89.0, 60.0, 180.0},    // from the north pole
        {0.0, 90.0, 90.0, 89.0, 60.0, 90.0},
        {0.0, -90.0, 0.0, -89.0, 60.0, 0.0},    // from the south pole
        {0.0, 90.0, 0.0, -90.0, 10800.0, 180.0},  // pole to pole
        {0.0, 0.0, 180.0, 0.0, 10800.0, 90.0},
        {0.0, 89.0, 180.0, 89.0, 120.0, 0.0},   // over the pole
    };
    for (const Pair& p : pairs) {
        WorldCoords a(p.ra1, p.dec1), b(p.ra2, p.dec2);
        // Starts outside the range 0 to 360, so an angle that dist left unset would fail the
        // checks below.
        double angle = -1;
        double d = a.dist(b, angle);
        EXPECT_NEAR(d, p.arcmin, 1e-9) << p.ra1 << "," << p.dec1 << " " << p.ra2 << "," << p.dec2;
        EXPECT_NEAR(a.dist(b), d, 1e-12);
        EXPECT_GE(angle, 0.0);
        // The upper end is excluded: due north has to come out as 0 and not as 360.
        EXPECT_LT(angle, 360.0);
        EXPECT_NEAR(angle, p.angle, 1e-7) << p.ra1 << "," << p.dec1 << " " << p.ra2 << "," << p.dec2;
    }
}

TEST(WorldCoordsDist, AgainstSphericalFormulas) {
    const double pts[][4] = {{10, 20, 30, 40}, {200, -45, 190, -50}, {359, 10, 2, -10}, {80, 60, 260, 60}};
    for (auto& p : pts) {
        double a1 = p[0] * D2R, d1 = p[1] * D2R, a2 = p[2] * D2R, d2 = p[3] * D2R;
        double hav = std::sin((d2 - d1) / 2) * std::sin((d2 - d1) / 2) +
                     std::cos(d1) * std::cos(d2) * std::sin((a2 - a1) / 2) * std::sin((a2 - a1) / 2);
        double sep = 2 * std::asin(std::sqrt(hav)) * R2D * 60.0;
        // The two arguments are the components of the direction towards east and north. Only the
        // sine and cosine of a2 - a1 are used, so the pair at 359 and 2 degrees needs no folding
        // although its difference is -357.
        double pa = std::atan2(std::sin(a2 - a1) * std::cos(d2),
                               std::cos(d1) * std::sin(d2) - std::sin(d1) * std::cos(d2) * std::cos(a2 - a1)) *
                    R2D;
        if (pa < 0) pa += 360.0;
        double angle;
        EXPECT_NEAR(WorldCoords(p[0], p[1]).dist(WorldCoords(p[2], p[3]), angle), sep, 1e-8);
        EXPECT_NEAR(angle, pa, 1e-8);
    }
}

// ---------------------------------------------------------------- centre of a box

TEST(WorldCoordsCenter, Boxes) {
    double radius, width, height;
    WorldCoords c = WorldCoords::center(WorldCoords(10.0, 20.0), WorldCoords(12.0, 22.0), radius, width, height);
    ASSERT_EQ(c.status(), 0);
    EXPECT_NEAR(c.ra_deg(), 11.0, 1e-12);
    EXPECT_NEAR(c.dec_deg(), 21.0, 1e-12);
    // The width is taken at the declination of the centre: 2 degrees of right ascension are 120
    // arcminutes on the equator and 120 x cos(21) = 112.03 here.
    EXPECT_NEAR(width, 120.0 * std::cos(21.0 * D2R), 1e-9);
    EXPECT_NEAR(height, 120.0, 1e-9);
    // The farthest corner is on the declination nearer the equator.
    double far = c.dist(WorldCoords(10.0, 20.0));
    EXPECT_NEAR(radius, far, 1e-9);
    EXPECT_GT(far, c.dist(WorldCoords(10.0, 22.0)));
    EXPECT_GT(radius, std::hypot(width, height) / 2.0 - 0.5);

    // Across 0h, in either order.
    c = WorldCoords::center(WorldCoords(359.0, -1.0), WorldCoords(1.0, 1.0), radius, width, height);
    // Folding to the range around 0 accepts a centre that came out a rounding error below 360,
    // which compared directly with 0 would look like a full turn off.
    EXPECT_NEAR(std::fmod(c.ra_deg() + 180.0, 360.0) - 180.0, 0.0, 1e-12);
    EXPECT_NEAR(c.dec_deg(), 0.0, 1e-12);
    EXPECT_NEAR(width, 120.0, 1e-9);
    EXPECT_NEAR(height, 120.0, 1e-9);
    EXPECT_NEAR(radius, WorldCoords(0.0, 0.0).dist(WorldCoords(1.0, 1.0)), 1e-9);
    c = WorldCoords::center(WorldCoords(1.0, 1.0), WorldCoords(359.0, -1.0), radius, width, height);
    EXPECT_NEAR(std::fmod(c.ra_deg() + 180.0, 360.0) - 180.0, 0.0, 1e-12);
    EXPECT_NEAR(width, 120.0, 1e-9);
    // The short way round is taken: from 358 to 0.5 is 2.5 degrees or 150 arcminutes, with the
    // centre at 358 + 1.25 = 359.25 degrees, which is 23.95 h or 23:57:00. A plain average of the
    // two would give 179.25, on the other side of the sky.
    c = WorldCoords::center(WorldCoords(358.0, 0.0), WorldCoords(0.5, 0.0), radius, width, height);
    EXPECT_NEAR(c.ra_deg(), 359.25, 1e-12);
    EXPECT_NEAR(width, 150.0, 1e-9);
    EXPECT_NEAR(height, 0.0, 1e-12);
    EXPECT_NEAR(radius, 75.0, 1e-9);
    char ra[32], dec[32];
    c.print(ra, dec);
    EXPECT_STREQ(ra, "23:57:00.000");
    EXPECT_STREQ(dec, "+00:00:00.00");
    // The same point twice: a box of size 0.
    c = WorldCoords::center(WorldCoords(30.0, -40.0), WorldCoords(30.0, -40.0), radius, width, height);
    EXPECT_NEAR(c.ra_deg(), 30.0, 1e-12);
    EXPECT_EQ(radius, 0.0);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(height, 0.0);
}

TEST(WorldCoordsCenter, NullAndBadCorners) {
    // Starting from 1 shows that the three sizes are set to 0 when there is no centre to give. A
    // null corner gives a null result without an error.
    double radius = 1, width = 1, height = 1;
    WorldCoords c = WorldCoords::center(WorldCoords(), WorldCoords(1.0, 1.0), radius, width, height);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(c.status(), 0);
    EXPECT_EQ(radius, 0.0);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(height, 0.0);
    clear_error();
    WorldCoords bad("25:00:00", "0", "J2000", 0);
    c = WorldCoords::center(WorldCoords(1.0, 1.0), bad, radius, width, height);
    EXPECT_NE(c.status(), 0);
    EXPECT_TRUE(c.isNull());
    // center passes on the status of the bad corner and leaves the message in place, so the error
    // text still names the coordinate that caused it.
    EXPECT_STREQ(last_error(), "invalid RA: 25:00:00");
}

// ---------------------------------------------------------------- ImageCoords

TEST(ImageCoords, NumbersTextsAndNull) {
    ImageCoords a(10.5, 20.0);
    EXPECT_EQ(a.status(), 0);
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(a.x(), 10.5);
    EXPECT_EQ(a.y(), 20.0);
    // Blanks around the number and exponents are accepted, and the next case adds signs and a
    // missing leading digit. Negative pixel positions are valid: image coordinates have no range
    // limit like the sky ones.
    ImageCoords t(" 10.5", "2e1 ");
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.x(), 10.5);
    EXPECT_EQ(t.y(), 20.0);
    ImageCoords neg("-3", "+.5");
    EXPECT_EQ(neg.status(), 0);
    EXPECT_EQ(neg.x(), -3.0);
    EXPECT_EQ(neg.y(), 0.5);
    ImageCoords n;
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.status(), 0);
    EXPECT_TRUE(ImageCoords(IMAGE_COORD_NULL, 1.0).isNull());
    EXPECT_TRUE(ImageCoords(1.0, IMAGE_COORD_NULL).isNull());
    a.setNull();
    EXPECT_TRUE(a.isNull());
}

TEST(ImageCoords, BadTextsReportExactly) {
    // "1e999" has good syntax but overflows a double and is refused for that. "inf", "nan" and
    // "0x10" are forms that strtod would accept, and "1 2" shows that text left over after the
    // number is a fault.
    const struct {
        const char* x;
        const char* y;
        const char* message;
    } cases[] = {
        {"abc", "1", "invalid x coordinate: abc"}, {"1", "", "invalid y coordinate: "},
        {"1", "2x", "invalid y coordinate: 2x"},   {"inf", "1", "invalid x coordinate: inf"},
        {"nan", "1", "invalid x coordinate: nan"}, {"0x10", "1", "invalid x coordinate: 0x10"},
        {"1e999", "1", "invalid x coordinate: 1e999"}, {"1 2", "1", "invalid x coordinate: 1 2"},
    };
    for (auto& c : cases) {
        clear_error();
        ImageCoords p(c.x, c.y);
        EXPECT_EQ(p.status(), 1) << c.message;
        EXPECT_TRUE(p.isNull());
        EXPECT_STREQ(last_error(), c.message);
    }
    clear_error();
    // As with WorldCoords, NaN given as a number is an error with a message, while
    // IMAGE_COORD_NULL quietly makes a null position.
    ImageCoords p(std::nan(""), 1.0);
    EXPECT_EQ(p.status(), 1);
    EXPECT_STREQ(last_error(), "invalid x coordinate: nan");
}

TEST(ImageCoords, DistCenterPrint) {
    EXPECT_DOUBLE_EQ(ImageCoords(1.0, 2.0).dist(ImageCoords(4.0, 6.0)), 5.0);
    EXPECT_EQ(ImageCoords(1.0, 2.0).dist(ImageCoords()), IMAGE_COORD_NULL);
    double r, w, h;
    // The corners come in descending order here, and width and height must still be positive. The
    // radius is half of the diagonal, sqrt(4 x 4 + 2 x 2) / 2.
    ImageCoords c = ImageCoords::center(ImageCoords(4.0, 2.0), ImageCoords(0.0, 0.0), r, w, h);
    EXPECT_EQ(c.x(), 2.0);
    EXPECT_EQ(c.y(), 1.0);
    EXPECT_EQ(w, 4.0);
    EXPECT_EQ(h, 2.0);
    EXPECT_DOUBLE_EQ(r, std::sqrt(20.0) / 2.0);
    c = ImageCoords::center(ImageCoords(), ImageCoords(0.0, 0.0), r, w, h);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(r, 0.0);
    ImageCoords bad("x", "1");
    c = ImageCoords::center(bad, ImageCoords(0.0, 0.0), r, w, h);
    // A faulty corner passes its status on, whereas the null corner just before gave a null centre
    // and a radius of 0.
    EXPECT_EQ(c.status(), 1);

    std::ostringstream os;
    ImageCoords(1.5, 2.0).print(os);
    // Numbers go out with the stream's default of six significant digits, so 1234567 is shortened
    // to 1.23457e+06. The text is for display and does not always read back to the same value. A
    // null position writes nothing between the bars.
    os << '|' << ImageCoords(1234567.0, 0.1) << '|' << ImageCoords() << '|';
    EXPECT_EQ(os.str(), "1.5 2|1.23457e+06 0.1||");
}

}  // namespace
