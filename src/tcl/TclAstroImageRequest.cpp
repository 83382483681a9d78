// TclAstroImage: the image request ("getimage") and its position
// ("centerpos").
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroImage.h"
#include "platform/Equinox.h"
#include "platform/ErrorRecord.h"
#include "platform/TempFiles.h"
#include "tclplatform/TclNumber.h"
#include "tcl/TclAstroImage.h"
#include "tcl/TclList.h"

namespace {

// The name server of "-name" when no "-nameserver" is given.
const char defaultNameServer[] = "simbad@orn";

/*
 * readEquinox --
 *   Reads the value of "-equinox": leading characters that are not digits
 *   are skipped ("J2000" reads as 2000, "B1950" as 1950), the rest must be
 *   a number (Tcl_GetDouble) that is an equinox year. A value without
 *   digits is read whole, so that the message names it. Returns 0, or 1
 *   after reporting.
 */
int readEquinox(Tcl_Interp* interp, const char* value, double& equinox) {
    const char* digits = value;
    while (*digits && !isdigit(static_cast<unsigned char>(*digits))) digits++;
    if (!*digits) digits = value;
    double year = 0.0;
    if (readTclDouble(interp, digits, "bad value for equinox: ", year) != 0) return 1;
    Equinox eq;
    if (coords::equinoxFromNumber(year, eq) != 0) return 1;
    equinox = year;
    return 0;
}

}  // namespace

/*
 * getimageCmd --
 *   "getimage option value ...": fetches the image of -width x -height
 *   around -pos {ra dec} (or {x y} for a server in image coordinates) or
 *   around the object -name (resolved by -nameserver, default simbad@orn)
 *   into the server's image file, or into -tmpfile; the result is the
 *   file's name. -equinox (of -pos) must come before -pos. Other options
 *   are ignored. equinox_ and pos_ keep what was read, also when the
 *   request fails.
 */
int TclAstroImage::getimageCmd(int argc, const char* argv[]) {
    if (!im_) return error("no catalog is currently open");
    equinox_ = 2000.0;
    pos_ = WorldOrImageCoords();
    double width = 0.0, height = 0.0;
    std::string nameServer = defaultNameServer;
    int numPos = 0;

    if (argc % 2 != 0) return error("missing value for option ", argv[argc - 1]);
    for (int i = 0; i < argc; i += 2) {
        const char* option = argv[i];
        const char* value = argv[i + 1];
        if (strcmp(option, "-pos") == 0) {
            numPos++;
            TclList items;
            if (items.split(interp_, value) != TCL_OK) return TCL_ERROR;
            if (items.size() != 2) return error("for -pos: expected list with 2 items");
            if (im_->isWcs())
                pos_ = WorldCoords(items[0], items[1], equinox_, 0);
            else if (im_->isPix())
                pos_ = ImageCoords(items[0], items[1]);
            if (pos_.status() != 0) return TCL_ERROR;
        } else if (strcmp(option, "-equinox") == 0) {
            if (numPos > 0) return error("-equinox should precede the -pos argument");
            if (readEquinox(interp_, value, equinox_) != 0) return TCL_ERROR;
        } else if (strcmp(option, "-width") == 0) {
            if (readTclDouble(interp_, value, "bad value for width: ", width) != 0) return TCL_ERROR;
        } else if (strcmp(option, "-height") == 0) {
            if (readTclDouble(interp_, value, "bad value for height: ", height) != 0)
                return TCL_ERROR;
        } else if (strcmp(option, "-nameserver") == 0) {
            nameServer = value;
        } else if (strcmp(option, "-name") == 0) {
            if (AstroCatalog::nameToWorldCoords(value, pos_, nameServer.c_str(), feedback_) != 0)
                return TCL_ERROR;
        } else if (strcmp(option, "-tmpfile") == 0 && *value) {
            removeTempFile(im_->tmpfile());
            im_->tmpfile(value);
        }
    }

    if (pos_.isNull() || width == 0.0 || height == 0.0)
        return error("must specify a name or position, width and height");
    if (im_->getImage(pos_, width, height) != 0) return TCL_ERROR;
    return set_result(im_->tmpfile());
}

/*
 * centerposCmd --
 *   "centerpos": the position of the last request, a world position in
 *   its equinox followed by a blank and that equinox ("2000"), an image
 *   position as "x y". Whether the equinox follows is the open server's
 *   kind, or without a server the position's own. Nothing when the last
 *   request had no position (or there was none).
 */
int TclAstroImage::centerposCmd(int, const char*[]) {
    if (pos_.isNull()) return TCL_OK;
    std::ostringstream os;
    pos_.print(os, equinox_);
    if (im_ ? im_->isWcs() : pos_.isWcs()) os << ' ' << equinox_;
    return set_result(os.str().c_str());
}
