// TclTcsCat: the "tcscat" command and its TCS subcommands.
#include "tcl/TclTcsCat.h"

#include <sstream>

#include "catalogs/AstroQuery.h"
#include "catalogs/VOTableWriter.h"
#include "tcs/TcsCatalog.h"
#include "tcs/TcsLocalCatalog.h"
#include "tcs/TcsQueryResult.h"

// Runs the astrocat subcommands on TCS catalogs. openCmd sets cat_, which queryCmd needs before it
// can search; queryCmd then leaves its rows in result_ and returns them as printed objects. Saving
// and removing do not use result_: they read the Tcl lists they are given into a local
// TcsQueryResult through getQueryResult and pass that to the file functions.
TclTcsCat::TclTcsCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclAstroCat(interp, cmdName, instanceName) {}

TclTcsCat::~TclTcsCat() = default;

int TclTcsCat::tcsCatCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
    if (argc != 2) return instanceArgsError(interp, argv[0]);
    TclTcsCat* cmd = new TclTcsCat(interp, argv[0], argv[1]);
    return cmd->status();
}

int TclTcsCat_Init(Tcl_Interp* interp) {
    Tcl_CreateCommand(interp, "tcscat", TclTcsCat::tcsCatCmd, nullptr, nullptr);
    return TCL_OK;
}

int TclTcsCat::insertKeyColumn() const { return TcsCatalogObject::ID; }

int TclTcsCat::openCmd(int, const char* argv[]) {
    closeCatalog();
    cat_ = TcsCatalog::open(argv[0]);
    // The earlier catalog is closed by now and cat_ is null, so after a failed open a query stops
    // with "no catalog is currently open".
    if (!cat_) return TCL_ERROR;
    if (feedback_) cat_->feedback(feedback_);
    return TCL_OK;
}

int TclTcsCat::checkCmd(int, const char* argv[]) {
    return TcsLocalCatalog::check_table(argv[0]) == 0 ? TCL_OK : TCL_ERROR;
}

int TclTcsCat::queryCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is currently open");
    AstroQuery q;
    if (genAstroQuery(interp_, argc, argv, q, pos1_, pos2_, equinox_, feedback_, cat_->entry()) != 0)
        return TCL_ERROR;
    // A new result each time: one refilled from a server's reply would keep
    // the centre of an earlier query and measure distances from it.
    auto* result = new TcsQueryResult;
    // result_ takes over the new object before the query runs, so the error returns below need no
    // cleanup; the rows of the previous query are gone even when this one fails.
    delete result_;
    result_ = result;
    int n = cat_->query(q, nullptr, *result);
    if (n < 0) return TCL_ERROR;
    // Tcl_AppendElement adds to whatever the result holds, so it has to start empty; with n at 0
    // the command returns an empty list.
    reset_result();
    for (int i = 0; i < n; i++) {
        TcsCatalogObject obj;
        if (result->getObj(i, obj)) return TCL_ERROR;
        // Whole, however long its texts: a cut object would not be a list.
        std::ostringstream text;
        text << obj;
        Tcl_AppendElement(interp_, text.str().c_str());
    }
    return TCL_OK;
}

int TclTcsCat::saveQueryResult(const char* file, int numCols, char** colNames, const char* rows,
                               int insert, const char* equinox) {
    TcsQueryResult result;
    if (getQueryResult(numCols, colNames, rows, equinox, result) != TCL_OK) return TCL_ERROR;
    int status = insert ? insertResultRows(result, file, insertKeyColumn())
                        : saveResultFile(result, file);
    return status == 0 ? TCL_OK : TCL_ERROR;
}

int TclTcsCat::removeQueryResult(const char* file, int numCols, char** colNames,
                                 const char* rows, const char* equinox) {
    TcsQueryResult result;
    if (getQueryResult(numCols, colNames, rows, equinox, result) != TCL_OK) return TCL_ERROR;
    // Lines are matched by column 0 here, whatever insertKeyColumn() returns.
    return removeResultRows(result, file, 0) == 0 ? TCL_OK : TCL_ERROR;
}
