// TclAstroCat: the query subcommands ("query", "querypos") and the reverse
// path from Tcl rows to a QueryResult.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"
#include "platform/WorldCoords.h"
#include "tcl/AstroQueryOptions.h"
#include "tcl/TclAstroCat.h"
#include "tcl/TclList.h"
#include "tcl/TclListBuilder.h"

namespace {

// Adds a printed position to the row: sexagesimal texts need no quoting;
// the empty text of a null position does.
void addPosition(TclListBuilder& rows, const char (&text)[POS_TEXT_SIZE]) {
    if (*text)
        rows.addPlainBuffer(text);
    else
        rows.add(text);
}

// Reports the reason just recorded for the world position of result's row
// `row` (0-based) refused, after the row's number and cells and the name of
// the catalog; returns TCL_ERROR. A missing position column was already
// named with the catalog: that reason stays as it is.
int badPositionError(const QueryResult& result, int row, const char* catalog) {
    std::string reason = last_error();
    int ra = result.ra_col(), dec = result.dec_col(), id = result.id_col();
    RowCells cells = result.rowCells(row);
    int n = result.numCols();
    if (!cells || ra < 0 || ra >= n || dec < 0 || dec >= n) return TCL_ERROR;
    std::ostringstream os;
    os << "bad position in row " << row + 1 << " of the result from "
       << (catalog ? catalog : "the catalog") << " (";
    if (id >= 0 && id < n && id != ra && id != dec)
        os << result.colName(id) << " \"" << cells[id] << "\", ";
    os << result.colName(ra) << " \"" << cells[ra] << "\", " << result.colName(dec) << " \""
       << cells[dec] << "\"): " << reason;
    error(os.str().c_str());
    return TCL_ERROR;
}

}  // namespace

/*
 * queryCmd --
 *   "query ?option value ...?": runs the query that the options describe on
 *   the open catalog. The result is a list of rows, each a list of the
 *   result's columns; world positions are printed in the query's equinox.
 *   The rows stay in result_. Returns the Tcl status.
 */
int TclAstroCat::queryCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is currently open");
    AstroQuery q;
    if (genAstroQuery(interp_, argc, argv, q, pos1_, pos2_, equinox_, feedback_, cat_->entry()) != 0)
        return TCL_ERROR;
    if (result_)
        result_->clear();
    else
        result_ = new QueryResult;
    int n = cat_->query(q, nullptr, *result_);
    if (n < 0) return TCL_ERROR;
    return setRowsResult(n);
}

/*
 * setRowsResult --
 *   Sets the result to the first n rows of result_ as a list of lists, the
 *   world positions of a catalog with world coordinates printed in the
 *   equinox of the last query. Returns the Tcl status.
 */
int TclAstroCat::setRowsResult(int n) {
    const int ncols = result_->numCols();
    const bool wcs = cat_->isWcs();
    // Columns re-printed; -1 for none.
    const int raCol = wcs ? result_->ra_col() : -1, decCol = wcs ? result_->dec_col() : -1;
    Equinox equinox;
    if (wcs && coords::parseEquinox(equinox_, equinox) != 0) return TCL_ERROR;
    n = std::min(n, result_->numRows());
    TclListBuilder rows;
    rows.expectRows(size_t(n));
    for (int i = 0; i < n; i++) {
        char ra[POS_TEXT_SIZE] = "", dec[POS_TEXT_SIZE] = "";
        if (wcs) {
            double raHours, decDeg;
            if (result_->worldPosition(i, raHours, decDeg) != 0)
                return badPositionError(*result_, i,
                                        cat_->longName() ? cat_->longName() : cat_->shortName());
            WorldCoords::printJ2000(raHours, decDeg, equinox, 1, ra, dec);
        }
        RowCells cells = result_->rowCells(i);
        rows.beginRow();
        for (int j = 0; j < ncols; j++) {
            if (j == raCol)
                addPosition(rows, ra);
            else if (j == decCol)
                addPosition(rows, dec);
            else
                rows.add(cells[j]);
        }
        rows.endRow();
    }
    return rows.setResult(interp_);
}

/*
 * queryposCmd --
 *   "querypos": the position of the last query, a world position followed
 *   by a blank and the query's equinox; nothing when it had none.
 */
int TclAstroCat::queryposCmd(int, const char*[]) {
    if (pos1_.isNull()) return TCL_OK;
    std::ostringstream os;
    pos1_.print(os, equinox_);
    if (pos1_.isWcs()) os << ' ' << equinox_;
    return set_result(os.str().c_str());
}

// Reports a row value that would break the table text; returns 1.
static int badRowValue(const char* value) {
    return error("row value with a tab or line break: ", value);
}

int TclAstroCat::getQueryResult(int numCols, char** colNames, const char* rows,
                                const char* equinox, QueryResult& result) {
    TclList rowList;
    if (rowList.split(interp_, rows) != TCL_OK) return TCL_ERROR;
    int raCol = result.ra_col(), decCol = result.dec_col();
    bool wcs = result.isWcs() && raCol >= 0 && raCol < numCols && decCol >= 0 && decCol < numCols;
    std::string text;
    for (int r = 0; r < rowList.size(); r++) {
        TclList values;
        if (values.split(interp_, rowList[r]) != TCL_OK || values.size() != numCols) {
            reset_result();
            return error("wrong number of columns: ", rowList[r]);
        }
        char ra[POS_TEXT_SIZE] = "", dec[POS_TEXT_SIZE] = "";
        if (wcs) {
            WorldCoords pos(values[raCol], values[decCol], equinox, 0);
            if (pos.status() == 0) pos.print(ra, dec, result.equinox(), 1);
        }
        for (int c = 0; c < numCols; c++) {
            const char* value = wcs && c == raCol ? ra : wcs && c == decCol ? dec : values[c];
            if (strpbrk(value, "\t\n")) return badRowValue(value);
            if (c > 0) text += '\t';
            text += value;
        }
        text += '\n';
    }
    return result.init(numCols, colNames, text.c_str(), 0, 0) == 0 ? TCL_OK : TCL_ERROR;
}
