// The entry point of the image display layer: the image type "quonimage".
#include "quon/QuonImage.h"
#include "tclplatform/Tovrel.h"

namespace {

Tk_ImageType quonImageType = {
    "quonimage",
    QuonImage::CreateImage,
    TkImage::GetImage,
    TkImage::DisplayImage,
    TkImage::FreeImage,
    TkImage::DeleteImage,
    nullptr,  // no PostScript
    nullptr,
    nullptr,
};

}  // namespace

/*
 * Quon_Init --
 *   Needs Tk in the interpreter; initialises the utility layer (the main
 *   interpreter) and registers the image type once for the process (Tk
 *   keeps a copy). Returns the Tcl status.
 */
extern "C" int Quon_Init(Tcl_Interp* interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Tk_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Tovrel_Init(interp) == TCL_ERROR) return TCL_ERROR;
    static bool registered = false;
    if (!registered) Tk_CreateImageType(&quonImageType);
    registered = true;
    return TCL_OK;
}
