// Initialisation of the Tcl utility layer.
#pragma once

#include <tcl.h>

// Sets up the Tcl stubs of the library (Tcl 8.6 or later), records interp
// as the main interpreter (the first one seen) and provides the package
// "Tovrel" 1.0. Returns the Tcl status.
extern "C" int Tovrel_Init(Tcl_Interp* interp);
