// SearchPlan: the row test of radius searches under a prepared plan.
#include "catalogs/SearchPlan.h"

#include <erfa.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "catalogs/ColumnCache.h"
#include "catalogs/PositionCache.h"
#include "catalogs/SinCos.h"
#include "config/CatalogInfoEntry.h"
#include "platform/AngleUnits.h"
#include "platform/ParallelParts.h"
#include "tables/CellNumber.h"

namespace {

using coords::D2R;
using coords::R2D;
using query_detail::unitVector;

// Margin, in the cosine of the distance, between a row that a cheap test on
// unit vectors may decide and one that needs the exact distance. Rounding
// errors of the cheap test are below 1e-14.
constexpr double COS_MARGIN = 1e-12;
// Radii (arcminutes) above which every row is decided exactly: cosines of
// angles near 180 degrees can't tell angles apart.
constexpr double MAX_CHEAP_RADIUS = 10000.0;
// Margin (degrees) of the declination test: a row farther from the centre
// in declination than the radius plus this is outside. Rounding errors of
// the test are below 1e-12 degrees.
constexpr double DEC_MARGIN = 1e-9;
// Margin (degrees) of the screen on declinations rounded to float (whose
// error is below 4e-6 degrees).
constexpr double FLOAT_DEC_MARGIN = 1e-3;
// The least rows whose declinations a thread of readDeclinations reads.
constexpr size_t ROWS_PER_PART = 100000;

}  // namespace

void QueryResult::prepare(SearchPlan& p, const TabTable& table, const AstroQuery& q, int magCol,
                          const int* searchColIndexes, bool inSearch) const {
    p.query = &q;
    p.table = &table;
    p.magCol = magCol;
    p.searchColIndexes = searchColIndexes;
    p.inSearch = inSearch;

    p.mag1 = q.mag1();
    p.mag2 = q.mag2();
    p.magTest = magCol != -1 && !(p.mag1 == 0.0 && p.mag2 == 0.0);
    // A NaN bound leaves its side open, as the comparisons always did.
    if (std::isnan(p.mag1)) p.mag1 = -HUGE_VAL;
    if (std::isnan(p.mag2)) p.mag2 = HUGE_VAL;

    p.source = dynamic_cast<const QueryResult*>(&table);
    if (p.source) {
        p.index = p.source->index_;
        p.storedOrder = p.source->storedOrder_;
        p.numRows = p.source->numRows_;
        p.numCols = p.source->numCols_;
        p.cells = &p.source->cells_;
        p.ownCells = p.source->usesOwnRowAccess() && *p.cells && p.index;
    }
    ColumnCache* columns = p.ownCells ? p.source->columnCache() : nullptr;
    p.magValues = columns && p.magTest ? columns->numbers(magCol) : nullptr;
    if (p.magValues) {
        p.magRough = columns->roughNumbers(magCol);
        p.roughMag1 = static_cast<float>(p.mag1);
        p.roughMag2 = static_cast<float>(p.mag2);
    }

    // Radius: the entry's own columns and equinox, world preferred.
    p.kind = 0;
    if (!(q.radius1() == 0.0 && q.radius2() == 0.0)) {
        if (entry_->isWcs())
            p.kind = 1;
        else if (entry_->isPix())
            p.kind = 2;
    }
    if (p.kind) {
        p.r1 = q.radius1();
        p.r2 = q.radius2();
        const WorldOrImageCoords& centre = q.pos();
        if (p.kind == 1) {
            p.col1 = entry_->ra_col();
            p.col2 = entry_->dec_col();
            p.equinox = entry_->equinox();
            p.reading = WorldCoords::Reader(p.equinox);
            p.centreUsable = centre.isWcs() && !centre.wc().isNull();
            if (p.centreUsable) {
                p.ca = centre.wc().ra().val() * 15.0 * D2R;
                p.cd = centre.wc().dec().val() * D2R;
                unitVector(centre.wc().ra().val(), centre.wc().dec().val(), p.cv);
                p.centreDec = centre.wc().dec().val();
                p.decBand = p.r2 / 60.0 + DEC_MARGIN;
                // Rows within the radius lie within raWindow of the centre in
                // right ascension: sin^2(d/2) >= cos(dec) cos(dec0) sin^2(da/2),
                // and cos(dec) is smallest at an edge of the declination band.
                p.centreRa = centre.wc().ra_deg();
                double lo = p.centreDec - p.r2 / 60.0, hi = p.centreDec + p.r2 / 60.0;
                if (lo > -89.0 && hi < 89.0) {
                    double cosMin = std::min(std::cos(lo * D2R), std::cos(hi * D2R));
                    double sine = std::sin(p.r2 / 120.0 * D2R) /
                                  std::sqrt(cosMin * std::cos(p.centreDec * D2R));
                    if (sine < 0.5) p.raWindow = 2.0 * std::asin(sine) * R2D;
                }
            }
            p.exactOnly = !p.centreUsable ||
                          !(p.r1 <= MAX_CHEAP_RADIUS && p.r2 <= MAX_CHEAP_RADIUS && p.r1 >= 0.0);
            if (!p.exactOnly) {
                double cos2 = std::cos(p.r2 / 60.0 * D2R);
                p.outerLo = cos2 - COS_MARGIN;
                p.outerHi = cos2 + COS_MARGIN;
                double cos1 = std::cos(p.r1 / 60.0 * D2R);
                p.innerLo = cos1 - COS_MARGIN;
                p.innerHi = cos1 + COS_MARGIN;
            }
        } else {
            p.col1 = entry_->x_col();
            p.col2 = entry_->y_col();
            p.centreUsable = !centre.isWcs() && !centre.ic().isNull();
            if (p.centreUsable) p.centreImage = centre.ic();
        }
        if (p.source) {
            p.cache = p.source->positionsFor(p.kind, p.col1, p.col2,
                                             p.kind == 1 ? p.equinox : 0.0);
            p.direct = p.ownCells && p.col1 >= 0 && p.col1 < p.numCols && p.col2 >= 0 &&
                       p.col2 < p.numCols;
        }
        if (p.cache) {
            p.mark = p.cache->mark.get();
            p.pos = p.cache->pos.get();
            p.vecSlot = p.cache->vecSlot.get();
            p.split = p.direct && p.kind == 1 && p.reading.j2000();
        }
    }

    // Conditions: their bounds read once.
    int n = std::max(q.numSearchCols(), 0);
    p.conditions.clear();
    p.conditions.reserve(size_t(n));
    for (int i = 0; i < n; i++) {
        SearchPlan::Condition c{};
        c.lo = q.minValues() ? q.minValues()[i] : nullptr;
        c.hi = q.maxValues() ? q.maxValues()[i] : nullptr;
        bool loNumber = c.lo && readCellNumber(c.lo, c.loValue);
        bool hiNumber = c.hi && readCellNumber(c.hi, c.hiValue);
        c.numericBounds = (!c.lo || loNumber) && (!c.hi || hiNumber);
        // Missing and NaN bounds are open sides.
        if (!loNumber || std::isnan(c.loValue)) c.loValue = -HUGE_VAL;
        if (!hiNumber || std::isnan(c.hiValue)) c.hiValue = HUGE_VAL;
        c.dead = false;
        const int col = searchColIndexes ? searchColIndexes[i] : -1;
        if (columns && c.numericBounds)
            c.numbers = columns->numbers(col);
        else if (columns)
            c.keys = columns->textKeys(col);
        c.loKey = c.lo ? ColumnCache::textKey(c.lo) : 0;
        c.hiKey = c.hi ? ColumnCache::textKey(c.hi) : 0;
        p.conditions.push_back(c);
    }
}

namespace {

// Reads the world position of logical row `row` of table as getPos does:
// the cell texts (through the virtual get, or straight from the cell
// array when that is the same), then WorldCoords' rules. Returns 0, or 1
// after the reason was reported.
template <class Plan>
inline int readWorldRow(const Plan& p, const TabTable& table, int row, double& raHours,
                        double& decDeg) {
    char* ra;
    char* dec;
    if (p.direct && row >= 0 && row < p.numRows) {
        RowCells cells = p.cells->row(size_t(p.index[row]));
        ra = cells[p.col1];
        dec = cells[p.col2];
    } else if (table.get(row, p.col1, ra) || table.get(row, p.col2, dec)) {
        return 1;
    }
    if (p.reading.read(ra, dec, 1, raHours, decDeg) == WorldCoords::Reader::NONE) return 0;
    WorldCoords wc(ra, dec, p.equinox, 1);  // reports why
    if (wc.status() || wc.isNull()) return 1;
    raHours = wc.ra().val();
    decDeg = wc.dec().val();
    return 0;
}

// The image position of row `row` as getPos reads it (the virtual double
// get). Returns 0, or 1 after reporting.
int readImageRow(int col1, int col2, const TabTable& table, int row, double& x, double& y) {
    if (table.get(row, col1, x) || table.get(row, col2, y)) return 1;
    ImageCoords ic(x, y);  // reports a value that is no position
    return ic.status() != 0;
}

}  // namespace

inline int QueryResult::radiusFails(const SearchPlan& p, const TabTable& table, int row) const {
    constexpr float UNREAD = std::numeric_limits<float>::infinity();
    int stored = -1;
    if (p.cache && row >= 0 && row < p.numRows) {
        stored = p.index[row];
        if (stored < 0 || stored >= p.cache->rows) stored = -1;
    }
    float* mark = stored >= 0 ? p.mark + 2 * size_t(stored) : nullptr;
    if (mark && *mark != *mark) return 1;  // NaN: no valid position

    if (p.kind == 2) {
        double x, y;
        if (mark && *mark != UNREAD) {
            x = p.pos[2 * size_t(stored)];
            y = p.pos[2 * size_t(stored) + 1];
        } else {
            if (readImageRow(p.col1, p.col2, table, row, x, y)) {
                if (mark) *mark = std::numeric_limits<float>::quiet_NaN();
                return 1;
            }
            if (mark) {
                p.pos[2 * size_t(stored)] = x;
                p.pos[2 * size_t(stored) + 1] = y;
                *mark = 0.0f;
            }
        }
        double d = p.centreUsable ? p.centreImage.dist(ImageCoords(x, y)) : IMAGE_COORD_NULL;
        return d < p.r1 || d > p.r2;
    }

    double raHours, decDeg;
    RowCells cells;
    if (mark && *mark != UNREAD) {
        raHours = p.pos[2 * size_t(stored)];
        decDeg = p.pos[2 * size_t(stored) + 1];
    } else if (mark && p.split) {
        cells = p.cells->row(size_t(stored));
        raHours = std::numeric_limits<double>::quiet_NaN();
        if (WorldCoords::Reader::readDec(cells[p.col2], decDeg)) {
            if (readWorldRow(p, table, row, raHours, decDeg)) {  // reports why
                *mark = std::numeric_limits<float>::quiet_NaN();
                return 1;
            }
        }
        p.pos[2 * size_t(stored)] = raHours;
        p.pos[2 * size_t(stored) + 1] = decDeg;
        mark[0] = static_cast<float>(decDeg);
        mark[1] = static_cast<float>(raHours * 15.0);
    } else {
        if (readWorldRow(p, table, row, raHours, decDeg)) {
            if (mark) *mark = std::numeric_limits<float>::quiet_NaN();
            return 1;
        }
        if (mark) {
            p.pos[2 * size_t(stored)] = raHours;
            p.pos[2 * size_t(stored) + 1] = decDeg;
            mark[0] = static_cast<float>(decDeg);
            mark[1] = static_cast<float>(raHours * 15.0);
        }
    }
    // The distance is at least the difference in declination.
    if (!p.exactOnly && std::fabs(decDeg - p.centreDec) > p.decBand) return 1;
    if (raHours != raHours) {  // read declination first: the right ascension now
        if (!cells) cells = p.cells->row(size_t(stored));
        if (WorldCoords::Reader::readRa(cells[p.col1], 1, raHours) &&
            readWorldRow(p, table, row, raHours, decDeg)) {  // reports why
            *mark = std::numeric_limits<float>::quiet_NaN();
            return 1;
        }
        p.pos[2 * size_t(stored)] = raHours;
        mark[1] = static_cast<float>(raHours * 15.0);
    }
    if (!p.exactOnly) {
        double local[3];
        const double* v = local;
        if (mark) {
            int32_t& slot = p.vecSlot[stored];
            std::vector<double>& vecs = p.cache->vecs;
            if (slot == 0) {
                unitVector(raHours, decDeg, local);
                vecs.insert(vecs.end(), local, local + 3);
                slot = static_cast<int32_t>(vecs.size() / 3);
            }
            v = vecs.data() + 3 * (size_t(slot) - 1);
        } else {
            unitVector(raHours, decDeg, local);
        }
        double dot = p.cv[0] * v[0] + p.cv[1] * v[1] + p.cv[2] * v[2];
        if (dot < p.outerLo) return 1;                // beyond the outer radius
        if (p.r1 > 0.0 && dot > p.innerHi) return 1;  // within the inner radius
        if (dot > p.outerHi && (p.r1 <= 0.0 || dot < p.innerLo)) return 0;
    }
    // Near a bound (or no cheap test): the exact distance of WorldCoords::dist.
    double d = p.centreUsable
                   ? eraSeps(p.ca, p.cd, raHours * 15.0 * D2R, decDeg * D2R) * R2D * 60.0
                   : WCS_NULL;
    return d < p.r1 || d > p.r2;
}

inline int QueryResult::testRow(const SearchPlan& p, const TabTable& table, int row,
                                const int* searchColIndexes) const {
    // Kept values are read by stored row.
    const int stored = p.ownCells && row >= 0 && row < p.numRows ? p.index[row] : -1;
    // 1. Magnitude.
    if (p.magTest) {
        double mag = stored >= 0 && p.magValues ? p.magValues[stored] : NAN;
        if (mag != mag && table.get(row, p.magCol, mag)) return 1;
        if (!(mag >= p.mag1 && mag <= p.mag2)) return 1;  // NaN is in no range
    }
    // 2. Radius.
    if (p.kind && radiusFails(p, table, row)) return 1;
    // 3. Conditions.
    const int n = static_cast<int>(p.conditions.size());
    for (int i = 0; i < n; i++) {
        const SearchPlan::Condition& c = p.conditions[size_t(i)];
        if (c.dead) return 1;
        if (stored >= 0) {
            int kept = c.keptDecision(stored);
            if (kept == 1) return 1;
            if (kept == 0) continue;
        }
        int col = searchColIndexes ? searchColIndexes[i] : -1;
        char* cell;
        if (table.get(row, col, cell)) {
            // In a search the row is valid: the column is wrong for every row.
            if (p.inSearch && (col < 0 || col >= table.numCols())) c.dead = true;
            return 1;
        }
        double value;
        if (c.numericBounds && readCellNumber(cell, value)) {
            if (!(value >= c.loValue) | !(value <= c.hiValue)) return 1;  // NaN is in no range
        } else if ((c.lo && strcmp(cell, c.lo) < 0) || (c.hi && strcmp(cell, c.hi) > 0)) {
            return 1;
        }
    }
    return 0;
}

int QueryResult::circularCompareRow(const TabTable& table, int row, const AstroQuery& q,
                                    int magCol, int* searchColIndexes) {
    if (plan_ && plan_->query == &q && plan_->table == &table && plan_->magCol == magCol &&
        plan_->searchColIndexes == searchColIndexes)
        return testRow(*plan_, table, row, searchColIndexes);
    SearchPlan plan;
    prepare(plan, table, q, magCol, searchColIndexes, false);
    return testRow(plan, table, row, searchColIndexes);
}

int QueryResult::SearchPlan::screen(int start, int end, int* candidates) const {
    // Unread rows (+infinity) are candidates; rows without a valid position
    // (NaN) and rows clearly outside the declination band or the right
    // ascension window are not.
    const int cached = cache->rows;
    const float dec0 = static_cast<float>(centreDec);
    const float band = static_cast<float>(screenBand());
    const float ra0 = static_cast<float>(centreRa);
    const float window = static_cast<float>(screenWindow());
    const float unread = std::numeric_limits<float>::infinity();
    int n = 0;
    for (int j = start; j < end; j++) {
        const int s = index[j];
        candidates[n] = j;
        if (static_cast<unsigned>(s) < static_cast<unsigned>(cached)) {
            const float dec = mark[2 * size_t(s)];
            int take = dec == unread;
            if (std::fabs(dec - dec0) <= band) {  // rarely: the band is narrow
                const float ra = mark[2 * size_t(s) + 1];
                float gap = std::fabs(ra - ra0);
                gap = std::min(gap, 360.0f - gap);
                take = (ra != ra) | (gap <= window);
            }
            n += take;
        } else {
            n++;
        }
    }
    return n;
}

void QueryResult::SearchPlan::readDeclinations() const {
    if (!split || cache->declinationsRead) return;
    cache->declinationsRead = true;
    const int rows = cache->rows;
    const int parts = partsFor(size_t(rows), ROWS_PER_PART);
    runParts(parts, [this, rows, parts](int part) {
        const int end = partStart(rows, part + 1, parts);
        for (int s = partStart(rows, part, parts); s < end; s++) {
            float* m = mark + 2 * size_t(s);
            double decDeg;
            if (m[0] != std::numeric_limits<float>::infinity() ||
                WorldCoords::Reader::readDec(cells->row(size_t(s))[col2], decDeg))
                continue;
            pos[2 * size_t(s)] = std::numeric_limits<double>::quiet_NaN();  // not read yet
            pos[2 * size_t(s) + 1] = decDeg;
            m[0] = static_cast<float>(decDeg);
            m[1] = std::numeric_limits<float>::quiet_NaN();
        }
    });
}

double QueryResult::SearchPlan::screenBand() const { return decBand + FLOAT_DEC_MARGIN; }

double QueryResult::SearchPlan::screenWindow() const {
    return std::min(raWindow + FLOAT_DEC_MARGIN, 1e6);
}

std::vector<int32_t> QueryResult::SearchPlan::readAllPositions() const {
    const int rows = cache->rows;
    const int parts = partsFor(size_t(rows), ROWS_PER_PART);
    std::vector<std::vector<int32_t>> refusedBy(static_cast<size_t>(parts));  // ascending, part after part
    std::atomic<bool> outOfMemory{false};
    runParts(parts, [&](int part) {
        const int end = partStart(rows, part + 1, parts);
        try {
            for (int s = partStart(rows, part, parts); s < end; s++)
                if (!readPosition(s)) refusedBy[size_t(part)].push_back(s);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;  // thrown again on the calling thread
        }
    });
    if (outOfMemory) throw std::bad_alloc();
    std::vector<int32_t> refused;
    for (const std::vector<int32_t>& some : refusedBy)
        refused.insert(refused.end(), some.begin(), some.end());
    return refused;
}

bool QueryResult::SearchPlan::readPosition(int s) const {
    float* m = mark + 2 * size_t(s);
    double* at = pos + 2 * size_t(s);
    if (m[0] != m[0]) return true;  // no valid position
    if (m[0] != std::numeric_limits<float>::infinity() && at[0] == at[0]) return true;  // read
    RowCells row = cells->row(size_t(s));
    double raHours, decDeg = at[1];
    const bool decRead = split && m[0] != std::numeric_limits<float>::infinity();
    if (decRead ? WorldCoords::Reader::readRa(row[col1], 1, raHours) != 0
                : reading.read(row[col1], row[col2], 1, raHours, decDeg) !=
                      WorldCoords::Reader::NONE)
        return false;
    at[0] = raHours;
    at[1] = decDeg;
    m[0] = static_cast<float>(decDeg);
    m[1] = static_cast<float>(raHours * 15.0);
    return true;
}

bool QueryResult::SearchPlan::nearRows(int maxRows, std::vector<int32_t>& rows) const {
    if (!cache->cone && !cache->screened) {
        cache->screened = true;
        return false;
    }
    if (!cache->cone) cache->cone = ConeIndex::build(mark, cache->rows, readAllPositions());
    if (!cache->cone) return false;
    // k candidates cost about INDEX_COST screened rows each; a screen finds
    // maxRows of them after about maxRows / k of all rows.
    constexpr double INDEX_COST = 5.0;
    const size_t most = static_cast<size_t>(std::sqrt(double(maxRows) * numRows / INDEX_COST)) + 1;
    if (!cache->cone->candidates(mark, centreDec, screenBand(), centreRa, screenWindow(), most, rows))
        return false;
    // The rows found must be taken in logical order: only rows that sit at
    // their own place (as in a table never sorted) can be.
    for (int32_t s : rows)
        if (s >= numRows || index[s] != s) return false;
    return true;
}

namespace {

// Whether a kept value may pass the range [lo, hi]: NaN (the cell decides)
// or within it.
template <class T>
inline unsigned mayPass(T v, T lo, T hi) {
    return (v != v) | ((v >= lo) & (v <= hi));
}

// The bits of the values of values[0..8) that may pass [lo, hi].
inline unsigned mayPassMask8(const float* values, float lo, float hi) {
#ifdef __SSE2__
    const __m128 low = _mm_set1_ps(lo), high = _mm_set1_ps(hi);
    unsigned mask = 0;
    for (int k = 0; k < 8; k += 4) {
        const __m128 v = _mm_loadu_ps(values + k);
        const __m128 in = _mm_and_ps(_mm_cmpge_ps(v, low), _mm_cmple_ps(v, high));
        mask |= unsigned(_mm_movemask_ps(_mm_or_ps(in, _mm_cmpunord_ps(v, v)))) << k;
    }
    return mask;
#else
    unsigned mask = 0;
    for (int k = 0; k < 8; k++) mask |= mayPass(values[k], lo, hi) << k;
    return mask;
#endif
}

// Writes into candidates the logical rows j of [start, end) whose value
// may pass [lo, hi]; returns their number. Rows in stored order are
// screened 8 at a time by the rough values (few rows are taken), others
// one by one by the exact values of their stored rows index[j].
inline int screenRange(const double* values, const float* rough, const int* index,
                       bool storedOrder, double lo, double hi, float roughLo, float roughHi,
                       int start, int end, int* candidates) {
    int n = 0;
    int j = start;
    if (storedOrder && rough) {
        for (; j + 8 <= end; j += 8)
            for (unsigned mask = mayPassMask8(rough + j, roughLo, roughHi); mask; mask &= mask - 1)
                candidates[n++] = j + __builtin_ctz(mask);
    }
    for (; j < end; j++) {
        candidates[n] = j;
        n += mayPass(values[index[j]], lo, hi);
    }
    return n;
}

// Writes into candidates the logical rows j of [start, end) whose kept
// value (values[j] in stored order, else values[index[j]]) may pass;
// returns their number. Rows in stored order are tested 8 at a time into a
// bit mask without branches, as few rows are taken.
template <class T, class MayPass>
inline int screenKept(const T* values, const int* index, bool storedOrder, int start, int end,
                      int* candidates, MayPass mayPass) {
    int n = 0;
    int j = start;
    if (storedOrder) {
        for (; j + 8 <= end; j += 8) {
            unsigned mask = 0;
            for (int k = 0; k < 8; k++) mask |= unsigned(mayPass(values[j + k])) << k;
            for (; mask; mask &= mask - 1) candidates[n++] = j + __builtin_ctz(mask);
        }
    }
    for (; j < end; j++) {
        candidates[n] = j;
        n += mayPass(values[storedOrder ? j : index[j]]);
    }
    return n;
}

}  // namespace

int QueryResult::SearchPlan::screenValues(int start, int end, int* candidates) const {
    if (magTest)  // NaN: the cell decides
        return screenRange(magValues, magRough, index, storedOrder, mag1, mag2, roughMag1,
                           roughMag2, start, end, candidates);
    // The rows that the first condition's kept values do not fail.
    const Condition& c = conditions[0];
    if (c.numbers) {
        const double lo = c.loValue, hi = c.hiValue;
        return screenKept(c.numbers, index, storedOrder, start, end, candidates,
                          [lo, hi](double v) { return mayPass(v, lo, hi); });
    }
    const uint64_t lo = c.lo ? c.loKey : 0, hi = c.hi ? c.hiKey : UINT64_MAX;
    return screenKept(c.keys, index, storedOrder, start, end, candidates,
                      [lo, hi](uint64_t k) { return (k >= lo) & (k <= hi); });
}
