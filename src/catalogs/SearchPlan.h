// SearchPlan: what a radius search (QueryResult::circularSearch) needs of
// its query, prepared once, and its screen of rows by kept positions.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogs/QueryResult.h"

// What a search needs of the query, prepared once (QueryResult::prepare).
struct QueryResult::SearchPlan {
    // Rows screened at a time (screen).
    static constexpr int BLOCK = 2048;

    const AstroQuery* query = nullptr;
    const TabTable* table = nullptr;
    int magCol = -1;
    const int* searchColIndexes = nullptr;
    bool inSearch = false;  // rows are valid rows of table

    bool magTest = false;
    double mag1 = 0.0, mag2 = 0.0;  // an open side is an infinity

    int kind = 0;  // radius test: 0 none, 1 world, 2 image
    int col1 = -1, col2 = -1;
    double equinox = 2000.0;
    WorldCoords::Reader reading;
    double r1 = 0.0, r2 = 0.0;
    bool centreUsable = false;  // a centre of the entry's kind, not null
    bool exactOnly = true;      // decide every row with the exact distance
    double ca = 0.0, cd = 0.0;  // world centre, radians, as WorldCoords::dist
    double cv[3] = {0.0, 0.0, 0.0};
    ImageCoords centreImage;
    double outerLo = 0.0, outerHi = 0.0, innerLo = 0.0, innerHi = 0.0;

    // The searched table when it is a QueryResult (positions kept there).
    const QueryResult* source = nullptr;
    PositionCache* cache = nullptr;
    float* mark = nullptr;
    double* pos = nullptr;
    int32_t* vecSlot = nullptr;
    // J2000 rows read straight from the cells, declination first.
    bool split = false;
    double centreDec = 0.0;  // degrees
    double decBand = 0.0;    // degrees: rows farther in declination are outside
    double centreRa = 0.0;   // degrees
    double raWindow = 1e9;   // degrees: rows farther in right ascension are outside
    // Cells read straight from the source's arrays: only when the source
    // uses its own row access (QueryResult::usesOwnRowAccess) and both
    // position columns exist.
    bool direct = false;
    const CellIndex* cells = nullptr;
    const int* index = nullptr;
    int numCols = 0;
    int numRows = 0;

    struct Condition {
        const char* lo;
        const char* hi;
        bool numericBounds;
        double loValue, hiValue;  // an open side is an infinity
        mutable bool dead;  // the column can't be read in any row
    };
    std::vector<Condition> conditions;

    // True when the rows searched are all the source's own, their positions
    // kept there and read straight from its cells: the positions of the
    // rows found can be handed on.
    bool readsKeptPositions(int rows) const {
        return kind == 1 && cache && direct && rows == numRows;
    }
    // True when, besides, the radius is the first test and the cheap test
    // applies: blocks of rows can be screened.
    bool screensBlocks(int rows) const {
        return readsKeptPositions(rows) && !magTest && !exactOnly;
    }
    // Writes into candidates the logical rows of [start, end) (at most BLOCK
    // of them) that may pass the radius test; returns their number. The
    // others fail circularCompareRow at its radius test, without reading
    // anything or reporting: their kept position lies clearly outside the
    // declination band or the right ascension window of the outer radius,
    // or they have none.
    int screen(int start, int end, int* candidates) const;
};
