// HMS: one sexagesimal value (hours or degrees, minutes, seconds).
//
// The value is kept both as a decimal number (val()) and split into whole
// hours or degrees, whole minutes and seconds of its absolute value, with the
// sign apart (sign() is '-' for a negative value, '+' otherwise), so that
// "-00:30:00" keeps its sign although its hours field is 0. The fields are
// the exact split of the value; rounding is done only when printing.
//
// Each value has a print style:
//   RA     hours, "HH:MM:SS.sss", no sign; 24h after rounding wraps to 00h
//   DEC    degrees, "+DD:MM:SS.ss", the sign always written
//   PLAIN  "DD:MM:SS.ss", a '-' only for negative values (the default)
// Rounding carries into minutes and hours, so seconds never print as 60.
// A null value (val() is HMS_NULL, or anything above the largest finite
// double) prints as an empty text.
#pragma once

#include <iosfwd>
#include <limits>

inline constexpr double HMS_NULL = std::numeric_limits<double>::infinity();

class HMS {
public:
    enum Style { PLAIN = 0, RA = 1, DEC = 2 };

    // A null value.
    HMS() = default;
    // From a decimal value (hours or degrees).
    explicit HMS(double val, Style style = PLAIN);
    // From fields: whole hours/degrees, minutes, seconds, and the sign of the
    // whole value ('-' for negative). The fields are taken as absolute values.
    HMS(int hours, int min, double sec, char sign = '+', Style style = PLAIN);

    int hours() const { return hours_; }
    int min() const { return min_; }
    double sec() const { return sec_; }
    double val() const { return val_; }
    char sign() const { return sign_; }
    Style style() const { return style_; }
    void style(Style s) { style_ = s; }

    int isNull() const { return !(val_ <= std::numeric_limits<double>::max()); }
    void setNull();

    // Writes the sexagesimal text (see above) into buf, at most bufsize bytes
    // including the terminating NUL; returns buf.
    char* print(char* buf, int bufsize) const;
    // The same text for a decimal value and a style, without an HMS (the
    // fields are not needed for printing).
    static char* format(double val, Style style, char* buf, int bufsize);

    // Number of decimals of the seconds for the style (RA 3, others 2).
    int decimals() const { return style_ == RA ? 3 : 2; }

    // Reads a sexagesimal or decimal text: optional blanks, an optional sign
    // ('+' or '-', the sign of the whole value), 1 to 3 fields separated by
    // ':' or blanks, optional blanks. Only the last field may have decimals;
    // with two or three fields, minutes and seconds must be below 60 and the
    // fields are digits only. A single field may also carry an exponent.
    // On success sets value (in the unit of the first field) and the number
    // of fields, and returns 0; returns 1 for malformed text (nothing is
    // reported: the callers know what the text was meant to be).
    static int scan(const char* text, double& value, int& nfields);

private:
    void split();

    int hours_ = 0;
    int min_ = 0;
    double sec_ = 0.0;
    double val_ = HMS_NULL;
    char sign_ = '+';
    Style style_ = PLAIN;
};

// Writes the sexagesimal text of the value (as HMS::print).
std::ostream& operator<<(std::ostream& os, const HMS& hms);
