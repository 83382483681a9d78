// WorldOrImageCoords: a world or an image position.
#include "catalogs/WorldOrImageCoords.h"

// Holds a position that is either world or image coordinates and hands each call to the member
// that isWcs_ selects.
void WorldOrImageCoords::setNull() {
    if (isWcs_)
        wc_.setNull();
    else
        ic_.setNull();
}

// Only this object's kind is looked at, so other must be of the same kind for the distance to mean
// anything.
double WorldOrImageCoords::dist(const WorldOrImageCoords& other) const {
    return isWcs_ ? wc_.dist(other.wc_) : ic_.dist(other.ic_);
}

WorldOrImageCoords WorldOrImageCoords::center(const WorldOrImageCoords& p1,
                                              const WorldOrImageCoords& p2, double& radius,
                                              double& width, double& height) {
    // World coordinates are used only when both points have them; otherwise the image members of
    // both are read.
    if (p1.isWcs_ && p2.isWcs_) return WorldCoords::center(p1.wc_, p2.wc_, radius, width, height);
    return ImageCoords::center(p1.ic_, p2.ic_, radius, width, height);
}

// The equinox matters to world coordinates only; an image position ignores it.
void WorldOrImageCoords::print(std::ostream& os, const char* equinox) const {
    if (isWcs_)
        wc_.print(os, equinox);
    else
        ic_.print(os);
}

void WorldOrImageCoords::print(std::ostream& os, double equinox) const {
    if (isWcs_)
        wc_.print(os, equinox);
    else
        ic_.print(os);
}
