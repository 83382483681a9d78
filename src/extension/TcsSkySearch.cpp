// TcsSkySearch: the extension's "tcscat" command class.
#include "extension/TcsSkySearch.h"

// Makes the "tcscat" command, each call of which creates one instance and returns its status. The
// constructor must name TclAstroCat itself: as a virtual base it is built here, before the two
// bases that share it.
TcsSkySearch::TcsSkySearch(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclAstroCat(interp, cmdName, instanceName),
      TclTcsCat(interp, cmdName, instanceName),
      SkySearch(interp, cmdName, instanceName) {}

TcsSkySearch::~TcsSkySearch() = default;

int TcsSkySearch::tcsCatCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
    if (argc != 2) return instanceArgsError(interp, argv[0]);
    TcsSkySearch* cmd = new TcsSkySearch(interp, argv[0], argv[1]);
    return cmd->status();
}

extern "C" int TcsSkySearch_Init(Tcl_Interp* interp) {
    Tcl_CreateCommand(interp, "tcscat", TcsSkySearch::tcsCatCmd, nullptr, nullptr);
    return TCL_OK;
}
