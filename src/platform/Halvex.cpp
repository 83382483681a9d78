// Halvex_Init: provides the package of the coordinates library.
#include "platform/Halvex.h"

int Halvex_Init(Tcl_Interp* interp) {
    if (!interp) return TCL_ERROR;
    if (!Tcl_PkgRequire(interp, "Tcl", "8.6", 0)) return TCL_ERROR;
    return Tcl_PkgProvide(interp, "Halvex", "1.0");
}
