// Halvex_Init: the coordinates library's package entry point.
#pragma once

#include <tcl.h>

// Checks the interpreter (present, Tcl 8.6 or later) and provides the Tcl
// package "Halvex" 1.0; nothing else. TCL_OK or TCL_ERROR (with a message
// in the interpreter, when there is one).
int Halvex_Init(Tcl_Interp* interp);
