// Initialisation of the Tcl utility layer.
#include "tclplatform/Tovrel.h"

#include "tclplatform/TclCommand.h"

// Prepares the library for an interpreter; Tcl_InitStubs runs first because stub-based Tcl calls
// go through its table.
extern "C" int Tovrel_Init(Tcl_Interp* interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (!TclCommand::maininterp_) TclCommand::maininterp_ = interp;
    return Tcl_PkgProvide(interp, "Tovrel", "1.0");
}
