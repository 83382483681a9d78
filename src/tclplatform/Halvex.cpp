// Halvex_Init: provides the package of the coordinates library.
#include "tclplatform/Halvex.h"

int Halvex_Init(Tcl_Interp* interp) {
    if (!interp) return TCL_ERROR;
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    return Tcl_PkgProvide(interp, "Halvex", "1.0");
}
