// The entry points of the Cat package.
#include <tcl.h>

#include "CatVersion.h"

#include "tclplatform/Halvex.h"
#include "tclplatform/TclWorldCoords.h"
#include "tclplatform/Tovrel.h"
#include "tcl/CatBitmaps.h"
#include "tcl/TclAstroCat.h"
#include "tcl/TclAstroImage.h"
#include "tcl/TclTcsCat.h"

namespace {

// Finds and sources the package's script library, unless the application
// has its own ::cat::Init.
const char initScript[] =
    "if {[info proc ::cat::Init] == \"\"} {\n"
    "    namespace eval ::cat {}\n"
    "    proc ::cat::Init {} {\n"
    "        global cat_library\n"
    "        tcl_findLibrary cat " CAT_VERSION " " CAT_VERSION " CatInit.tcl CAT_LIBRARY cat_library\n"
    "    }\n"
    "}\n"
    "::cat::Init\n";

}  // namespace

/*
 * Cat_Init --
 *   Package entry point: initialises the utility and coordinates layers,
 *   provides "Cat" at the project's version (CAT_VERSION), defines the plot-symbol bitmaps (with Tk), registers
 *   the commands, sets cat_version and runs the init script. Returns the Tcl
 *   status; stops at the first failing step.
 */
extern "C" int Cat_Init(Tcl_Interp* interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Tovrel_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Halvex_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Tcl_PkgProvide(interp, "Cat", CAT_VERSION) != TCL_OK) return TCL_ERROR;
    defineCatBitmaps(interp);
    if (TclAstroImage_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (TclWorldCoords_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (TclTcsCat_Init(interp) == TCL_ERROR) return TCL_ERROR;
    Tcl_CreateCommand(interp, "astrocat", TclAstroCat::astroCatCmd, nullptr, nullptr);
    Tcl_SetVar(interp, "cat_version", CAT_VERSION, TCL_GLOBAL_ONLY);
    return Tcl_Eval(interp, initScript);
}

// A second entry point with the behaviour of Cat_Init.
extern "C" int TclAstroCat_Init(Tcl_Interp* interp) { return Cat_Init(interp); }
