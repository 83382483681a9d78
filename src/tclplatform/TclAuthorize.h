// The "authorize" subcommand of the commands that fetch over HTTP.
#pragma once

#include <tcl.h>

class HTTP;

// The words after "authorize":
// - none: the result is the list {asked realm host}: asked is 1 when the
//   last reply to http asked for a user name and password (a 401 with a
//   realm), else 0; realm is that realm ("" when none); host is the host of
//   the server that sent the reply ("" before any).
// - user password: credentials for any server that asks (HTTP::authorize).
// - user password realm server: credentials for that realm and server.
// Other counts: the error "expected: <usage>". Returns the Tcl status.
int tclAuthorize(Tcl_Interp* interp, const HTTP& http, int argc, const char* argv[],
                 const char* usage);
