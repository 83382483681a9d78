// TclAstroCat: the subcommands that read or change the state of the open
// catalog (close, check, coordinates, progress stream, columns, texts).
#include "catalogs/AstroCatalog.h"
#include "catalogs/LocalCatalog.h"
#include "config/CatalogInfoEntry.h"
#include "tcl/TclAstroCat.h"

/*
 * closeCmd --
 *   "close": deletes the open catalog; the last query result is kept.
 */
int TclAstroCat::closeCmd(int, const char*[]) {
    closeCatalog();
    return TCL_OK;
}

/*
 * checkCmd --
 *   "check file": whether the file can serve as a local catalog (its head
 *   is read); the status is the command's status.
 */
int TclAstroCat::checkCmd(int, const char* argv[]) {
    return LocalCatalog::check_table(argv[0]) == 0 ? TCL_OK : TCL_ERROR;
}

/*
 * iswcsCmd, ispixCmd --
 *   "1" when the open catalog has world (image) coordinates, else "0";
 *   "no catalog is open" without one.
 */
int TclAstroCat::iswcsCmd(int, const char*[]) {
    if (!cat_) return error("no catalog is open");
    return set_result(cat_->isWcs() ? 1 : 0);
}

int TclAstroCat::ispixCmd(int, const char*[]) {
    if (!cat_) return error("no catalog is open");
    return set_result(cat_->isPix() ? 1 : 0);
}

/*
 * feedbackCmd --
 *   "feedback channel": progress of server access goes to the channel,
 *   which must be open for writing; an empty argument switches it off. The
 *   stream is handed to the open catalog and to catalogs opened later, and
 *   dropped when the channel closes.
 */
int TclAstroCat::feedbackCmd(int, const char* argv[]) {
    return feedbackChannel_.set(interp_, argv[0]);
}

/*
 * moreCmd --
 *   "1" when the last query of the open catalog left rows out, else "0".
 */
int TclAstroCat::moreCmd(int, const char*[]) { return set_result(cat_ && cat_->more() ? 1 : 0); }

/*
 * headingsCmd --
 *   The column names of the open catalog as a flat list; nothing without a
 *   catalog. Fails when the columns cannot be found out.
 */
int TclAstroCat::headingsCmd(int, const char*[]) {
    if (!cat_) return TCL_OK;
    int n = cat_->numCols();
    if (n < 0) return TCL_ERROR;
    for (int i = 0; i < n; i++) append_element(cat_->colName(i));
    return TCL_OK;
}

/*
 * columnIndexCmd --
 *   Sets the result to the open catalog's column index; nothing without a
 *   catalog.
 */
int TclAstroCat::columnIndexCmd(int (AstroCatalog::*column)() const) {
    return cat_ ? set_result((cat_->*column)()) : TCL_OK;
}

int TclAstroCat::id_colCmd(int, const char*[]) { return columnIndexCmd(&AstroCatalog::id_col); }
int TclAstroCat::ra_colCmd(int, const char*[]) { return columnIndexCmd(&AstroCatalog::ra_col); }
int TclAstroCat::dec_colCmd(int, const char*[]) { return columnIndexCmd(&AstroCatalog::dec_col); }
int TclAstroCat::x_colCmd(int, const char*[]) { return columnIndexCmd(&AstroCatalog::x_col); }
int TclAstroCat::y_colCmd(int, const char*[]) { return columnIndexCmd(&AstroCatalog::y_col); }

/*
 * copyrightCmd, helpCmd --
 *   The open catalog's copyright or help text; nothing without a catalog.
 */
int TclAstroCat::copyrightCmd(int, const char*[]) {
    return cat_ ? set_result(cat_->copyright()) : TCL_OK;
}

int TclAstroCat::helpCmd(int, const char*[]) { return cat_ ? set_result(cat_->help()) : TCL_OK; }

/*
 * hascolCmd --
 *   "1" when the open catalog has a column called argv[0], else "0".
 */
int TclAstroCat::hascolCmd(int, const char* argv[]) {
    return set_result(cat_ && cat_->hasCol(argv[0]) ? 1 : 0);
}

/*
 * showcolsCmd --
 *   "showcols ?list?": the open catalog's show_cols text, or stores a new
 *   one in its entry.
 */
int TclAstroCat::showcolsCmd(int argc, const char* argv[]) {
    return entrySettingCmd(argc, argv, &CatalogInfoEntry::showCols, &CatalogInfoEntry::showCols,
                           false);
}
