// Numbers read from Tcl words.
#include "tclplatform/TclNumber.h"

#include <string>

#include "platform/ErrorRecord.h"

// Moves Tcl's reason for refusing a word into the error record; the reason is copied first because
// Tcl_ResetResult discards the string that the result pointer refers to.
int errorWithTclReason(Tcl_Interp* interp, const char* message) {
    std::string reason = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    return error(message, reason.c_str());
}

int readTclDouble(Tcl_Interp* interp, const char* text, const char* message, double& value) {
    double read = 0.0;
    if (Tcl_GetDouble(interp, text, &read) != TCL_OK) return errorWithTclReason(interp, message);
    value = read;
    return 0;
}
