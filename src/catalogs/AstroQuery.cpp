// AstroQuery: the description of one catalog search.
#include "catalogs/AstroQuery.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"
#include "platform/Text.h"
#include "tables/CellNumber.h"

namespace {

// Returns a copy of the n-text array block, or null for a null array.
char** copyOf(int n, char** names) {
    return names ? copyArray(n, const_cast<const char* const*>(names)) : nullptr;
}

// Replaces the array held in slot with names (taken over when owned, else copied).
void store(char**& slot, int n, char** names, int owned) {
    char** value = owned ? names : copyOf(n, names);
    free(slot);
    slot = value;
}

}  // namespace

int check(int n, char** names) {
    if ((n != 0 && !names) || (n == 0 && names))
        return error("invalid column name arguments", "", EINVAL);
    for (int i = 0; i < n; i++)
        if (!names[i]) return error("incomplete column name array", "", EINVAL);
    return 0;
}

AstroQuery::AstroQuery(const AstroQuery& other) { copyFrom(other); }

AstroQuery& AstroQuery::operator=(const AstroQuery& other) {
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

AstroQuery::~AstroQuery() { release(); }

void AstroQuery::release() {
    free(id_);
    free(colNames_);
    free(sortCols_);
    free(searchCols_);
    free(minValues_);
    free(maxValues_);
    id_ = nullptr;
    colNames_ = sortCols_ = searchCols_ = minValues_ = maxValues_ = nullptr;
}

void AstroQuery::copyFrom(const AstroQuery& o) {
    id_ = o.id_ ? strdup(o.id_) : nullptr;
    pos_ = o.pos_;
    mag1_ = o.mag1_;
    mag2_ = o.mag2_;
    radius1_ = o.radius1_;
    radius2_ = o.radius2_;
    width_ = o.width_;
    height_ = o.height_;
    numCols_ = o.numCols_;
    colNames_ = copyOf(o.numCols_, o.colNames_);
    maxRows_ = o.maxRows_;
    numSortCols_ = o.numSortCols_;
    sortCols_ = copyOf(o.numSortCols_, o.sortCols_);
    sortOrder_ = o.sortOrder_;
    numSearchCols_ = o.numSearchCols_;
    searchCols_ = copyOf(o.numSearchCols_, o.searchCols_);
    minValues_ = copyOf(o.numSearchCols_, o.minValues_);
    maxValues_ = copyOf(o.numSearchCols_, o.maxValues_);
}

int AstroQuery::id(const char* text) {
    char* copy = text ? strdup(text) : nullptr;
    free(id_);
    id_ = copy;
    return 0;
}

int AstroQuery::pos(const WorldOrImageCoords& p) {
    pos_ = p;
    return p.status();
}

/*
 * pos(p1, p2) --
 *   The search area becomes the box with corners p1 and p2: its centre, its
 *   radius (centre to corner, at least POINT_RADIUS: equal corners, or
 *   corners apart by rounding only, are a point) and its width and height;
 *   the inner radius 0.
 */
int AstroQuery::pos(const WorldOrImageCoords& p1, const WorldOrImageCoords& p2) {
    if (p1.status() != 0 || p2.status() != 0)
        return error("invalid position argument", last_error(), EINVAL);
    double radius = 0, width = 0, height = 0;
    WorldOrImageCoords centre = WorldOrImageCoords::center(p1, p2, radius, width, height);
    radius1_ = 0.0;
    radius2_ = std::max(radius, POINT_RADIUS);
    width_ = width;
    height_ = height;
    pos_ = centre;
    return pos_.status();
}

int AstroQuery::radius(double r) {
    if (r < 0.0) return error("negative radius", "", EINVAL);
    if (pos_.isNull()) return error("radius for catalog query set with no center position", "", 0);
    radius1_ = 0.0;
    radius2_ = r;
    return 0;
}

int AstroQuery::radius(double r1, double r2) {
    if (r1 < 0.0 || r2 < 0.0) return error("negative radius argument", "", EINVAL);
    radius1_ = r1 < r2 ? r1 : r2;
    radius2_ = r1 < r2 ? r2 : r1;
    return 0;
}

int AstroQuery::mag(double m) {
    mag1_ = NO_BRIGHT_LIMIT;
    mag2_ = m;
    return 0;
}

int AstroQuery::mag(double m1, double m2) {
    mag1_ = m1 < m2 ? m1 : m2;
    mag2_ = m1 < m2 ? m2 : m1;
    return 0;
}

int AstroQuery::dim(double width, double height) {
    if (width < 0.0 || height < 0.0)
        return error("negative width or height for query", "", EINVAL);
    width_ = width;
    height_ = height;
    return 0;
}

int AstroQuery::maxRows(int n) {
    if (n < 0) return error("negative value set for max number of rows", "", 0);
    maxRows_ = n;
    return 0;
}

// Releases arrays handed over to a setter that refused them.
static int refuseOwned(int owned, std::initializer_list<char**> arrays) {
    if (owned)
        for (char** a : arrays) free(a);
    return 1;
}

int AstroQuery::colNames(int n, char** names, int owned) {
    if (check(n, names) != 0) return refuseOwned(owned, {names});
    store(colNames_, n, names, owned);
    numCols_ = n;
    return 0;
}

int AstroQuery::sort(int n, char** names, int owned) {
    if (n != 0 && check(n, names) != 0) return refuseOwned(owned, {names});
    store(sortCols_, n, names, owned);
    numSortCols_ = n;
    return 0;
}

/*
 * condition --
 *   Stores n range conditions: the column of each and its lower and upper
 *   bounds as texts (a missing bounds array leaves that side open). A "mag"
 *   condition (any letter case) with two numeric bounds also sets the
 *   magnitude range, also when a later condition is refused.
 */
int AstroQuery::condition(int n, char** cols, char** minValues, char** maxValues, int owned) {
    if ((n == 0 && (cols || minValues || maxValues)) ||
        (n != 0 && (!cols || (!minValues && !maxValues)))) {
        error("invalid search condition arguments", "", EINVAL);
        return refuseOwned(owned, {cols, minValues, maxValues});
    }
    for (int i = 0; i < n; i++) {
        if (!cols[i] || (maxValues && !maxValues[i]) || (minValues && !minValues[i])) {
            error("incomplete search condition arguments", "", EINVAL);
            return refuseOwned(owned, {cols, minValues, maxValues});
        }
        double m1, m2;
        if (sameTextIgnoringCase(cols[i], "mag") && minValues && maxValues &&
            readCellNumber(minValues[i], m1) && readCellNumber(maxValues[i], m2))
            mag(m1, m2);
    }
    store(searchCols_, n, cols, owned);
    store(minValues_, n, minValues, owned);
    store(maxValues_, n, maxValues, owned);
    numSearchCols_ = n;
    return 0;
}

int AstroQuery::sortOrder(int n) {
    sortOrder_ = n;
    return 0;
}

const char* AstroQuery::colName(int i) const {
    return i >= 0 && i < numCols_ && colNames_ ? colNames_[i] : nullptr;
}
