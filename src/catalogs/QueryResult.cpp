// QueryResult: tab tables bound to a catalog entry, and queries over them.
#include "catalogs/QueryResult.h"

#include <erfa.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <typeinfo>
#include <vector>

#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/AngleUnits.h"
#include "platform/ErrorRecord.h"
#include "platform/HMS.h"
#include "platform/LargeBlock.h"
#include "tables/CellNumber.h"

// ---------------------------------------------------------------------------
// The shared default entry: made when the library is loaded, never released.

namespace {

CatalogInfoEntry* sharedDefaultEntry() {
    static CatalogInfoEntry* const entry = new CatalogInfoEntry();
    return entry;
}

[[maybe_unused]] CatalogInfoEntry* const defaultEntryAtLoad = sharedDefaultEntry();

}  // namespace

CatalogInfoEntry* QueryResult::defaultEntry() { return sharedDefaultEntry(); }

// ---------------------------------------------------------------------------
// Helpers: stream buffers, the cell reader and the distance.

namespace {

using coords::D2R;
using coords::R2D;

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

// An output buffer that collects text in one block from malloc.
class TextBuffer : public std::streambuf {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() override { free(base_); }

    // The text collected (terminated, owned by the caller, null when memory
    // ran out); the buffer is empty afterwards.
    char* release() {
        size_t used = this->used();
        if (failed_ || !reserve(used + 1)) {
            free(base_);
            base_ = nullptr;
            cap_ = 0;
            setp(nullptr, nullptr);
            return nullptr;
        }
        base_[used] = '\0';
        char* text = base_;
        base_ = nullptr;
        cap_ = 0;
        setp(nullptr, nullptr);
        return text;
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (!reserve(used() + 1)) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize count) override {
        if (count <= 0) return 0;
        size_t n = static_cast<size_t>(count);
        if (static_cast<size_t>(epptr() - pptr()) < n && !reserve(used() + n)) return 0;
        memcpy(pptr(), s, n);
        advance(n);
        return count;
    }

private:
    size_t used() const { return static_cast<size_t>(pptr() - pbase()); }

    void advance(size_t n) {
        while (n > 0) {
            int step = n > size_t(INT_MAX) ? INT_MAX : static_cast<int>(n);
            pbump(step);
            n -= static_cast<size_t>(step);
        }
    }

    bool reserve(size_t need) {
        if (need <= cap_) return true;
        size_t used = this->used();
        size_t cap = std::max({cap_ * 2, need, size_t(1) << 16});
        char* block = static_cast<char*>(realloc(base_, cap));
        if (!block) {
            failed_ = true;
            return false;
        }
        base_ = block;
        cap_ = cap;
        setp(block, block + cap);
        advance(used);
        return true;
    }

    char* base_ = nullptr;
    size_t cap_ = 0;
    bool failed_ = false;
};

// An input buffer over a text that is not copied.
class TextReader : public std::streambuf {
public:
    TextReader(const char* begin, const char* end) {
        char* b = const_cast<char*>(begin);
        setg(b, b, const_cast<char*>(end));
    }
};

// The end of a table text's header: just behind the first line that begins
// with '-' (a line short enough for the configuration reader to see it),
// else the end of the text.
const char* headerEnd(const char* text) {
    for (const char* line = text;;) {
        const char* newline = strchr(line, '\n');
        if (*line == '-') {
            const char* end = newline ? newline + 1 : line + strlen(line);
            if (end - line < 1024) return end;
        }
        if (!newline) return line + strlen(line);
        line = newline + 1;
    }
}

}  // namespace

/*
 * sinCos --
 *   Sine and cosine of x, |x| < 100, for the cheap distance test: reduced
 *   to [-pi/4, pi/4] by quadrant (pi/2 in two parts) and summed as Taylor
 *   series to the terms in r^15 and r^16, whose remainders are below 1e-17.
 *   The error is a few units in the last place, far below COS_MARGIN.
 */
void query_detail::sinCos(double x, double& s, double& c) {
    constexpr double TWO_OVER_PI = 0.63661977236758134308;
    constexpr double PIO2_HI = 1.57079632673412561417e+00;  // first 33 bits of pi/2
    constexpr double PIO2_LO = 6.07710050650619224932e-11;  // pi/2 - PIO2_HI
    double t = x * TWO_OVER_PI;
    int64_t k = static_cast<int64_t>(t + (t >= 0.0 ? 0.5 : -0.5));
    double kd = static_cast<double>(k);
    double r = (x - kd * PIO2_HI) - kd * PIO2_LO;
    double r2 = r * r;
    double sp =
        r + r * r2 *
                (-1.0 / 6 +
                 r2 * (1.0 / 120 +
                       r2 * (-1.0 / 5040 +
                             r2 * (1.0 / 362880 +
                                   r2 * (-1.0 / 39916800 +
                                         r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0)))))));
    double cp =
        1.0 +
        r2 * (-0.5 +
              r2 * (1.0 / 24 +
                    r2 * (-1.0 / 720 +
                          r2 * (1.0 / 40320 +
                                r2 * (-1.0 / 3628800 +
                                      r2 * (1.0 / 479001600 +
                                            r2 * (-1.0 / 87178291200.0 +
                                                  r2 * (1.0 / 20922789888000.0))))))));
    switch (k & 3) {
    case 0:
        s = sp;
        c = cp;
        break;
    case 1:
        s = cp;
        c = -sp;
        break;
    case 2:
        s = -sp;
        c = -cp;
        break;
    default:
        s = -cp;
        c = sp;
        break;
    }
}

void query_detail::unitVector(double raHours, double decDeg, double* v) {
    double sa, ca, sd, cd;
    sinCos(raHours * 15.0 * D2R, sa, ca);
    sinCos(decDeg * D2R, sd, cd);
    v[0] = cd * ca;
    v[1] = cd * sa;
    v[2] = sd;
}

namespace {

using query_detail::unitVector;

}  // namespace

int QueryResult::readWorldCells(const char* ra, const char* dec, double equinox,
                                double& raHours, double& decDeg) {
    return WorldCoords::Reader(equinox).read(ra, dec, 1, raHours, decDeg) !=
           WorldCoords::Reader::NONE;
}

// ---------------------------------------------------------------------------
// Cached positions and search plans.

namespace {

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};

}  // namespace

// Positions of the stored rows of a table, read one way. For each stored
// row s: mark[2s] is +infinity while the row is unread, NaN when its cells
// are no valid position, else (world) its declination in degrees rounded to
// float, for a quick screen, or (image) 0; mark[2s + 1] is (world) its
// right ascension in degrees rounded to float, or NaN while not read. pos[2s], pos[2s + 1] are its
// J2000 right ascension (hours) and declination (degrees) as WorldCoords
// holds them, or its x and y; a right ascension of NaN is not read yet
// (J2000 rows are read declination first: a row outside the declination
// band of a search needs nothing more). vecSlot[s] - 1 is the place in vecs
// of its unit vector, made when a search first needs it (0: none yet).
struct QueryResult::PositionCache {
    int kind;  // 1 world, 2 image
    int col1, col2;
    double equinox;
    int rows = 0;  // stored rows covered
    std::unique_ptr<float, FreeDeleter> mark;
    std::unique_ptr<double, FreeDeleter> pos;
    std::unique_ptr<int32_t, FreeDeleter> vecSlot;
    std::vector<double> vecs;
};

// What a search needs of the query, prepared once.
struct QueryResult::SearchPlan {
    const AstroQuery* query = nullptr;
    const TabTable* table = nullptr;
    int magCol = -1;
    const int* searchColIndexes = nullptr;
    bool inSearch = false;  // rows are valid rows of table

    bool magTest = false;
    double mag1 = 0.0, mag2 = 0.0;

    int kind = 0;  // radius test: 0 none, 1 world, 2 image
    int col1 = -1, col2 = -1;
    double equinox = 2000.0;
    WorldCoords::Reader reading{2000.0};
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
    // Cells read straight from the source's arrays: only when its get is
    // TabTable's own (the source is exactly a QueryResult) and both
    // position columns exist.
    bool direct = false;
    char* const* cells = nullptr;
    const int* index = nullptr;
    int numCols = 0;
    int numRows = 0;

    struct Condition {
        const char* lo;
        const char* hi;
        bool numericBounds;
        double loValue, hiValue;
        mutable bool dead;  // the column can't be read in any row
    };
    std::vector<Condition> conditions;
};

namespace {

// Sets a plan pointer for a scope.
template <class T>
class CurrentPlan {
public:
    CurrentPlan(T*& slot, T* plan) : slot_(slot) { slot_ = plan; }
    ~CurrentPlan() { slot_ = nullptr; }
    CurrentPlan(const CurrentPlan&) = delete;
    CurrentPlan& operator=(const CurrentPlan&) = delete;

private:
    T*& slot_;
};

}  // namespace

void QueryResult::dropPositions() { positions_.reset(); }

void QueryResult::keepPositions(const PositionCache& from, const std::vector<int>& foundStored) {
    // Row i of this table is the text of stored row foundStored[i] of the
    // searched table only when every row found became a row here.
    if (numRows_ != static_cast<int>(foundStored.size())) return;
    PositionCache* c = positionsFor(from.kind, from.col1, from.col2, from.equinox);
    if (!c) return;
    for (int i = 0; i < numRows_; i++) {
        const int s = foundStored[size_t(i)];
        const int t = index_[i];
        if (s < 0 || s >= from.rows || t < 0 || t >= c->rows) continue;
        const float* mark = from.mark.get() + 2 * size_t(s);
        const double* pos = from.pos.get() + 2 * size_t(s);
        // Only rows read in full: a valid position and its right ascension.
        if (mark[0] != mark[0] || mark[0] == std::numeric_limits<float>::infinity() ||
            pos[0] != pos[0])
            continue;
        c->mark.get()[2 * size_t(t)] = mark[0];
        c->mark.get()[2 * size_t(t) + 1] = mark[1];
        c->pos.get()[2 * size_t(t)] = pos[0];
        c->pos.get()[2 * size_t(t) + 1] = pos[1];
    }
}

int QueryResult::keptWorldPosition(int row, double& raHours, double& decDeg) const {
    const PositionCache* c = positions_.get();
    if (!c || c->kind != 1 || c->col1 != entry_->ra_col() || c->col2 != entry_->dec_col() ||
        c->equinox != entry_->equinox() || typeid(*this) != typeid(QueryResult))
        return 1;
    if (row < 0 || row >= numRows_ || !index_) return 1;
    const int s = index_[row];
    if (s < 0 || s >= c->rows) return 1;
    const float mark = c->mark.get()[2 * size_t(s)];
    const double* pos = c->pos.get() + 2 * size_t(s);
    if (mark != mark || mark == std::numeric_limits<float>::infinity() || pos[0] != pos[0])
        return 1;
    raHours = pos[0];
    decDeg = pos[1];
    return 0;
}

QueryResult::PositionCache* QueryResult::positionsFor(int kind, int col1, int col2,
                                                      double equinox) const {
    if (numRows_ <= 0 || !index_) return nullptr;
    PositionCache* c = positions_.get();
    if (c && c->kind == kind && c->col1 == col1 && c->col2 == col2 && c->equinox == equinox)
        return c;
    positions_.reset();
    int rows = 0;
    for (int i = 0; i < numRows_; i++) rows = std::max(rows, index_[i] + 1);
    std::unique_ptr<PositionCache> made(new (std::nothrow) PositionCache);
    if (!made) return nullptr;
    made->kind = kind;
    made->col1 = col1;
    made->col2 = col2;
    made->equinox = equinox;
    made->rows = rows;
    made->mark.reset(static_cast<float*>(allocateLargeBlock(size_t(rows) * 2 * sizeof(float))));
    made->pos.reset(static_cast<double*>(allocateLargeBlock(size_t(rows) * 2 * sizeof(double))));
    if (kind == 1) {
        made->vecSlot.reset(static_cast<int32_t*>(calloc(size_t(rows) ? size_t(rows) : 1, 4)));
        if (!made->vecSlot) return nullptr;
    }
    if (!made->mark || !made->pos) return nullptr;
    for (int i = 0; i < rows; i++) {
        made->mark.get()[2 * size_t(i)] = std::numeric_limits<float>::infinity();
        made->mark.get()[2 * size_t(i) + 1] = std::numeric_limits<float>::quiet_NaN();
    }
    positions_ = std::move(made);
    return positions_.get();
}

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
        p.source = dynamic_cast<const QueryResult*>(&table);
        if (p.source) {
            p.cache = p.source->positionsFor(p.kind, p.col1, p.col2,
                                             p.kind == 1 ? p.equinox : 0.0);
            p.index = p.source->index_;
            p.numRows = p.source->numRows_;
            p.numCols = p.source->numCols_;
            p.cells = p.source->table_;
            p.direct = typeid(*p.source) == typeid(QueryResult) && p.cells && p.index &&
                       p.col1 >= 0 && p.col1 < p.numCols && p.col2 >= 0 && p.col2 < p.numCols;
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
        c.dead = false;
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
        char* const* cells = p.cells + size_t(p.index[row]) * size_t(p.numCols);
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
    char* const* cells = nullptr;
    if (mark && *mark != UNREAD) {
        raHours = p.pos[2 * size_t(stored)];
        decDeg = p.pos[2 * size_t(stored) + 1];
    } else if (mark && p.split) {
        cells = p.cells + size_t(stored) * size_t(p.numCols);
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
        if (!cells) cells = p.cells + size_t(stored) * size_t(p.numCols);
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
    // 1. Magnitude.
    if (p.magTest) {
        double mag;
        if (table.get(row, p.magCol, mag)) return 1;
        if (mag < p.mag1 || mag > p.mag2) return 1;
    }
    // 2. Radius.
    if (p.kind && radiusFails(p, table, row)) return 1;
    // 3. Conditions.
    const int n = static_cast<int>(p.conditions.size());
    for (int i = 0; i < n; i++) {
        const SearchPlan::Condition& c = p.conditions[size_t(i)];
        if (c.dead) return 1;
        int col = searchColIndexes ? searchColIndexes[i] : -1;
        char* cell;
        if (table.get(row, col, cell)) {
            // In a search the row is valid: the column is wrong for every row.
            if (p.inSearch && (col < 0 || col >= table.numCols())) c.dead = true;
            return 1;
        }
        double value;
        if (c.numericBounds && readCellNumber(cell, value)) {
            if ((c.lo && value < c.loValue) || (c.hi && value > c.hiValue)) return 1;
        } else if ((c.lo && strcmp(cell, c.lo) < 0) || (c.hi && strcmp(cell, c.hi) > 0)) {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Construction, binding, accessors.

QueryResult::QueryResult() : TabTable('\t'), entry_(defaultEntry()) {}

QueryResult::QueryResult(const char* text) : TabTable(text, 0, '\t'), entry_(defaultEntry()) {}

QueryResult::QueryResult(int numCols, const char* const* colNames, const char* text)
    : TabTable(numCols, colNames, text, 0, '\t'), entry_(defaultEntry()) {}

QueryResult::~QueryResult() = default;

void QueryResult::entry(CatalogInfoEntry* e, const char* text) {
    entry_ = e ? e : defaultEntry();
    if (text && e) {
        TextReader reader(text, headerEnd(text));
        std::istream in(&reader);
        CatalogInfo::updateConfigEntry(in, e);
    }
}

const char* QueryResult::symbol() const { return entry_->symbol(); }
const char* QueryResult::copyright() const { return entry_->copyright(); }
const char* QueryResult::help() const { return entry_->help(); }
const char* QueryResult::shortName() const { return entry_->shortName(); }
const char* QueryResult::longName() const { return entry_->longName(); }
int QueryResult::id_col() const { return entry_->id_col(); }
int QueryResult::ra_col() const { return entry_->ra_col(); }
int QueryResult::dec_col() const { return entry_->dec_col(); }
int QueryResult::x_col() const { return entry_->x_col(); }
int QueryResult::y_col() const { return entry_->y_col(); }
double QueryResult::equinox() const { return entry_->equinox(); }
int QueryResult::isWcs() const { return entry_->isWcs(); }
int QueryResult::isPix() const { return entry_->isPix(); }

int QueryResult::clear() {
    dropPositions();
    return TabTable::clear();
}

int QueryResult::init(const char* text, int maxRows, int owner) {
    dropPositions();
    return TabTable::init(text, maxRows, owner);
}

int QueryResult::init(int numCols, const char* const* colNames, const char* text, int maxRows,
                      int owner) {
    dropPositions();
    return TabTable::init(numCols, colNames, text, maxRows, owner);
}

// ---------------------------------------------------------------------------
// Positions and writing.

int QueryResult::quickWorldPosition(int row, char*& ra, char*& dec, double& raHours,
                                    double& decDeg) const {
    // A kept position and the quick reader give exactly what WorldCoords
    // would hold; only a cell the reader refuses needs WorldCoords, which
    // reports why. A kept position belongs to a valid row.
    if (keptWorldPosition(row, raHours, decDeg) == 0) return 0;
    if (get(row, entry_->ra_col(), ra) || get(row, entry_->dec_col(), dec)) return 1;
    return readWorldCells(ra, dec, entry_->equinox(), raHours, decDeg) == 0 ? 0 : -1;
}

int QueryResult::worldPosition(int row, double& raHours, double& decDeg) const {
    char* ra;
    char* dec;
    int quick = quickWorldPosition(row, ra, dec, raHours, decDeg);
    if (quick >= 0) return quick;
    WorldCoords wc(ra, dec, entry_->equinox(), 1);
    raHours = wc.ra().val();
    decDeg = wc.dec().val();
    return wc.status() != 0;
}

int QueryResult::getPos(int row, WorldOrImageCoords& pos) const {
    if (entry_->isWcs()) {
        char* ra;
        char* dec;
        double raHours, decDeg;
        int quick = quickWorldPosition(row, ra, dec, raHours, decDeg);
        if (quick == 1) return 1;
        if (quick == 0) {
            pos = WorldOrImageCoords(
                WorldCoords(HMS(raHours, HMS::RA), HMS(decDeg, HMS::DEC), 2000.0));
            return 0;
        }
        WorldCoords wc(ra, dec, entry_->equinox(), 1);
        pos = WorldOrImageCoords(wc);
        return wc.status() != 0;
    }
    if (entry_->isPix()) {
        double x, y;
        if (get(row, entry_->x_col(), x) || get(row, entry_->y_col(), y)) return 1;
        ImageCoords ic(x, y);
        pos = WorldOrImageCoords(ic);
        return ic.status() != 0;
    }
    return error("This catalog does not have coordinates");
}

int QueryResult::getPos(int row, WorldCoords& pos) const {
    if (!entry_->isWcs()) return error("catalog does not support world coordinates");
    WorldOrImageCoords p;
    if (getPos(row, p)) return 1;
    pos = p.wc();
    return 0;
}

int QueryResult::printTableTop(std::ostream& out, const char* title) {
    TabTable::printTableTop(out, title ? title : "QueryResult");
    if (entry_->servType()) {
        out << "\n# Config entry for original catalog server:\n";
        out << *entry_;
        out << "# End config entry\n\n";
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Searching.

namespace {

// The rows of table as text (logical order, tab-separated lines).
char* rowsText(const TabTable& table) {
    TextBuffer buf;
    std::ostream out(&buf);
    table.printRows(out);
    return buf.release();
}

}  // namespace

int QueryResult::circularCompareRow(const TabTable& table, int row, const AstroQuery& q,
                                    int magCol, int* searchColIndexes) {
    if (plan_ && plan_->query == &q && plan_->table == &table && plan_->magCol == magCol &&
        plan_->searchColIndexes == searchColIndexes)
        return testRow(*plan_, table, row, searchColIndexes);
    SearchPlan plan;
    prepare(plan, table, q, magCol, searchColIndexes, false);
    return testRow(plan, table, row, searchColIndexes);
}

int QueryResult::circularSearch(const TabTable& table, const AstroQuery& q, int maxRows) {
    if (&table == this) {  // search a copy: init below empties this table
        char* text = rowsText(*this);
        if (!text) return error("could not allocate enough memory for QueryResult");
        TabTable copy(numCols_, colNames_, text, 0, '\t');
        free(text);
        if (copy.status()) return 1;
        return circularSearch(copy, q, maxRows);
    }
    // 1. This table's columns become table's, with no rows.
    if (init(table.numCols(), table.colNames(), "", 0, 0)) return 1;
    // 2.
    if (maxRows <= 0) return 0;
    // 3.
    int magCol = inputColIndex("mag");
    // 4.
    int n = q.numSearchCols();
    if (n > 255) return error("too many search columns");
    int searchColIndexes[256];
    for (int i = 0; i < n; i++)
        searchColIndexes[i] = inputColIndex(q.searchCols() ? q.searchCols()[i] : nullptr);
    // 5.
    TextBuffer buf;
    std::ostream out(&buf);
    // The stored rows of table that were found, when their kept positions
    // are handed on to this result (see keepPositions).
    std::vector<int> foundStored;
    const PositionCache* from = nullptr;
    {
        SearchPlan plan;
        prepare(plan, table, q, magCol, searchColIndexes, true);
        CurrentPlan scope(plan_, &plan);
        int found = 0;
        const int rows = table.numRows();
        if (typeid(*this) == typeid(QueryResult) && plan.kind == 1 && plan.cache && plan.direct &&
            rows == plan.numRows) {
            from = plan.cache;
            foundStored.reserve(size_t(std::min(rows, maxRows)));
        }
        // With positions kept and the radius the first test, the rows whose
        // kept position lies clearly beyond the outer radius fail
        // circularCompareRow at its radius test, without reading anything
        // or reporting: a block of rows is screened at a time and only the
        // others are tested. Only where circularCompareRow is this class's
        // own, and the rows are the source's own.
        const bool screen = typeid(*this) == typeid(QueryResult) && plan.kind == 1 &&
                            !plan.magTest && !plan.exactOnly && plan.cache && plan.direct &&
                            rows == plan.numRows;
        if (screen) {
            // Unread rows (+infinity) are candidates; rows without a valid
            // position (NaN) and rows clearly outside the declination band
            // or the right ascension window are not.
            constexpr int BLOCK = 2048;
            int candidates[BLOCK];
            const int* index = plan.index;
            const float* mark = plan.mark;
            const int cached = plan.cache->rows;
            const float dec0 = static_cast<float>(plan.centreDec);
            const float band = static_cast<float>(plan.decBand + FLOAT_DEC_MARGIN);
            const float ra0 = static_cast<float>(plan.centreRa);
            const float window = static_cast<float>(std::min(plan.raWindow + FLOAT_DEC_MARGIN, 1e6));
            const float unread = std::numeric_limits<float>::infinity();
            for (int start = 0; start < rows && found < maxRows; start += BLOCK) {
                const int end = std::min(rows, start + BLOCK);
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
                for (int k = 0; k < n && found < maxRows; k++) {
                    if (circularCompareRow(table, candidates[k], q, magCol, searchColIndexes) == 0) {
                        table.printRow(out, candidates[k]);
                        if (from) foundStored.push_back(index[candidates[k]]);
                        found++;
                    }
                }
            }
        } else {
            for (int j = 0; j < rows && found < maxRows; j++) {
                if (circularCompareRow(table, j, q, magCol, searchColIndexes) == 0) {
                    table.printRow(out, j);
                    if (from) foundStored.push_back(plan.index[j]);
                    found++;
                }
            }
        }
    }
    char* text = buf.release();
    if (!text) return error("could not allocate enough memory for QueryResult");
    // 6. Parsed in place: the text is handed over.
    if (init(numCols_, colNames_, text, maxRows, 1)) return 1;
    if (from) keepPositions(*from, foundStored);
    return 0;
}

int QueryResult::query(const AstroQuery& q, const TabTable& table, const char* outfile,
                       int& more) {
    if (&table == this) {  // query a copy: the searches empty this table first
        char* text = rowsText(*this);
        if (!text) return error("could not allocate enough memory for QueryResult");
        TabTable copy(numCols_, colNames_, text, 0, '\t');
        free(text);
        if (copy.status()) return 1;
        return query(q, copy, outfile, more);
    }
    // 1. The search limit.
    const int maxRows = q.maxRows();
    const bool sorting = q.numSortCols() > 0;
    int limit;
    if (!sorting && maxRows != 0)
        limit = maxRows == INT_MAX ? INT_MAX : maxRows + 1;
    else
        limit = table.numRows();
    // 2. The search.
    int status;
    const char* id = q.id();
    if (id && *id) {
        centerPos_.setNull();
        status = search(table, entry_->id_col(), id, limit);
    } else {
        centerPos_ = q.pos();
        status = circularSearch(table, q, limit);
    }
    if (status) return 1;
    // 3. Sorting.
    if (sorting) sort(q.numSortCols(), q.sortCols(), q.sortOrder());
    // 4. The row limit.
    if (maxRows != 0 && numRows() > maxRows) {
        more = 1;
        numRows(maxRows);
    } else {
        more = 0;
    }
    // 5.
    if (outfile && save(outfile)) return 1;
    return 0;
}
