// Nevalo: the image class of the plotting extension: its creation, its
// lookup by name and its "symbol" subcommand.
#include "extension/Nevalo.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/ErrorRecord.h"

namespace {

// The Nevalo images that exist, as the Tcl commands know them (their
// client data): getInstance takes no other command for one.
std::unordered_set<const TclCommand*>& liveImages() {
    // Built on the first call, so the set exists before the first insert whatever the order in
    // which static objects are initialised.
    static std::unordered_set<const TclCommand*> images;
    return images;
}

}  // namespace

// The limits count the words after "symbol": nine required, and four optional ones make 13.
const SubcommandRow<Nevalo> Nevalo::subcmds_[] = {
    {"symbol", &Nevalo::symbolCmd, 9, 13,
     "shape x y xy_units size size_units bg fg symbol_tags ?ratio? ?angle? ?label? "
     "?label_tags?"},
};

Nevalo::Nevalo(Tcl_Interp* interp, const char* name, int argc, const char* argv[],
               Tk_ImageMaster master, const char* imageType, Tk_ConfigSpec* specs,
               QuonImageOptions* options)
    : QuonImage(interp, name, argc, argv, master, imageType, specs, options) {
    // The key is the address of the TclCommand base, the same form getInstance looks up; a Nevalo
    // pointer converted to void* could differ from it.
    liveImages().insert(static_cast<const TclCommand*>(this));
}

Nevalo::~Nevalo() { liveImages().erase(static_cast<const TclCommand*>(this)); }

int Nevalo::CreateImage(Tcl_Interp* interp, const char* name, int objc, Tcl_Obj* const objv[],
                        const Tk_ImageType* typePtr, Tk_ImageMaster master,
                        ClientData* clientDataPtr) {
    std::vector<const char*> argv = argStrings(objc, objv);
    return handOver(
        new Nevalo(interp, name, objc, argv.data(), master, typePtr->name, nullptr, nullptr),
        clientDataPtr);
}

Nevalo* Nevalo::getInstance(const char* name) {
    // A null name becomes empty, fails the prefix test and gets the first message.
    if (!name) name = "";
    if (strncmp(name, "image", 5) != 0) {
        ::error("expected an quonimage id but got: ", name);
        return nullptr;
    }
    Tcl_CmdInfo info;
    // The order matters: info is filled only when the command is found. Its client data is
    // compared as an address and not dereferenced, since it may belong to another kind of command.
    if (!maininterp_ || !Tcl_GetCommandInfo(maininterp_, name, &info) ||
        !liveImages().count(static_cast<const TclCommand*>(info.clientData))) {
        ::error("expected an \"quonimage\" type image");
        return nullptr;
    }
    // Goes back through TclCommand, the type of the registered address, so that the downcast can
    // adjust the pointer to the whole object.
    return static_cast<Nevalo*>(static_cast<TclCommand*>(info.clientData));
}

int Nevalo::call(const char* name, int len, int argc, const char* argv[]) {
    for (const SubcommandRow<Nevalo>& row : subcmds_) {
        // Compares len characters, so "sym" with length 3 matches while "symbolx" with length 7
        // does not.
        if (strncmp(row.name, name, len) != 0) continue;
        // Must precede the call: symbolCmd reads argv[0] to argv[8] without looking at argc.
        if (check_args(row.name, argc, row.min_args, row.max_args, row.args) != TCL_OK)
            return TCL_ERROR;
        return (this->*row.fptr)(argc, argv);
    }
    return QuonImage::call(name, len, argc, argv);
}

void Nevalo::subcommandNames(std::vector<const char*>& names) const {
    QuonImage::subcommandNames(names);
    for (const SubcommandRow<Nevalo>& row : subcmds_) names.push_back(row.name);
}

int Nevalo::symbolCmd(int argc, const char* argv[]) {
    double x, y, size, ratio = 1.0, angle = 0.0;
    // With ten words argv[9] sets the ratio and the angle stays 0.
    if (Tcl_GetDouble(interp_, argv[1], &x) != TCL_OK ||
        Tcl_GetDouble(interp_, argv[2], &y) != TCL_OK ||
        Tcl_GetDouble(interp_, argv[4], &size) != TCL_OK ||
        (argc > 9 && Tcl_GetDouble(interp_, argv[9], &ratio) != TCL_OK) ||
        (argc > 10 && Tcl_GetDouble(interp_, argv[10], &angle) != TCL_OK))
        return TCL_ERROR;
    const char* label = argc > 11 ? argv[11] : nullptr;
    const char* labelTags = argc > 12 ? argv[12] : "";
    // The shape name and the ranges are checked in draw_symbol, which refuses a negative size or a
    // ratio of 0.
    return draw_symbol(argv[0], x, y, argv[3], size, argv[5], argv[6], argv[7], argv[8], ratio,
                       angle, label, labelTags);
}
