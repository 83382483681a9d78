// WorldOrImageCoords: a position that is either a world position (right
// ascension and declination) or an image position (x and y), with a flag
// telling which is meant. Only the named part is used; the other stays null.
// A null position (no position at all) holds positive infinity.
#pragma once

#include <iosfwd>

#include "platform/ImageCoords.h"
#include "platform/WorldCoords.h"

class WorldOrImageCoords {
public:
    // A null image position.
    WorldOrImageCoords() = default;
    WorldOrImageCoords(const WorldCoords& wc) : wc_(wc), isWcs_(1) {}
    WorldOrImageCoords(const ImageCoords& ic) : ic_(ic), isWcs_(0) {}

    int isNull() const { return isWcs_ ? wc_.isNull() : ic_.isNull(); }
    // Makes the named part null; the flag stays.
    void setNull();
    int status() const { return isWcs_ ? wc_.status() : ic_.status(); }
    int isWcs() const { return isWcs_; }

    const HMS& ra() const { return wc_.ra(); }
    const HMS& dec() const { return wc_.dec(); }
    double ra_deg() const { return wc_.ra_deg(); }
    double dec_deg() const { return wc_.dec_deg(); }
    double x() const { return ic_.x(); }
    double y() const { return ic_.y(); }
    const WorldCoords& wc() const { return wc_; }
    const ImageCoords& ic() const { return ic_; }

    // Distance to other, read in this position's kind: arcminutes for a
    // world position, pixels for an image position.
    double dist(const WorldOrImageCoords& other) const;

    // Centre of the box with corners p1 and p2: a world centre when both are
    // world positions, else an image centre from their image parts. Sets
    // radius (centre to corner), width and height, in arcminutes or pixels.
    static WorldOrImageCoords center(const WorldOrImageCoords& p1, const WorldOrImageCoords& p2,
                                     double& radius, double& width, double& height);

    // Writes the position: a world position in the given equinox, an image
    // position as "x y".
    void print(std::ostream& os, const char* equinox) const;
    void print(std::ostream& os, double equinox) const;

private:
    WorldCoords wc_;
    ImageCoords ic_;
    int isWcs_ = 0;
};
