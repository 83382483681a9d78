// TclAstroCat: the subcommands that reach image and preview servers through
// the open catalog, and the HTTP credentials they may need.
#include "catalogs/AstroCatalog.h"
#include "platform/HTTP.h"
#include "tcl/TclAstroCat.h"

/*
 * authorizeCmd --
 *   "authorize": the list {needsPassword realm host} of the open catalog's
 *   last reply: 1 and the realm when the server asked for a user name and
 *   password, else 0 and an empty realm; the server's host name.
 *   "authorize user password ?realm server?": keeps the credentials for
 *   later requests (for any realm and server when those are not given).
 */
int TclAstroCat::authorizeCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is open");
    if (argc == 0) {
        const HTTP& http = cat_->http();
        const char* realm = http.www_auth_realm();
        append_element(realm ? "1" : "0");
        append_element(realm ? realm : "");
        return append_element(http.hostname());
    }
    if (argc != 2 && argc != 4)
        return error("expected: astrocat authorize ?username passwd realm server?");
    HTTP::authorize(argv[0], argv[1], argc == 4 ? argv[2] : nullptr,
                    argc == 4 ? argv[3] : nullptr);
    return TCL_OK;
}
