// Initialisation of the Tcl utility layer.
#include "platform/Tovrel.h"

#include "platform/TclCommand.h"

extern "C" int Tovrel_Init(Tcl_Interp* interp) {
    if (!TclCommand::maininterp_) TclCommand::maininterp_ = interp;
    return Tcl_PkgProvide(interp, "Tovrel", "1.0");
}
