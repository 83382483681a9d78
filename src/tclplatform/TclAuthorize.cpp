// The "authorize" subcommand of the commands that fetch over HTTP.
#include "tclplatform/TclAuthorize.h"

#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"

int tclAuthorize(Tcl_Interp* interp, const HTTP& http, int argc, const char* argv[],
                 const char* usage) {
    switch (argc) {
    case 0: {
        // A list, so that a realm with blanks or no realm stays one word.
        const char* realm = http.www_auth_realm();
        Tcl_ResetResult(interp);
        Tcl_AppendElement(interp, realm ? "1" : "0");
        Tcl_AppendElement(interp, realm ? realm : "");
        Tcl_AppendElement(interp, http.hostname());
        return TCL_OK;
    }
    case 2:
        HTTP::authorize(argv[0], argv[1]);
        return TCL_OK;
    case 4:
        HTTP::authorize(argv[0], argv[1], argv[2], argv[3]);
        return TCL_OK;
    default:
        return error("expected: ", usage);
    }
}
