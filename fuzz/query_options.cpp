// libFuzzer program: the option words of a Tcl query command. The input's
// first byte chooses the catalog (world or image coordinates), the rest is
// a Tcl list of option/value words read by genAstroQuery. "-name" is read
// as "-id": it would ask a name server over the network.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tcl/AstroQueryOptions.h"
#include "tcl/TclList.h"
#include "CatInterp.h"

namespace {

CatalogInfoEntry& catalogEntry(bool image) {
    static CatalogInfoEntry world, pixels;
    static bool made = false;
    if (!made) {
        world.servType("catalog");
        pixels.servType("catalog");
        pixels.ra_col(-1);
        pixels.dec_col(-1);
        pixels.x_col(1);
        pixels.y_col(2);
        made = true;
    }
    return image ? pixels : world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Tcl_Interp* interp = newCatInterp();
    std::string words(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (words.find('\0') != std::string::npos) return 0;
    TclList list;
    if (list.split(interp, words.c_str()) != TCL_OK) return 0;
    std::vector<const char*> argv;
    for (int i = 0; i < list.size(); i++)
        argv.push_back(std::strcmp(list[i], "-name") == 0 ? "-id" : list[i]);
    AstroQuery query;
    WorldOrImageCoords pos1, pos2;
    char equinox[QUERY_EQUINOX_SIZE];
    clear_error();
    Tcl_ResetResult(interp);
    int status = genAstroQuery(interp, static_cast<int>(argv.size()), argv.data(), query, pos1,
                               pos2, equinox, nullptr, &catalogEntry(data[0] & 1));
    if (status != 0 && *last_error() == '\0' && !*Tcl_GetStringResult(interp)) abort();
    if (status == 0 && !memchr(equinox, '\0', sizeof equinox)) abort();
    return 0;
}
