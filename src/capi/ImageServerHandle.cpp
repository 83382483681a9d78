// The ai functions of the C interface: image server handles over
// AstroImage.
#include "capi/Handles.h"
#include "capi/Positions.h"
#include "capi/astrocat.h"
#include "catalogs/AstroImage.h"

extern "C" {

AiHandle aiOpen(const char* name) { return handleOf(AstroImage::open(name)); }

void aiClose(AiHandle handle) { delete imageServerOf(handle); }

const char* aiGetImage(AiHandle handle, double ra, double dec, double width, double height) {
    AstroImage* server = checkedImageServer(handle);
    WorldOrImageCoords pos;
    if (!server || worldPos(ra, dec, pos) != 0) return nullptr;
    return server->getImage(pos, width, height) == 0 ? server->tmpfile() : nullptr;
}

}  // extern "C"
