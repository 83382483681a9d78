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
    // Per stored row of the source, the number of its magnitude cell (NaN:
    // read the cell), when the source keeps column values.
    const double* magValues = nullptr;
    // The same rounded to float, and the bounds rounded (see
    // ColumnCache::roughNumbers).
    const float* magRough = nullptr;
    float roughMag1 = 0.0f, roughMag2 = 0.0f;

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
    // The source uses its own row access and has cell arrays.
    bool ownCells = false;
    const CellIndex* cells = nullptr;
    const int* index = nullptr;
    bool storedOrder = false;  // index[j] is j
    int numCols = 0;
    int numRows = 0;

    struct Condition {
        const char* lo;
        const char* hi;
        bool numericBounds;
        double loValue, hiValue;  // an open side is an infinity
        mutable bool dead;  // the column can't be read in any row
        // Kept values of the column per stored row of the source (or
        // null): its numbers for numeric bounds (NaN: read the cell), else
        // its text keys, beside the keys of the bounds.
        const double* numbers;
        const uint64_t* keys;
        uint64_t loKey, hiKey;

        // What the kept values say of stored row s: 1 fails, 0 passes, -1
        // the cell must decide (no kept value, a NaN, a text key equal to a
        // bound's).
        int keptDecision(int s) const {
            if (numbers) {
                const double v = numbers[s];
                if (v != v) return -1;
                return !(v >= loValue) | !(v <= hiValue);
            }
            if (!keys) return -1;
            const uint64_t k = keys[s];
            if ((lo && k < loKey) || (hi && k > hiKey)) return 1;
            return (lo && k == loKey) || (hi && k == hiKey) ? -1 : 0;
        }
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
    // True when the rows searched are all the source's own, no radius test
    // applies and the first test (magnitude, else the first condition) has
    // kept values: blocks of rows can be screened by them.
    bool screensValues(int rows) const {
        return ownCells && kind == 0 && rows == numRows &&
               (magTest ? magValues != nullptr
                        : !conditions.empty() && (conditions[0].numbers || conditions[0].keys));
    }
    // Writes into candidates the logical rows of [start, end) (at most
    // BLOCK) that may pass that first test; returns their number. The
    // others fail it without reading a cell or reporting.
    int screenValues(int start, int end, int* candidates) const;
    // True when, where screenValues applies, the kept values alone show
    // that logical row j passes every test (the row test would only
    // repeat them).
    bool passesByKeptValues(int j) const {
        if (magTest) {
            if (!conditions.empty()) return false;
            // Rounding keeps order: a rough value strictly between the rough
            // bounds belongs to a magnitude within the range.
            const int s = storedOrder ? j : index[j];
            if (magRough && magRough[s] > roughMag1 && magRough[s] < roughMag2) return true;
            return magValues[s] >= mag1 && magValues[s] <= mag2;
        }
        return conditions.size() == 1 &&
               conditions[0].keptDecision(storedOrder ? j : index[j]) == 0;
    }
    // Writes into candidates the logical rows of [start, end) (at most BLOCK
    // of them) that may pass the radius test; returns their number. The
    // others fail circularCompareRow at its radius test, without reading
    // anything or reporting: their kept position lies clearly outside the
    // declination band or the right ascension window of the outer radius,
    // or they have none.
    int screen(int start, int end, int* candidates) const;
    // Before the first screen of rows read declination first (split):
    // reads, in parts on threads (see ParallelParts.h), the declination of
    // every unread stored row as radiusFails would, where it reads without
    // a fault; the other rows stay unread, for radiusFails to report.
    void readDeclinations() const;
    // When blocks can be screened (screensBlocks) and the source's rows are
    // in stored order where it matters: true with rows set to the ascending
    // logical rows that screen would take from all rows, from the cone
    // index (made on the second call: reading every unread position that
    // reads without a fault; the others are always taken). False on the
    // first call, and when the index
    // can't serve (memory ran out, or a candidate's logical row is not its
    // stored row) or a screen stopping after maxRows found rows is likely
    // cheaper: then the rows must be screened.
    bool nearRows(int maxRows, std::vector<int32_t>& rows) const;

private:
    // The declination band and right ascension window of screen, in
    // degrees, with the margin of float positions.
    double screenBand() const;
    double screenWindow() const;
    // Reads the positions of every stored row not read yet; returns the
    // rows whose cells WorldCoords would refuse (left unread, so that
    // testing them reports why), ascending.
    std::vector<int32_t> readAllPositions() const;
    // Reads the position of stored row s unless read or known bad; false
    // when WorldCoords would refuse its cells. Safe on several threads for
    // distinct rows.
    bool readPosition(int s) const;
};
