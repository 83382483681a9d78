// The "worldcoords" Tcl command (see TclWorldCoords.h).
#include "tclplatform/TclWorldCoords.h"

#include <string>

#include "platform/ErrorRecord.h"
#include "platform/WorldCoords.h"

namespace {

// Options of the subcommands, all given after the positional arguments.
struct Options {
    // These pointers hold either the literals or the strings of words in objv, so an Options must
    // not outlive the command call that filled it.
    const char* equinox = "J2000";
    const char* from = "J2000";
    const char* to = "J2000";
    bool hours = false;
    bool angle = false;
    bool deg = false;  // -format deg
};

// The option tables of the subcommands. They are static: Tcl keeps a
// pointer to the table in the option word's cached lookup.
const char* const separationOptions[] = {"-angle", "-equinox", "-hours", nullptr};
// The closing nullptr ends Tcl's search of the table. Unique abbreviations are accepted, so "-h"
// means -hours here, while "-f" is refused because it fits both -format and -from.
const char* const convertOptions[] = {"-format", "-from", "-hours", "-to", nullptr};
const char* const centerOptions[] = {"-equinox", "-hours", nullptr};
const char* const toOptions[] = {"-hours", nullptr};

int setError(Tcl_Interp* interp, const std::string& text) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// The message that the coordinates layer recorded, as the Tcl error.
int recordedError(Tcl_Interp* interp) {
    // The record can be empty although the position was refused; the fixed text keeps the Tcl
    // error from being blank.
    const char* msg = last_error();
    return setError(interp, msg && *msg ? msg : "invalid position");
}

// Reads the options in objv[first..objc-1], those of the table names.
int parseOptions(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], int first,
                 const char* const names[], Options& opts) {
    for (int i = first; i < objc; ++i) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], names, "option", 0, &index) != TCL_OK)
            return TCL_ERROR;
        // Options are told apart by name, not index, because the index depends on the table:
        // -hours is 2 in separationOptions, 1 in centerOptions and 0 in toOptions.
        const std::string name = names[index];
        if (name == "-hours") {
            opts.hours = true;
            continue;
        }
        if (name == "-angle") {
            opts.angle = true;
            continue;
        }
        // The two flags have already continued, so an option that gets here needs a following
        // word. In "-from B1950 -to" the last word has none and is reported.
        if (i + 1 >= objc) return setError(interp, "value for \"" + name + "\" missing");
        // Advancing i consumes the value, so the loop does not read it as an option. When an
        // option is repeated, the last value wins.
        Tcl_Obj* value = objv[++i];
        if (name == "-equinox") {
            opts.equinox = Tcl_GetString(value);
        } else if (name == "-from") {
            opts.from = Tcl_GetString(value);
        } else if (name == "-to") {
            opts.to = Tcl_GetString(value);
        } else if (name == "-format") {
            // Static for the same reason as the option tables: Tcl caches a pointer to it in the
            // value word.
            static const char* const formats[] = {"deg", "hms", nullptr};
            int f;
            if (Tcl_GetIndexFromObj(interp, value, formats, "format", 0, &f) != TCL_OK)
                return TCL_ERROR;
            opts.deg = f == 0;
        }
    }
    return TCL_OK;
}

// Checks that the positional words objv[2..positional-1] are there and
// reads the options after them. TCL_OK, or TCL_ERROR with the usage or the
// option's error.
int readArguments(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], int positional,
                  const char* usage, const char* const options[], Options& opts) {
    // positional counts the command and subcommand words too: separation passes 6, for those two
    // and four coordinates.
    if (objc < positional) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    // Surplus positional words are not counted as such; they land here and fail as unknown
    // options.
    return parseOptions(interp, objc, objv, positional, options, opts);
}

// Builds a position from two words; on failure the Tcl error is set.
int getPos(Tcl_Interp* interp, Tcl_Obj* ra, Tcl_Obj* dec, const char* equinox, bool hours,
           WorldCoords& pos) {
    // Keeps recordedError from reporting a message left by an earlier operation.
    clear_error();
    // The last argument is 0 when a plain decimal right ascension is in hours and 1 when it is in
    // degrees.
    pos = WorldCoords(Tcl_GetString(ra), Tcl_GetString(dec), equinox, hours ? 0 : 1);
    if (pos.status() != 0) return recordedError(interp);
    return TCL_OK;
}

// The new list takes its own references to a and b. The list itself is unowned until the caller
// passes it to Tcl_SetObjResult.
Tcl_Obj* pair(Tcl_Obj* a, Tcl_Obj* b) {
    Tcl_Obj* items[2] = {a, b};
    return Tcl_NewListObj(2, items);
}

// The two positions of objv[2..5], in the options' equinox. The Tcl status.
int getCorners(Tcl_Interp* interp, Tcl_Obj* const objv[], const Options& opts, WorldCoords& p1,
               WorldCoords& p2) {
    // The first corner is checked first, so when both are bad the error names the first one.
    if (getPos(interp, objv[2], objv[3], opts.equinox, opts.hours, p1) != TCL_OK) return TCL_ERROR;
    return getPos(interp, objv[4], objv[5], opts.equinox, opts.hours, p2);
}

int separationCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    Options opts;
    if (readArguments(interp, objc, objv, 6, "ra1 dec1 ra2 dec2 ?-equinox equinox? ?-hours? ?-angle?",
                      separationOptions, opts) != TCL_OK)
        return TCL_ERROR;
    WorldCoords p1, p2;
    if (getCorners(interp, objv, opts, p1, p2) != TCL_OK) return TCL_ERROR;
    double angle = 0.0;
    // dist returns the separation and fills angle in the same call; angle is reported only with
    // -angle.
    double d = p1.dist(p2, angle);
    if (opts.angle)
        Tcl_SetObjResult(interp, pair(Tcl_NewDoubleObj(d), Tcl_NewDoubleObj(angle)));
    else
        Tcl_SetObjResult(interp, Tcl_NewDoubleObj(d));
    return TCL_OK;
}

// Sets {ra dec} of pos for the equinox, sexagesimal or in degrees.
int setPosResult(Tcl_Interp* interp, const WorldCoords& pos, const char* equinox, bool deg) {
    // The conversion below can fail on its own, for instance over the equinox, so the record must
    // hold only its message.
    clear_error();
    if (deg) {
        double ra, dec;
        if (pos.get(ra, dec, equinox)) return recordedError(interp);
        Tcl_SetObjResult(interp, pair(Tcl_NewDoubleObj(ra), Tcl_NewDoubleObj(dec)));
        return TCL_OK;
    }
    // print writes both texts into these buffers, which Tcl_NewStringObj copies before they go out
    // of scope.
    char ra[POS_TEXT_SIZE], dec[POS_TEXT_SIZE];
    if (pos.print(ra, dec, equinox, 1)) return recordedError(interp);
    Tcl_SetObjResult(interp, pair(Tcl_NewStringObj(ra, -1), Tcl_NewStringObj(dec, -1)));
    return TCL_OK;
}

int convertCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    Options opts;
    if (readArguments(interp, objc, objv, 4,
                      "ra dec ?-from equinox? ?-to equinox? ?-format hms|deg? ?-hours?",
                      convertOptions, opts) != TCL_OK)
        return TCL_ERROR;
    // The target equinox is checked first, so that a bad one is named even
    // when the position is fine.
    clear_error();
    // Serves only the check; setPosResult gets the equinox again as text.
    Equinox eq;
    if (coords::parseEquinox(opts.to, eq)) return recordedError(interp);
    WorldCoords pos;
    if (getPos(interp, objv[2], objv[3], opts.from, opts.hours, pos) != TCL_OK) return TCL_ERROR;
    return setPosResult(interp, pos, opts.to, opts.deg);
}

// Serves both todeg and tohms. Reading and writing with the same equinox means that only the
// notation changes: with -hours, a right ascension of 10.5 comes out of todeg as about 157.5.
int toCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool deg) {
    Options opts;
    if (readArguments(interp, objc, objv, 4, "ra dec ?-hours?", toOptions, opts) != TCL_OK)
        return TCL_ERROR;
    WorldCoords pos;
    if (getPos(interp, objv[2], objv[3], "J2000", opts.hours, pos) != TCL_OK) return TCL_ERROR;
    return setPosResult(interp, pos, "J2000", deg);
}

int centerCmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    Options opts;
    if (readArguments(interp, objc, objv, 6, "ra1 dec1 ra2 dec2 ?-equinox equinox? ?-hours?",
                      centerOptions, opts) != TCL_OK)
        return TCL_ERROR;
    WorldCoords p1, p2;
    if (getCorners(interp, objv, opts, p1, p2) != TCL_OK) return TCL_ERROR;
    double radius, width, height;
    // center returns the middle position and fills the three sizes through its reference
    // arguments.
    WorldCoords c = WorldCoords::center(p1, p2, radius, width, height);
    char ra[POS_TEXT_SIZE], dec[POS_TEXT_SIZE];
    clear_error();
    // The centre is written in the equinox the corners were given in, so input and output can be
    // compared directly.
    if (c.print(ra, dec, opts.equinox, 1)) return recordedError(interp);
    // Scripts pick these elements by position, so their order is part of the command's interface.
    Tcl_Obj* items[5] = {Tcl_NewStringObj(ra, -1), Tcl_NewStringObj(dec, -1), Tcl_NewDoubleObj(radius),
                         Tcl_NewDoubleObj(width), Tcl_NewDoubleObj(height)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(5, items));
    return TCL_OK;
}

int worldcoordsCmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    // The switch below relies on this order: a name added or moved here shifts the case numbers.
    static const char* const subcommands[] = {"center", "convert", "separation", "todeg", "tohms", nullptr};
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "subcommand ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "subcommand", 0, &index) != TCL_OK)
        return TCL_ERROR;
    switch (index) {
        case 0:
            return centerCmd(interp, objc, objv);
        case 1:
            return convertCmd(interp, objc, objv);
        case 2:
            return separationCmd(interp, objc, objv);
        case 3:
            return toCmd(interp, objc, objv, true);
        // Index 4, "tohms"; Tcl_GetIndexFromObj has already refused words that are not in the
        // table.
        default:
            return toCmd(interp, objc, objv, false);
    }
}

}  // namespace

int TclWorldCoords_Init(Tcl_Interp* interp) {
    if (!interp) return TCL_ERROR;
    // The command keeps no state between calls, so it needs neither client data nor a delete
    // procedure.
    if (!Tcl_CreateObjCommand(interp, "worldcoords", worldcoordsCmd, nullptr, nullptr)) return TCL_ERROR;
    return TCL_OK;
}
