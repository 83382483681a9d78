// TclTcsCat: the class behind the "tcscat" Tcl command: an astrocat
// command whose catalogs deliver TCS results. It answers the subcommands of
// astrocat through the same table; "open" opens TCS catalogs, "check"
// checks TCS table files, "query" returns each row as one printed TCS
// object, and rows given to "save" and "remove" go through a TCS result.
//
// The base is virtual, so that a class deriving from this one and from
// another virtual subclass of TclAstroCat holds one TclAstroCat part.
#pragma once

#include "tcl/TclAstroCat.h"

class TclTcsCat : public virtual TclAstroCat {
public:
    // Creates the instance command instanceName with no catalog and no
    // result (see TclAstroCat).
    TclTcsCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName);

    // Rows given as Tcl lists are read into a TcsQueryResult bound to the
    // default entry, then written as TCS table rows: saved to file or
    // inserted by their id (saveQueryResult), or their lines
    // removed by column 0 (removeQueryResult). Return the Tcl status.
    int saveQueryResult(const char* file, int numCols, char** colNames, const char* rows,
                        int insert, const char* equinox) override;
    int removeQueryResult(const char* file, int numCols, char** colNames, const char* rows,
                          const char* equinox) override;
    ~TclTcsCat() override;

    // The TCS id column: rows are written to files as TCS rows.
    int insertKeyColumn() const override;

    // "open name ?directory?": opens the TCS catalog called name; the
    // directory word is ignored.
    int openCmd(int argc, const char* argv[]) override;
    // "check file": the TCS table check of file.
    int checkCmd(int argc, const char* argv[]) override;
    // "query ?option value ...?": a list with one printed TCS object per
    // row; the rows stay in result_, a TcsQueryResult.
    int queryCmd(int argc, const char* argv[]) override;

    // The Tcl command procedure of "tcscat": "tcscat instanceName".
    static int tcsCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                         const char* argv[]);
};

// Registers the command "tcscat". Returns TCL_OK.
int TclTcsCat_Init(Tcl_Interp* interp);
