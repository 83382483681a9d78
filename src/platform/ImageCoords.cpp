// ImageCoords: image pixel positions.
#include "platform/ImageCoords.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "platform/ErrorRecord.h"

namespace {

// True for positive infinity only: NaN compares false and negative infinity is smaller, so the
// constructor has to catch those two itself.
bool isNullValue(double v) { return v > std::numeric_limits<double>::max(); }

// Reads a text that is one finite decimal number, blanks allowed around it.
bool readWholeDecimal(const char* text, double& value) {
    if (!text) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    // Only decimal notation: no hexadecimal, "inf" or "nan".
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    // Needs a digit, or a point with a digit after it: "-.5" passes, while "." and "inf" don't.
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return false;
    // strtod would read "0x10" as 16.
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) return false;
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    double v = std::strtod(p, &end);
    if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left but blanks refuses the text, such as "12abc".
    if (*end) return false;
    value = v;
    return true;
}

}  // namespace

ImageCoords::ImageCoords(double x, double y) : x_(x), y_(y) {
    // NaN and negative infinity are no positions and not null either.
    const char* axis = nullptr;
    double bad = 0.0;
    if (std::isnan(x) || x < -std::numeric_limits<double>::max())
        axis = "x", bad = x;
    else if (std::isnan(y) || y < -std::numeric_limits<double>::max())
        axis = "y", bad = y;
    if (axis) {
        char buf[64];
        snprintf(buf, sizeof buf, "invalid %s coordinate: %g", axis, bad);
        error(buf);
        // setNull resets the status to 0, so the failure has to be set after it.
        setNull();
        status_ = 1;
    }
}

ImageCoords::ImageCoords(const char* x, const char* y) {
    double xv = 0.0, yv = 0.0;
    if (!readWholeDecimal(x, xv)) {
        error("invalid x coordinate: ", x ? x : "");
        status_ = 1;
        // Both members keep their null defaults here. They are set only after both texts were
        // read, so a bad y leaves no x behind.
        return;
    }
    if (!readWholeDecimal(y, yv)) {
        error("invalid y coordinate: ", y ? y : "");
        status_ = 1;
        return;
    }
    x_ = xv;
    y_ = yv;
}

int ImageCoords::isNull() const { return isNullValue(x_) || isNullValue(y_); }

void ImageCoords::setNull() {
    x_ = y_ = IMAGE_COORD_NULL;
    status_ = 0;
}

double ImageCoords::dist(const ImageCoords& other) const {
    // Without this, two infinite values would be subtracted and give NaN.
    if (isNull() || other.isNull()) return IMAGE_COORD_NULL;
    return std::hypot(other.x_ - x_, other.y_ - y_);
}

ImageCoords ImageCoords::center(const ImageCoords& p1, const ImageCoords& p2, double& radius,
                                double& width, double& height) {
    radius = width = height = 0.0;
    ImageCoords c;
    // Tested before isNull, because a point that failed is null too and would otherwise give
    // status 0.
    if (p1.status() || p2.status()) {
        c.status_ = 1;
        return c;
    }
    if (p1.isNull() || p2.isNull()) return c;
    // Corners (0, 0) and (6, 8) give the centre (3, 4), width 6, height 8 and radius 5, half the
    // diagonal.
    c.x_ = (p1.x_ + p2.x_) / 2.0;
    c.y_ = (p1.y_ + p2.y_) / 2.0;
    width = std::fabs(p2.x_ - p1.x_);
    height = std::fabs(p2.y_ - p1.y_);
    radius = std::hypot(width, height) / 2.0;
    return c;
}

void ImageCoords::print(std::ostream& os) const {
    if (isNull()) return;
    os << x_ << ' ' << y_;
}

std::ostream& operator<<(std::ostream& os, const ImageCoords& ic) {
    ic.print(os);
    return os;
}
