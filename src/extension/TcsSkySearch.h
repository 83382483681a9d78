// TcsSkySearch: the extension's "tcscat" command class. It joins the TCS
// command (TclTcsCat: "open", "check", "query", "save" and "remove" in TCS
// form) and the plotting of SkySearch ("imgplot") over one shared
// TclAstroCat, so "imgplot" with only an image plots the last TCS result.
#pragma once

#include "extension/SkySearch.h"
#include "tcl/TclTcsCat.h"

class TcsSkySearch : public TclTcsCat, public SkySearch {
public:
    // Creates the instance command instanceName (the shared TclAstroCat
    // first) with no catalog and no result.
    TcsSkySearch(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    ~TcsSkySearch() override;

    // The Tcl command procedure of the extension's "tcscat":
    // "tcscat instanceName".
    static int tcsCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                         const char* argv[]);
};

// Registers the command "tcscat" with TcsSkySearch::tcsCatCmd; TCL_OK.
extern "C" int TcsSkySearch_Init(Tcl_Interp* interp);
