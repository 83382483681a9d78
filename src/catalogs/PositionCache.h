// PositionCache: the positions of a table's stored rows, kept with the
// table by the radius searches over it (see QueryResult.h).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogs/ConeIndex.h"
#include "catalogs/QueryResult.h"

// Positions of the stored rows of a table, read one way. For each stored
// row s: mark[2s] is +infinity while the row is unread, NaN when its cells
// are no valid position, else (world) its declination in degrees rounded to
// float, for a quick screen, or (image) 0; mark[2s + 1] is (world) its
// right ascension in degrees rounded to float, or NaN while not read.
// pos[2s], pos[2s + 1] are its J2000 right ascension (hours) and
// declination (degrees) as WorldCoords holds them, or its x and y; a right
// ascension of NaN is not read yet (J2000 rows are read declination first:
// a row outside the declination band of a search needs nothing more).
// vecSlot[s] - 1 is the place in vecs of its unit vector, made when a
// search first needs it (0: none yet). cone indexes the rows by these
// positions: made by the second world radius search that may use it
// (SearchPlan::nearRows), so that a table searched once pays nothing for
// it; screened tells that the first has been.
struct QueryResult::PositionCache {
    // Releases the blocks below (from allocateLargeBlock or calloc).
    struct Free {
        void operator()(void* p) const { free(p); }
    };

    int kind;  // 1 world, 2 image
    int col1, col2;
    double equinox;
    int rows = 0;  // stored rows covered
    std::unique_ptr<float, Free> mark;
    std::unique_ptr<double, Free> pos;
    std::unique_ptr<int32_t, Free> vecSlot;
    std::vector<double> vecs;
    std::unique_ptr<ConeIndex> cone;
    bool screened = false;
    // Every declination that reads without a fault has been read
    // (SearchPlan::readDeclinations).
    bool declinationsRead = false;
};
