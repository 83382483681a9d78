// TcsQueryResult: converting result rows into TCS objects, and the TCS
// table file.
//
// A row becomes an object in this order: the id (the entry's id column),
// the position (the entry's ra and dec columns and equinox, as getPos reads
// it), then the optional columns of optionalColumns below that the table
// has, each through the object's setter; the first refusal fails the row.
// When distance or pa is still null and the result has a world centre,
// both are set from the centre to the row's position.
#include "tcs/TcsQueryResult.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string>

#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"
#include "platform/WorldCoords.h"

namespace {

using T = TcsCatalogObject;

// The optional columns, in the order they are read; each has a number or a
// text setter.
struct OptionalColumn {
    // Looked up with inputColIndex, so the table's spelling may differ in case and "distance" is
    // also found as "d'".
    const char* name;
    // Each entry sets one of number and text and leaves the other null; getOptionalColumns calls
    // text when number is null.
    int (T::*number)(double);
    int (T::*text)(const char*);
};
// Setters and getters share their names; the type of the member pointer selects the overload that
// takes a value.
const OptionalColumn optionalColumns[] = {
    {"epoch", &T::epoch, nullptr},       {"pma", &T::pma, nullptr},
    {"pmd", &T::pmd, nullptr},           {"radvel", &T::radvel, nullptr},
    {"parallax", &T::parallax, nullptr}, {"mag", &T::mag, nullptr},
    {"more", nullptr, &T::more},         {"preview", nullptr, &T::preview},
    {"distance", &T::distance, nullptr}, {"pa", &T::pa, nullptr},
    {"cooSystem", nullptr, &T::cooSystem}, {"cooType", nullptr, &T::cooType},
    {"band", nullptr, &T::band},
};

// The fixed header of a TCS table file, written after the title.
const char tcsHeader[] =
    "\n"
    "# This file contains catalog information in TCS tab table format\n"
    "\n"
    "# Column descriptions:\n"
    "id_desc= Object ID\n"
    "id_type= string # Object ID\n"
    "\n"
    "ra_desc= Alpha coordinate for the target in decimal degrees\n"
    "ra_units= deg\n"
    "ra_type= real\n"
    "ra_range= 0.,360\n"
    "\n"
    "dec_desc= Delta coordinate for the target in decimal degrees\n"
    "dec_unit= deg\n"
    "dec_type= real\n"
    "dec_range= 0.,360.\n"
    "\n"
    "cooSystem_desc= Equinox system and equinox (only 1950 or 2000 are accepted)\n"
    "cooSystem_type= string\n"
    "cooSystem_range= enum B1950, J2000\n"
    "cooSystem_def_val= \"J2000\"\n"
    "\n"
    "epoch_desc= Epoch expressed as decimal year.\n"
    "epoch_type= real\n"
    "epoch_range= -2000.,3000.\n"
    "epoch_def_val= 2000.\n"
    "\n"
    "pma_desc= Proper motion alpha in radians/year (-10.0 to 10.0)\n"
    "pma_unit= arcsecs/year\n"
    "pma_type= real\n"
    "pma_range= -10.,10.\n"
    "pma_def_val= 0.0\n"
    "\n"
    "pmd_desc= Proper motion delta in radians/year (-10.0 to 10.0) \n"
    "pmd_unit= arcsecs/year\n"
    "pmd_type= real\n"
    "pmd_range= -10.,10.\n"
    "pmd_def_val= 0.0\n"
    "\n"
    "radvel_desc= Radial velocity in km/sec (-200000 to 200000)\n"
    "radvel_unit= km/sec\n"
    "radvel_type= real\n"
    "radvel_range= -200000.,200000.\n"
    "radvel_def_val= 0.\n"
    "\n"
    "parallax_desc= Parallax in arcseconds (-10000 to 10000)\n"
    "parallax_unit= arcseconds\n"
    "parallax_type= real\n"
    "parallax_range= -10000.0,10000.0\n"
    "parallax_def_val= 0.0\n"
    "\n"
    "cooType_desc= Coordinate type as \"m\" for mean or \"a\" for apparent character\n"
    "cooType_type= string\n"
    "cooType_range= enum \"m\",\"a\"\n"
    "cooType_def_val= \"m\"\n"
    "\n"
    "band_desc= Magnitude wavelength band\n"
    "band_type= string\n"
    "band_def_val= \"v\"\n"
    "\n"
    "mag_desc= Object's magnitude in given band\n"
    "mag_unit= magnitude\n"
    "mag_type= real\n"
    "mag_def_val= 0.0\n"
    "\n"
    "more_desc= An HTTP URL pointing to more info on the object\n"
    "more_unit= http url\n"
    "more_type=string\n"
    "more_def_val= \"\"\n"
    "\n"
    "preview_desc= An HTTP URL pointing to an image of the object\n"
    "preview_unit= http url\n"
    "preview_type= string\n"
    "preview_def_val= \"\"\n"
    "\n"
    "distance_desc= Object distance to field center\n"
    "distance_unit= arcmin\n"
    "distance_type= real\n"
    "\n"
    "pa_desc= Object position angle to field center (east of north)\n"
    "pa_unit= deg\n"
    "pa_type= real\n"
    "\n"
    "# NULL values\n"
    "string_null= \"\" # empty string\n"
    "real_null= 1.e-300\n"
    "int_null= 4294967294 # (2^32 - 1)\n"
    "\n";

// What the rows are read through: the entry's id, position and image
// columns and its equinox.
using Reading = std::array<double, 6>;
// The column numbers are widened to double so that one comparison of two arrays shows whether any
// of the six values moved.
Reading readingOf(const CatalogInfoEntry& e) {
    return {double(e.id_col()), double(e.ra_col()), double(e.dec_col()),
            double(e.x_col()),  double(e.y_col()),  e.equinox()};
}

// Field col of a table line (fields separated by sep), trimmed as table
// cells are; "" when the line has fewer fields.
std::string tableField(const std::string& line, int col, char sep) {
    // Moves begin past one separator per skipped field: for col 2 of "a,b,c" with sep ',' it goes
    // 0, 2, 4.
    size_t begin = 0;
    for (int i = 0; i < col; i++) {
        begin = line.find(sep, begin);
        if (begin == std::string::npos) return "";
        begin++;
    }
    // For the last field find returns npos; the count is then larger than what is left, and substr
    // stops at the end of the line.
    return trim(line.substr(begin, line.find(sep, begin) - begin));
}

}  // namespace

TcsQueryResult::TcsQueryResult() = default;

TcsQueryResult::~TcsQueryResult() = default;

int TcsQueryResult::getDouble(int row, int col, double& value) {
    char* cell;
    if (get(row, col, cell)) return 1;
    // The empty cell is caught before sscanf, which would convert nothing and turn a missing value
    // into an error.
    if (!*cell) {
        value = TCS_NULL;
        return 0;
    }
    if (sscanf(cell, "%lf", &value) != 1) return tab_error(row, col, "double", cell);
    return 0;
}

// Drops the old objects first, then builds the new ones in a local array and hands it over only
// when every row was converted. After a failure objects_ is null and numObjects_ is 0, which
// getObj, findRow and compareRows rely on.
int TcsQueryResult::make_objects() {
    objects_.reset();
    numObjects_ = 0;
    const int n = numRows_;
    if (n == 0) return 0;
    // The nothrow form gives null when memory runs out, so the failure is reported like the others
    // instead of being thrown.
    std::unique_ptr<TcsCatalogObject[]> objects(new (std::nothrow) TcsCatalogObject[size_t(n)]);
    if (!objects) return error("no enough memory");
    for (int i = 0; i < n; i++)
        if (getObjFromTable(i, objects[i])) return 1;
    objects_ = std::move(objects);
    numObjects_ = n;
    return 0;
}

int TcsQueryResult::getObjFromTable(int row, TcsCatalogObject& obj) {
    // Without this, columns the table lacks would keep the values of whatever obj held before.
    obj.reset();
    if (!entry_->isWcs()) return error("catalog does not support World Coordinates");
    char* id;
    // The qualified call gives the id column of the table as delivered; the override in this class
    // answers with TCS column 0, which may be another column there.
    if (get(row, QueryResult::id_col(), id) || obj.id(id)) return 1;
    WorldCoords pos;
    if (getPos(row, pos) || obj.ra(pos.ra_deg()) || obj.dec(pos.dec_deg())) return 1;
    if (getOptionalColumns(row, obj)) return 1;
    // Comes after the optional columns so that values from the table win. If the table gives
    // distance 3.5 but an empty pa, both are computed anew, so that the pair belongs together.
    if (obj.distance() == TCS_NULL || obj.pa() == TCS_NULL) setFromCenter(obj);
    return 0;
}

int TcsQueryResult::getOptionalColumns(int row, TcsCatalogObject& obj) {
    for (const OptionalColumn& c : optionalColumns) {
        // Must not be colIndex, which answers with TCS column numbers instead of the table's.
        int col = inputColIndex(c.name);
        // A column the table lacks leaves the default in place, such as epoch 2000.
        if (col < 0) continue;
        if (c.number) {
            double value;
            // An empty cell passes TCS_NULL to the setter. 1e-300 lies inside every checked range,
            // so it is accepted; an empty epoch cell thus replaces the default 2000 by null,
            // unlike a missing column.
            if (getDouble(row, col, value) || (obj.*c.number)(value)) return 1;
        } else {
            char* value;
            if (get(row, col, value) || (obj.*c.text)(value)) return 1;
        }
    }
    return 0;
}

void TcsQueryResult::setFromCenter(TcsCatalogObject& obj) const {
    const WorldCoords& center = centerPos_.wc();
    // Without a usable centre, distance and pa stay as the table left them.
    if (!centerPos_.isWcs() || center.isNull()) return;
    double angle;
    // The object's position is J2000, hence the 2000.0; dist returns the distance and sets angle.
    double dist = center.dist(WorldCoords(obj.ra(), obj.dec(), 2000.0), angle);
    // The distance and pa setters check no range and so refuse nothing; their status can be
    // ignored.
    obj.distance(dist);
    obj.pa(angle);
}

// On failure obj is left as it was; the pointer form has already reported the reason.
int TcsQueryResult::getObj(int row, TcsCatalogObject& obj) const {
    const TcsCatalogObject* found = getObj(row);
    if (!found) return 1;
    obj = *found;
    return 0;
}

const TcsCatalogObject* TcsQueryResult::getObj(int row) const {
    // Must come before index_[row] is read; column 0 stands in because only the row matters here.
    if (checkTableIndex(row, 0)) return nullptr;
    // Rows can be present without objects, namely after a conversion that failed.
    if (!objects_) {
        error("empty TCS result");
        return nullptr;
    }
    // Objects lie in stored order and index_ maps logical rows to it: with index_ {2, 0, 1},
    // logical row 0 is objects_[2].
    return &objects_[index_[row]];
}

void TcsQueryResult::entry(CatalogInfoEntry* e, const char* text) {
    // Taken before the base call, which may change entry_ and the values read through it.
    const Reading before = readingOf(*entry_);
    QueryResult::entry(e, text);
    // The status has nowhere to go, as entry returns nothing; after a failure getObj reports
    // "empty TCS result".
    if (text && numRows_ > 0 && readingOf(*entry_) != before) make_objects();
}

int TcsQueryResult::inputColIndex(const char* name) const {
    int col = TabTable::colIndex(name);
    // Tried only after the plain lookup, so a real "distance" column wins over "d'". The alias
    // needs the exact lower-case name, and the null test protects strcmp.
    if (col < 0 && name && std::strcmp(name, "distance") == 0) col = TabTable::colIndex("d'");
    return col;
}

int TcsQueryResult::printTableTop(std::ostream& out, const char* title) {
    // The entry block describes the rows written below: TCS rows, whose id,
    // ra and dec are columns 0, 1 and 2, in J2000. With the catalog's own
    // columns the file would not read back as the same objects.
    CatalogInfoEntry tcsEntry(*entry_);
    tcsEntry.id_col(T::ID);
    tcsEntry.ra_col(T::RA);
    tcsEntry.dec_col(T::DEC);
    tcsEntry.x_col(CatalogInfoEntry::NO_COL);
    tcsEntry.y_col(CatalogInfoEntry::NO_COL);
    tcsEntry.equinox(2000.0);
    // The base method writes the block from entry_, so entry_ points to the changed copy during
    // that call. It must be put back before the return, when tcsEntry ceases to exist.
    CatalogInfoEntry* bound = entry_;
    entry_ = &tcsEntry;
    QueryResult::printTableTop(out, title ? title : "TcsQueryResult");
    entry_ = bound;
    out << tcsHeader;
    return 0;
}

int TcsQueryResult::clear() {
    QueryResult::clear();
    objects_.reset();
    // Has to fall to 0 together with the array: compareRows tests its rows against this count
    // alone before it uses objects_.
    numObjects_ = 0;
    return 0;
}

int TcsQueryResult::init(const char* text, int maxRows, int owner) {
    if (QueryResult::init(text, maxRows, owner)) return 1;
    // Runs after the base fill because it reads the cells and row count stored there.
    return make_objects();
}

int TcsQueryResult::init(int numCols, const char* const* colNames, const char* text, int maxRows,
                         int owner) {
    if (QueryResult::init(numCols, colNames, text, maxRows, owner)) return 1;
    return make_objects();
}

// These overrides hide the table's own columns from callers. Code in this class that needs a table
// column uses inputColIndex or names the base class in the call.
int TcsQueryResult::colIndex(const char* name) const { return T::colIndex(name); }
const char* TcsQueryResult::colName(int col) const { return T::colName(col); }
int TcsQueryResult::numCols() const { return T::numCols(); }
char** TcsQueryResult::colNames() const { return T::colNames(); }
int TcsQueryResult::id_col() const { return T::ID; }
int TcsQueryResult::ra_col() const { return T::RA; }
int TcsQueryResult::dec_col() const { return T::DEC; }
int TcsQueryResult::x_col() const { return -1; }
int TcsQueryResult::y_col() const { return -1; }

int TcsQueryResult::compareRows(int row1, int row2) {
    // Tested against numObjects_ and not numRows_: without objects the count is 0, so every row is
    // refused before the null array is touched.
    if (row1 < 0 || row1 >= numObjects_ || row2 < 0 || row2 >= numObjects_) {
        // The returned value is read as an order and cannot signal an error by itself, so the
        // failure is also kept here.
        sortStatus_ = 1;
        return error("sort row index out of range");
    }
    for (int i = 0; i < numSortCols_; i++) {
        int order = objects_[row1].compare(objects_[row2], sortColIndexes_[i]);
        // The first sort column that differs decides; a sortOrder_ of -1 turns the order round, 1
        // becoming -1.
        if (order) return order * sortOrder_;
    }
    return 0;
}

int TcsQueryResult::findRow(const char* line, int col) {
    if (col < 0 || col >= T::NUM_COLS) {
        rangeError("column", col, T::NUM_COLS);
        return -1;
    }
    if (!objects_) return -1;
    // A null line is searched as an empty one, whose fields are all "".
    const std::string key = tableField(line ? line : "", col, sep_);
    int found = -1;
    // Goes through logical rows, whose stored numbers may come in any order, so the search cannot
    // stop at the first match. With index_ {4, 1, 3} and matches in 4 and 1, found becomes 4 and
    // then 1.
    for (int i = 0; i < numRows_; i++) {
        int stored = index_[i];
        // The row number is compared first, so cell text is built only for rows that could still
        // improve the result.
        if ((found < 0 || stored < found) && objects_[stored].cell(col) == key) found = stored;
    }
    return found;
}

int TcsQueryResult::printRow(std::ostream& out, int row) const {
    const TcsCatalogObject* obj = getObj(row);
    return obj ? obj->printTableRow(out) : 1;
}
