// Nevalo: the image class of the plotting extension, a QuonImage that draws
// plot symbols on the canvas that displays it, and the image subcommand
// "symbol".
//
// Symbols: ten shapes (circle, square, plus, cross, triangle, diamond,
// ellipse, compass, line, arrow), each drawn as canvas items given in one
// script evaluated once. Positions and radii are converted to canvas pixels
// with convertCoords; a conversion that fails draws nothing and succeeds.
// When fg and bg differ, shadow items in bg come first. Closed shapes are
// stippled with the bitmap "pat7", which Nevalo_Init defines.
#pragma once

#include <iosfwd>
#include <sstream>
#include <vector>

#include "quon/QuonImage.h"

class CanvasItems;
// The geometry of the two kinds of shape and the colours of one symbol,
// defined with the shapes.
struct SymbolBox;
struct SymbolCompass;
struct SymbolColours;

class Nevalo : public QuonImage {
public:
    Nevalo(Tcl_Interp* interp, const char* name, int argc, const char* argv[],
           Tk_ImageMaster master, const char* imageType, Tk_ConfigSpec* specs,
           QuonImageOptions* options);
    ~Nevalo() override;

    // The Tk create procedure of the image type: a new Nevalo in
    // *clientDataPtr (also when its options were refused); its status.
    static int CreateImage(Tcl_Interp* interp, const char* name, int objc, Tcl_Obj* const objv[],
                           const Tk_ImageType* typePtr, Tk_ImageMaster master,
                           ClientData* clientDataPtr);

    // The image called name, or null after reporting "expected an
    // quonimage id but got: <name>" (a name not beginning with "image") or
    // "expected an \"quonimage\" type image" (no such command).
    static Nevalo* getInstance(const char* name);

    // "symbol" and its abbreviations run symbolCmd (9 to 13 words); other
    // names go to QuonImage::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // The centre, north and east points of a compass-based symbol in canvas
    // pixels; 0, or 1 when a conversion failed.
    virtual int get_compass(double x, double y, const char* xy_units, double radius,
                            const char* radius_units, double ratio, double angle, double& cx,
                            double& cy, double& nx, double& ny, double& ex, double& ey);
    // Rotates (x, y) about (cx, cy) by angle degrees, counter-clockwise on
    // the screen; returns 0.
    virtual int rotate_point(double& x, double& y, double cx, double cy, double angle);

    // True when name is one of the ten shape names (exactly).
    static bool isShape(const char* name);
    // Draws shape (one of the ten names, exactly) with its parameters; "invalid
    // plot symbol" for another name. The Tcl status.
    virtual int draw_symbol(const char* shape, double x, double y, const char* xy_units,
                            double radius, const char* radius_units, const char* bg,
                            const char* fg, const char* symbol_tags, double ratio, double angle,
                            const char* label, const char* label_tags);

    // The shapes; each returns the Tcl status of evaluating its items.
#define NEVALO_SHAPE(name)                                                                  \
    virtual int name(double x, double y, const char* xy_units, double radius,              \
                     const char* radius_units, const char* bg, const char* fg,             \
                     const char* symbol_tags, double ratio, double angle, const char* label, \
                     const char* label_tags)
    NEVALO_SHAPE(draw_circle);
    NEVALO_SHAPE(draw_square);
    NEVALO_SHAPE(draw_plus);
    NEVALO_SHAPE(draw_cross);
    NEVALO_SHAPE(draw_triangle);
    NEVALO_SHAPE(draw_diamond);
    NEVALO_SHAPE(draw_ellipse);
    NEVALO_SHAPE(draw_compass);
    NEVALO_SHAPE(draw_line);
    NEVALO_SHAPE(draw_arrow);
#undef NEVALO_SHAPE

    // "symbol shape x y xy_units size size_units bg fg symbol_tags ?ratio?
    // ?angle? ?label? ?label_tags?".
    int symbolCmd(int argc, const char* argv[]);

    // Writes the canvas text item of a label at (x, y) (its lower left
    // corner) to os; returns 0.
    int make_label(std::ostream& os, const char* text, double x, double y, const char* tags,
                   const char* colour, const char* font);

protected:
    // The image's subcommands and "symbol", for the message of an unknown one.
    void subcommandNames(std::vector<const char*>& names) const override;

private:
    static const SubcommandRow<Nevalo> subcmds_[];

    // Writes the items of a box or a compass shape.
    using BoxItems = void (*)(CanvasItems& items, const SymbolColours& colours,
                              const SymbolBox& box);
    using CompassItems = void (*)(CanvasItems& items, const SymbolColours& colours,
                                  const SymbolCompass& compass);

    // Draws a box shape (ratio and angle unused) or a compass shape whose
    // items write() adds: TCL_OK with nothing drawn when a conversion
    // fails, else the status of drawItems.
    int drawBox(double x, double y, const char* xy_units, double radius,
                const char* radius_units, const char* bg, const char* fg,
                const char* symbol_tags, const char* label, const char* label_tags,
                BoxItems write);
    int drawCompass(double x, double y, const char* xy_units, double radius,
                    const char* radius_units, const char* bg, const char* fg,
                    const char* symbol_tags, double ratio, double angle, const char* label,
                    const char* label_tags, CompassItems write);
    // TCL_OK when the canvas exists, the colours are Tk's and the tag lists
    // are lists; otherwise TCL_ERROR with the message that names the bad
    // value.
    int checkDrawing(const char* bg, const char* fg, const char* symbol_tags,
                     const char* label, const char* label_tags);
    // Checks the drawing, adds the label (when not empty) at the canvas
    // point (x, y) to the symbol's items and evaluates them once: the Tcl
    // status; nothing is drawn when the check fails.
    int drawItems(std::ostringstream& items, double x, double y, const char* bg,
                  const char* fg, const char* symbol_tags, const char* label,
                  const char* label_tags);
};

// The package entry point of "Nevalo".
extern "C" int Nevalo_Init(Tcl_Interp* interp);
