// The positions that the C interface's callers pass in.
#pragma once

#include "catalogs/WorldOrImageCoords.h"

// Sets pos to the world position (ra, dec), decimal degrees for equinox
// 2000. Returns 0, or 1 when that is no valid position (reported by
// WorldCoords, e.g. "invalid RA: 400"): a search or fetch then does not
// run, rather than run without a position.
inline int worldPos(double ra, double dec, WorldOrImageCoords& pos) {
    pos = WorldCoords(ra, dec, 2000.0);
    return pos.status();
}
