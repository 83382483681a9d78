// The acr functions of the C interface: result handles over QueryResult.
#include "capi/Handles.h"
#include "capi/astrocat.h"
#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"

namespace {

// Reads the cell of row `row` in the column key (an index or a name) as a
// Cell into *value after the checks; *value is changed only on success.
// Returns 0, or 1 after reporting.
template <class Cell, class Key, class Value>
int readCell(AcResult handle, int row, Key key, Value* value) {
    QueryResult* result = checkedResult(handle);
    if (!result) return 1;
    if (!value) return nullPointer("value");
    Cell cell{};
    if (result->get(row, key, cell) != 0) return 1;
    *value = cell;
    return 0;
}

// The record form of one sexagesimal value.
AcHms hmsRecord(const HMS& hms) { return AcHms{hms.hours(), hms.min(), hms.sec(), hms.val()}; }

}  // namespace

extern "C" {

int acrNumRows(AcResult handle) {
    QueryResult* result = checkedResult(handle);
    return result ? result->numRows() : 1;
}

int acrNumCols(AcResult handle) {
    QueryResult* result = checkedResult(handle);
    return result ? result->numCols() : 1;
}

const char* const* acrColNames(AcResult handle) {
    QueryResult* result = checkedResult(handle);
    return result ? result->colNames() : nullptr;
}

int acrColIndex(AcResult handle, const char* name) {
    QueryResult* result = checkedResult(handle);
    return result ? result->colIndex(name) : 1;
}

int acrGetString(AcResult r, int row, int col, const char** value) {
    return readCell<char*>(r, row, col, value);
}
int acrGetInt(AcResult r, int row, int col, int* value) {
    return readCell<int>(r, row, col, value);
}
int acrGetDouble(AcResult r, int row, int col, double* value) {
    return readCell<double>(r, row, col, value);
}
int acrGetFloat(AcResult r, int row, int col, float* value) {
    return readCell<float>(r, row, col, value);
}
int acrGetShort(AcResult r, int row, int col, short* value) {
    return readCell<short>(r, row, col, value);
}
int acrGetChar(AcResult r, int row, int col, char* value) {
    return readCell<char>(r, row, col, value);
}

int acrGetNString(AcResult r, int row, const char* colName, const char** value) {
    return readCell<char*>(r, row, colName, value);
}
int acrGetNInt(AcResult r, int row, const char* colName, int* value) {
    return readCell<int>(r, row, colName, value);
}
int acrGetNDouble(AcResult r, int row, const char* colName, double* value) {
    return readCell<double>(r, row, colName, value);
}
int acrGetNFloat(AcResult r, int row, const char* colName, float* value) {
    return readCell<float>(r, row, colName, value);
}
int acrGetNShort(AcResult r, int row, const char* colName, short* value) {
    return readCell<short>(r, row, colName, value);
}
int acrGetNChar(AcResult r, int row, const char* colName, char* value) {
    return readCell<char>(r, row, colName, value);
}

int acrGetWC(AcResult handle, int row, AcWorldPos* pos) {
    QueryResult* result = checkedResult(handle);
    if (!result) return 1;
    if (!pos) return nullPointer("position");
    // The world form of getPos: the row's position, or a report, also for
    // a catalog whose positions are image positions.
    WorldCoords wc;
    if (result->getPos(row, wc) != 0) return 1;
    *pos = AcWorldPos{hmsRecord(wc.ra()), hmsRecord(wc.dec())};
    return 0;
}

void acrDelete(AcResult handle) {
    // Released whatever its status: the caller owns it and has no other
    // way to release it.
    if (handle) delete resultOf(handle);
    else checkedResult(handle);
}

}  // extern "C"
