// The ac functions of the C interface: catalog handles over AstroCatalog.
#include <memory>

#include "capi/Handles.h"
#include "capi/Positions.h"
#include "capi/astrocat.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "catalogs/WorldOrImageCoords.h"
#include "platform/ErrorRecord.h"

namespace {

// A name array passed in, as the class operations take it: they read it
// (the queries copy it) and never change it.
char** names(const char* const* array) { return const_cast<char**>(array); }

// Runs search(catalog, result, nrows) on a new result after the checks;
// stores the result in *result and the row count in *nrows (when not null)
// only when it returns 0. Returns 0, or 1 after reporting.
template <class Search>
int runSearch(AcHandle handle, int* nrows, AcResult* result, Search search) {
    // The handle is checked before the result pointer, and both before search is called, so a bad
    // argument costs no query and a call with both wrong reports the handle.
    AstroCatalog* catalog = checkedCatalog(handle);
    if (!catalog) return 1;
    if (!result) return nullPointer("result");
    // Owned here until the search has succeeded: the early return below then frees the result, and
    // no half-filled one reaches the caller.
    auto found = std::make_unique<QueryResult>();
    // The search counts into a local, so a failure after it has set the count still leaves the
    // caller's *nrows as it was.
    int count = 0;
    if (search(*catalog, *found, count) != 0) return 1;
    // Nothing after this point can fail, so the count and the result are delivered together.
    // release gives up ownership without deleting: from here the handle is the only way to the
    // object, and acrDelete frees it.
    if (nrows) *nrows = count;
    *result = handleOf(found.release());
    return 0;
}

}  // namespace

extern "C" {

// The handle is the object's address, cast, so a null from open comes out as a null handle.
AcHandle acOpen(const char* name) { return handleOf(AstroCatalog::open(name)); }

// Goes round checkedCatalog on purpose: an object whose status is not 0 must still be released,
// and delete on null does nothing.
void acClose(AcHandle handle) { delete catalogOf(handle); }

int acMore(AcHandle handle) {
    AstroCatalog* catalog = checkedCatalog(handle);
    return catalog ? catalog->more() : 1;
}

int acNumCols(AcHandle handle) {
    AstroCatalog* catalog = checkedCatalog(handle);
    return catalog ? catalog->numCols() : 1;
}

const char* acColName(AcHandle handle, int col) {
    AstroCatalog* catalog = checkedCatalog(handle);
    return catalog ? catalog->colName(col) : nullptr;
}

const char* const* acColNames(AcHandle handle) {
    AstroCatalog* catalog = checkedCatalog(handle);
    return catalog ? catalog->colNames() : nullptr;
}

int acColIndex(AcHandle handle, const char* name) {
    AstroCatalog* catalog = checkedCatalog(handle);
    return catalog ? catalog->colIndex(name) : 1;
}

int acGetDescription(AcHandle handle, int* numCols, const char* const** colNames) {
    AstroCatalog* catalog = checkedCatalog(handle);
    if (!catalog) return 1;
    // Locals take the answer, so both out variables keep their values when getDescription fails.
    // The array delivered is the catalog's own, not a copy, and must not be used after acClose.
    int count = 0;
    char** columns = nullptr;
    if (catalog->getDescription(count, columns) != 0) return 1;
    if (numCols) *numCols = count;
    if (colNames) *colNames = columns;
    return 0;
}

int acGetObject(AcHandle handle, const char* id, int numCols, const char* const* colNames,
                AcResult* result) {
    // The null nrows means that no row count is delivered; the count parameter stays unnamed, and
    // runSearch's local keeps its 0.
    return runSearch(handle, nullptr, result, [&](AstroCatalog& c, QueryResult& r, int&) {
        return c.getObject(id, numCols, names(colNames), r);
    });
}

int acGetArea(AcHandle handle, int numCols, const char* const* colNames, double ra0, double dec0,
              double ra1, double dec1, double mag0, double mag1, int maxRows,
              const char* filename, int* nrows, AcResult* result) {
    return runSearch(handle, nrows, result, [&](AstroCatalog& c, QueryResult& r, int& n) {
        WorldOrImageCoords pos0, pos1;
        // Both corners are checked before the query. The test stops at the first bad one: with ra0
        // 400 the second corner is not looked at, and the 1 returned makes runSearch drop the new
        // result.
        if (worldPos(ra0, dec0, pos0) != 0 || worldPos(ra1, dec1, pos1) != 0) return 1;
        return c.getArea(numCols, names(colNames), pos0, pos1, mag0, mag1, maxRows, filename, n,
                         r);
    });
}

int acCircularSearch(AcHandle handle, int numCols, const char* const* colNames, double ra,
                     double dec, double radius0, double radius1, double mag0, double mag1,
                     int maxRows, const char* filename, int* nrows, AcResult* result) {
    return runSearch(handle, nrows, result, [&](AstroCatalog& c, QueryResult& r, int& n) {
        WorldOrImageCoords pos;
        // This return and the one below must have the same type, as the lambda's return type is
        // deduced from both: the class operations have to return int.
        if (worldPos(ra, dec, pos) != 0) return 1;
        return c.circularSearch(numCols, names(colNames), pos, radius0, radius1, mag0, mag1,
                                maxRows, filename, n, r);
    });
}

int acSearchClosestStar(AcHandle handle, int numCols, const char* const* colNames, double ra,
                        double dec, double mag0, double mag1, AcResult* result) {
    return runSearch(handle, nullptr, result, [&](AstroCatalog& c, QueryResult& r, int&) {
        WorldOrImageCoords pos;
        if (worldPos(ra, dec, pos) != 0) return 1;
        return c.searchClosestStar(numCols, names(colNames), pos, mag0, mag1, r);
    });
}

int acCatalogSearch(AcHandle handle, int numCols, const char* const* colNames,
                    int numSearchCols, const char* const* searchCols,
                    const char* const* minValues, const char* const* maxValues, int maxRows,
                    const char* filename, int* nrows, AcResult* result) {
    return runSearch(handle, nrows, result, [&](AstroCatalog& c, QueryResult& r, int& n) {
        // names only casts, so a null bound array reaches CatalogSearch still null, which stands
        // for no bound on that side.
        return c.CatalogSearch(numCols, names(colNames), numSearchCols, names(searchCols),
                               names(minValues), names(maxValues), maxRows, filename, n, r);
    });
}

const char* acGetImage(AcHandle handle, double ra, double dec, double width, double height) {
    AstroCatalog* catalog = checkedCatalog(handle);
    WorldOrImageCoords pos;
    AstroQuery q;
    // A size the query refuses (a negative one) fails here, reported.
    if (!catalog || worldPos(ra, dec, pos) != 0 || q.pos(pos) != 0 || q.dim(width, height) != 0)
        return nullptr;
    // The name returned is the catalog's own text, so it is read only after getImage has succeeded
    // and must be copied by a caller who needs it after acClose.
    return catalog->getImage(q) == 0 ? catalog->tmpfile() : nullptr;
}

// Takes no handle, as the error record is one for the whole process. It can therefore tell why
// acOpen returned null, when there is no object to ask.
const char* acGetError(void) { return last_error(); }

int acGetErrorCode(void) { return last_error_code(); }

}  // extern "C"
