// The entry point of the Nevalo package.
#include <tcl.h>

#include "CatVersion.h"
#include "quon/QuonImage.h"

extern "C" int Cat_Init(Tcl_Interp* interp);

namespace {

// Finds and sources the package's script library, unless the application
// has its own ::nevalo::Init.
const char initScript[] =
    "if {[info proc ::nevalo::Init]==\"\"} {\n"
    "  namespace eval ::nevalo {}\n"
    "  proc ::nevalo::Init {} {\n"
    "    global nevalo_library\n"
    "     tcl_findLibrary nevalo " NEVALO_VERSION " " NEVALO_VERSION
    " NevaloInit.tcl NEVALO_LIBRARY nevalo_library\n"
    "  }\n"
    "}\n"
    "::nevalo::Init";

}  // namespace

/*
 * Nevalo_Init --
 *   Package entry point: the image display layer, the catalog package, the
 *   package "Nevalo", nevalo_version and the init script. Returns the Tcl
 *   status; stops at the first failing step.
 */
extern "C" int Nevalo_Init(Tcl_Interp* interp) {
    if (Quon_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Cat_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Tcl_PkgProvide(interp, "Nevalo", NEVALO_VERSION) != TCL_OK) return TCL_ERROR;
    Tcl_SetVar(interp, "nevalo_version", NEVALO_VERSION, TCL_GLOBAL_ONLY);
    return Tcl_Eval(interp, initScript);
}
