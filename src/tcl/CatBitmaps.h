// The ten plot-symbol bitmaps of the catalog library.
#pragma once

#include <tcl.h>

// Defines the Tk bitmaps "symb_circle" ... "symb_compass" (16 by 16 pixels,
// X bitmap layout) when Tk is loaded in interp. Returns the Tcl status; a
// bitmap that is already defined is left as it is.
int defineCatBitmaps(Tcl_Interp* interp);
