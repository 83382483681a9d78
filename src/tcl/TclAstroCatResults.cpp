// TclAstroCat: the subcommands that work on rows: saving them into local
// catalog files or removing them from such files, checking and picking
// apart single rows, and plotting a table file into a BLT graph.
#include <string>
#include <vector>

#include "catalogs/AstroCatalog.h"
#include "catalogs/QueryResult.h"
#include "catalogs/VOTableWriter.h"
#include "platform/ErrorRecord.h"
#include "platform/ImageCoords.h"
#include "platform/Mem.h"
#include "platform/WorldCoords.h"
#include "tables/NullBytes.h"
#include "tables/TabTable.h"
#include "tcl/TclAstroCat.h"
#include "tcl/TclList.h"
#include "tclplatform/BltGraph.h"

namespace {

// The equinox of given rows when the script names none.
const char* const kDefaultRowEquinox = "J2000";

/*
 * positionCells --
 *   Points first and second to the values of row at the position columns
 *   col1 and col2 (both at least 0), named by keyword1 and keyword2 in the
 *   message for a row too short to hold them. Returns 0, or 1 after
 *   reporting.
 */
int positionCells(const TclList& row, int col1, int col2, const char* keyword1,
                  const char* keyword2, const char* rowText, const char*& first,
                  const char*& second) {
    if (col1 < row.size() && col2 < row.size()) {
        first = row[col1];
        second = row[col2];
        return 0;
    }
    std::string message = "row too short for the position columns (" + std::string(keyword1) +
                          " " + std::to_string(col1) + ", " + keyword2 + " " +
                          std::to_string(col2) + "): ";
    return error(message.c_str(), rowText);
}

}  // namespace

int TclAstroCat::insertKeyColumn() const { return cat_ ? cat_->id_col() : 0; }

int TclAstroCat::rowHeadings(int argc, const char* argv[], int index, TclList& words,
                             int& numCols, char**& colNames) {
    if (argc > index) {
        if (words.split(interp_, argv[index]) != TCL_OK) return TCL_ERROR;
        numCols = words.size();
        colNames = words.items();
        return TCL_OK;
    }
    if (!cat_) return error("no catalog is currently open");
    numCols = cat_->numCols();
    if (numCols < 0) return TCL_ERROR;
    colNames = cat_->colNames();
    return TCL_OK;
}

int TclAstroCat::fillGivenRows(QueryResult& result, int numCols, char** colNames,
                               const char* rows, const char* equinox) {
    if (cat_) result.entry(cat_->entry(), nullptr);
    return getQueryResult(numCols, colNames, rows, equinox, result);
}

int TclAstroCat::saveQueryResult(const char* file, int numCols, char** colNames,
                                 const char* rows, int insert, const char* equinox) {
    QueryResult result;
    if (fillGivenRows(result, numCols, colNames, rows, equinox) != TCL_OK) return TCL_ERROR;
    int status = insert ? insertResultRows(result, file, insertKeyColumn())
                        : saveResultFile(result, file);
    return status == 0 ? TCL_OK : TCL_ERROR;
}

int TclAstroCat::removeQueryResult(const char* file, int numCols, char** colNames,
                                   const char* rows, const char* equinox) {
    QueryResult result;
    if (fillGivenRows(result, numCols, colNames, rows, equinox) != TCL_OK) return TCL_ERROR;
    return removeResultRows(result, file, 0) == 0 ? TCL_OK : TCL_ERROR;
}

/*
 * saveCmd --
 *   "save file ?insert? ?rows? ?equinox? ?headings?": writes the last query
 *   result (with at most two words) or the given rows to file, replacing
 *   it (as a VOTable when its name ends in .xml or .vot), or inserting the
 *   rows by their key when insert is true.
 */
int TclAstroCat::saveCmd(int argc, const char* argv[]) {
    int insert = 0;
    if (argc >= 2 && Tcl_GetBoolean(interp_, argv[1], &insert) != TCL_OK) return TCL_ERROR;
    if (argc <= 2) {
        if (!result_) return error("no previous data to save");
        int status =
            insert ? insertResultRows(*result_, argv[0], insertKeyColumn())
                   : saveResultFile(*result_, argv[0]);
        return status == 0 ? TCL_OK : TCL_ERROR;
    }
    TclList words;
    int numCols = 0;
    char** colNames = nullptr;
    if (rowHeadings(argc, argv, 4, words, numCols, colNames) != TCL_OK) return TCL_ERROR;
    return saveQueryResult(argv[0], numCols, colNames, argv[2], insert,
                           argc >= 4 ? argv[3] : kDefaultRowEquinox);
}

/*
 * removeCmd --
 *   "remove file ?rows? ?equinox? ?headings?": removes from file the lines
 *   whose first column matches that of a row of the last query result
 *   (with only the file) or of the given rows.
 */
int TclAstroCat::removeCmd(int argc, const char* argv[]) {
    if (argc == 1) {
        if (!result_) return error("no previous data for remove");
        return removeResultRows(*result_, argv[0], 0) == 0 ? TCL_OK : TCL_ERROR;
    }
    TclList words;
    int numCols = 0;
    char** colNames = nullptr;
    if (rowHeadings(argc, argv, 3, words, numCols, colNames) != TCL_OK) return TCL_ERROR;
    return removeQueryResult(argv[0], numCols, colNames, argv[1],
                             argc >= 3 ? argv[2] : kDefaultRowEquinox);
}

/*
 * checkrowCmd --
 *   "checkrow row": the status tells whether the row's position columns
 *   hold a valid position for the open catalog (world coordinates, else
 *   image coordinates; a catalog with neither checks nothing). A row too
 *   short to hold the position columns is an error.
 */
int TclAstroCat::checkrowCmd(int, const char* argv[]) {
    TclList row;
    if (row.split(interp_, argv[0]) != TCL_OK) return TCL_ERROR;
    if (!cat_) return error("no catalog is currently selected");
    const char* first = nullptr;
    const char* second = nullptr;
    if (cat_->isWcs()) {
        if (positionCells(row, cat_->ra_col(), cat_->dec_col(), "ra_col", "dec_col", argv[0],
                          first, second) != 0)
            return TCL_ERROR;
        return WorldCoords(first, second, 2000.0, 0).status() == 0 ? TCL_OK : TCL_ERROR;
    }
    if (cat_->isPix()) {
        if (positionCells(row, cat_->x_col(), cat_->y_col(), "x_col", "y_col", argv[0], first,
                          second) != 0)
            return TCL_ERROR;
        return ImageCoords(first, second).status() == 0 ? TCL_OK : TCL_ERROR;
    }
    return TCL_OK;
}

/*
 * getcolCmd --
 *   "getcol name row": the row's value in the open catalog's column name;
 *   nothing when the row is too short to hold it.
 */
int TclAstroCat::getcolCmd(int, const char* argv[]) {
    int col = cat_ ? cat_->colIndex(argv[0]) : -1;
    if (col < 0) return error("no such column: ", argv[0]);
    TclList row;
    if (row.split(interp_, argv[1]) != TCL_OK) return TCL_ERROR;
    return col < row.size() ? set_result(row[col]) : TCL_OK;
}

/*
 * getidposCmd --
 *   "getidpos row": the list of the row's id, right ascension and
 *   declination (the open catalog's columns, or 0, 1 and 2 without one);
 *   empty when the row does not hold all three.
 */
int TclAstroCat::getidposCmd(int, const char* argv[]) {
    const int cols[] = {cat_ ? cat_->id_col() : 0, cat_ ? cat_->ra_col() : 1,
                        cat_ ? cat_->dec_col() : 2};
    TclList row;
    if (row.split(interp_, argv[0]) != TCL_OK) return TCL_ERROR;
    reset_result();
    for (int col : cols)
        if (col < 0 || col >= row.size()) return TCL_OK;
    for (int col : cols) append_element(row[col]);
    return TCL_OK;
}

/*
 * plotCmd --
 *   "plot graph element file xVector yVector": puts the first two columns
 *   of the table file, as x and y, into the element of the BLT graph
 *   through the two vectors. The result is the number of points.
 */
int TclAstroCat::plotCmd(int, const char* argv[]) {
    const char* file = argv[2];
    Mem text(file, 0);
    if (text.status() != 0 || checkNoNullBytes(text.ptr(), text.size(), file) != 0)
        return TCL_ERROR;
    TabTable table(text.ptr(), 0, '\t');
    if (table.status() != 0) return TCL_ERROR;
    if (table.numCols() < 2) return error("expected at least 2 table columns to plot");
    const int n = table.numRows();
    std::vector<double> points(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        if (table.get(i, 0, points[2 * i]) != 0 || table.get(i, 1, points[2 * i + 1]) != 0)
            return TCL_ERROR;
    if (Blt_GraphElement(interp_, argv[0], argv[1], 2 * n, points.data(), argv[3], argv[4]) != 0)
        return TCL_ERROR;
    return set_result(n);
}
