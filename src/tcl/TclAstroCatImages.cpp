// TclAstroCat: the subcommands that reach image and preview servers through
// the open catalog, and the HTTP credentials they may need.
#include <cstring>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "tcl/AstroQueryOptions.h"
#include "tcl/TclAstroCat.h"
#include "tclplatform/TclAuthorize.h"

/*
 * getimageCmd --
 *   "getimage ?option value ...?": fetches the image that the query
 *   options (those of "query") describe from the open image server into
 *   the catalog's temporary file; the result is that file's name.
 */
int TclAstroCat::getimageCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is currently open");
    AstroQuery q;
    if (genAstroQuery(interp_, argc, argv, q, pos1_, pos2_, equinox_, feedback_,
                      cat_->entry()) != 0)
        return TCL_ERROR;
    if (cat_->getImage(q) != 0) return TCL_ERROR;
    return set_result(cat_->tmpfile());
}

/*
 * getpreviewCmd --
 *   "getpreview -url url ?-tmpfile file?" (options in any order, the last
 *   -url wins, other options are ignored): fetches the preview data at url
 *   into the catalog's temporary file, which "-tmpfile" replaces (removing
 *   the old one) before anything is fetched. The result is the list
 *   {file contentType}.
 */
int TclAstroCat::getpreviewCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is open");
    if (argc % 2 != 0) return error("missing value for option ", argv[argc - 1]);
    const char* url = nullptr;
    for (int i = 0; i < argc; i += 2) {
        if (strcmp(argv[i], "-url") == 0)
            url = argv[i + 1];
        else if (strcmp(argv[i], "-tmpfile") == 0)
            cat_->tmpfile(argv[i + 1]);
    }
    if (!url) return error("missing -url option");
    std::string contentType;
    if (cat_->getPreview(url, contentType) != 0) return TCL_ERROR;
    reset_result();
    append_element(cat_->tmpfile());
    return append_element(contentType.c_str());
}

/*
 * authorizeCmd --
 *   "authorize ?user password ?realm server??": shows what the open
 *   catalog's last reply asked for, or keeps credentials (see tclAuthorize).
 */
int TclAstroCat::authorizeCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is open");
    return tclAuthorize(interp_, cat_->http(), argc, argv,
                        "astrocat authorize ?username passwd realm server?");
}
