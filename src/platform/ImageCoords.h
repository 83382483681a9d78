// ImageCoords: a position in image pixels (x, y) with a status.
//
// Null when either value is infinite (IMAGE_COORD_NULL, or anything above
// the largest finite double); a null position has status 0. Built from two
// numbers or two texts; a text that is not a number gives status 1 after
// reporting "invalid x coordinate: <text>" or "invalid y coordinate: <text>"
// (the position is then null).
#pragma once

#include <iosfwd>
#include <limits>

inline constexpr double IMAGE_COORD_NULL = std::numeric_limits<double>::infinity();

class ImageCoords {
public:
    // A null position.
    ImageCoords() = default;
    ImageCoords(double x, double y);
    ImageCoords(const char* x, const char* y);

    double x() const { return x_; }
    double y() const { return y_; }
    int status() const { return status_; }
    int isNull() const;
    void setNull();

    // Distance in pixels; infinite when either position is null.
    double dist(const ImageCoords& other) const;

    // The centre of the box with corners p1 and p2; width and height are the
    // extents in x and y, radius the distance from the centre to a corner,
    // in pixels. With a null or invalid corner the result is null (status as
    // the bad corner's) and the three numbers 0.
    static ImageCoords center(const ImageCoords& p1, const ImageCoords& p2, double& radius,
                              double& width, double& height);

    // Writes x and y in the stream's default format, one blank between;
    // nothing for a null position.
    void print(std::ostream& os) const;

private:
    double x_ = IMAGE_COORD_NULL;
    double y_ = IMAGE_COORD_NULL;
    int status_ = 0;
};

std::ostream& operator<<(std::ostream& os, const ImageCoords& ic);
