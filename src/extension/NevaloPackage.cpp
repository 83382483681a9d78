// The entry point of the Nevalo package and its image type.
#include <tcl.h>
#include <tk.h>

#include "CatVersion.h"

#include "extension/Nevalo.h"
#include "extension/SkySearch.h"
#include "extension/TcsSkySearch.h"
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

// Images of the type "quonimage" created from now on are Nevalo objects.
const Tk_ImageType nevaloImageType = {
    "quonimage",         Nevalo::CreateImage, TkImage::GetImage, TkImage::DisplayImage,
    TkImage::FreeImage,  TkImage::DeleteImage, nullptr,           nullptr,
    nullptr,
};

// The stipple of the closed symbols: one pixel in four, on alternate rows
// shifted by two, 16 by 16 pixels in X bitmap layout (least significant bit
// leftmost).
const unsigned char pat7Bits[32] = {
    0x11, 0x11, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00, 0x11, 0x11, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00,
    0x11, 0x11, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00, 0x11, 0x11, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00,
};

// Defines the bitmap "pat7" unless an earlier load did (Tk keeps a pointer
// to the static bits).
void definePat7(Tcl_Interp* interp) {
    Tk_DefineBitmap(interp, Tk_GetUid("pat7"), reinterpret_cast<const char*>(pat7Bits), 16, 16);
    Tcl_ResetResult(interp);
}

}  // namespace

/*
 * Nevalo_Init --
 *   Package entry point: loads the image display and the catalog library,
 *   provides "Nevalo", replaces "astrocat" and "tcscat" with the plotting
 *   commands, registers the image type "quonimage" of Nevalo
 *   images and their stipple, sets nevalo_version and runs the init script.
 *   Returns the Tcl status; a failure before the package is provided
 *   registers nothing of the extension.
 */
extern "C" int Nevalo_Init(Tcl_Interp* interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Tk_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Quon_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Cat_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Tcl_PkgProvide(interp, "Nevalo", NEVALO_VERSION) != TCL_OK) return TCL_ERROR;
    Tcl_CreateCommand(interp, "astrocat", SkySearch::astroCatCmd, nullptr, nullptr);
    Tcl_CreateCommand(interp, "tcscat", TcsSkySearch::tcsCatCmd, nullptr, nullptr);
    Tk_CreateImageType(&nevaloImageType);
    definePat7(interp);
    Tcl_SetVar(interp, "nevalo_version", NEVALO_VERSION, TCL_GLOBAL_ONLY);
    return Tcl_Eval(interp, initScript);
}
