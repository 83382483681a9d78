// CatInterp: a Tcl interpreter for the fuzz programs that drive Tcl.
#pragma once

#include <tcl.h>

#include <cstdlib>
#include <string>

extern "C" int Cat_Init(Tcl_Interp* interp);

// A new interpreter with the Cat package loaded from the sources (which
// also sets up the stubs the library calls Tcl through); aborts when the
// package cannot load.
inline Tcl_Interp* newCatInterp() {
    Tcl_FindExecutable(nullptr);
    Tcl_Interp* interp = Tcl_CreateInterp();
    std::string source = __FILE__;
    std::string library = source.substr(0, source.rfind('/')) + "/../library";
    Tcl_SetVar(interp, "cat_library", library.c_str(), TCL_GLOBAL_ONLY);
    if (Tcl_Init(interp) != TCL_OK || Cat_Init(interp) != TCL_OK) abort();
    return interp;
}
