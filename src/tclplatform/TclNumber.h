// Numbers read from Tcl words, with Tcl's reason in the message of a
// refused one.
#pragma once

#include <tcl.h>

// Reports message followed by the interpreter result (Tcl's reason)
// through the error record and resets the result, so that the report
// becomes the command's error. Returns 1.
int errorWithTclReason(Tcl_Interp* interp, const char* message);

// Reads text with Tcl_GetDouble into value; on failure reports message
// followed by Tcl's reason ("bad value for width: expected floating-point
// number but got "x"") and leaves value unchanged. Returns 0 or 1.
int readTclDouble(Tcl_Interp* interp, const char* text, const char* message, double& value);
