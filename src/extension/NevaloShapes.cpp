// The plot symbols of Nevalo images: the ten shapes, their geometry and
// their labels, drawn on the canvas that displays the image.
#include <cmath>
#include <cstring>
#include <sstream>
#include <tk.h>

#include "extension/CanvasItems.h"
#include "extension/Nevalo.h"
#include "tcl/TclList.h"

struct CanvasPoint {
    double x, y;
};

// A box shape's centre and its radii along x and y, in canvas pixels.
struct SymbolBox {
    double x, y, rx, ry;
};

// The centre, north and east points of a compass shape on the canvas, and
// the south and west points opposite them.
struct SymbolCompass {
    CanvasPoint p, n, e;
    CanvasPoint s() const { return {2 * p.x - n.x, 2 * p.y - n.y}; }
    CanvasPoint w() const { return {2 * p.x - e.x, 2 * p.y - e.y}; }
};

// The colours as the items write them, and whether a shadow comes first.
struct SymbolColours {
    SymbolColours(const char* bg, const char* fg)
        : bg(CanvasItems::word(bg)), fg(CanvasItems::word(fg)), shadow(strcmp(bg, fg) != 0) {}
    std::string bg, fg;
    bool shadow;
};

namespace {

const double rad_ = 0.017453292519943295;  // degrees to radians
const double pi_ = 3.141592653589793;
const char labelFont[] = "-*-courier-medium-r-*-*-*-120-*-*-*-*-*-*";

using ShapeOperation = int (Nevalo::*)(double x, double y, const char* xy_units, double radius,
                                       const char* radius_units, const char* bg, const char* fg,
                                       const char* symbol_tags, double ratio, double angle,
                                       const char* label, const char* label_tags);

struct ShapeRow {
    const char* name;
    ShapeOperation draw;
};

// Searched in this order; the members are called through the virtual table.
const ShapeRow symbols[] = {
    {"circle", &Nevalo::draw_circle},     {"square", &Nevalo::draw_square},
    {"plus", &Nevalo::draw_plus},         {"cross", &Nevalo::draw_cross},
    {"triangle", &Nevalo::draw_triangle}, {"diamond", &Nevalo::draw_diamond},
    {"ellipse", &Nevalo::draw_ellipse},   {"compass", &Nevalo::draw_compass},
    {"line", &Nevalo::draw_line},         {"arrow", &Nevalo::draw_arrow},
};

// The row of the shape called name (exactly), or null.
const ShapeRow* findShape(const char* name) {
    for (const ShapeRow& row : symbols)
        if (strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// A line between two points; with an arrow head at the second when arrow.
struct Segment {
    CanvasPoint from, to;
    bool arrow;
};

// Lines: the shadows (width 2, in bg) of all segments, then the lines
// (width 1, in fg).
void writeLines(CanvasItems& items, const SymbolColours& c,
                std::initializer_list<Segment> segments) {
    for (bool shadow : {true, false}) {
        if (shadow && !c.shadow) continue;
        const std::string& colour = shadow ? c.bg : c.fg;
        for (const Segment& s : segments) {
            const char* options = s.arrow ? (shadow ? " -width 2 -arrow last -tags "
                                                    : " -width 1 -arrow last -tags ")
                                          : (shadow ? " -width 2 -tags " : " -width 1 -tags ");
            items.item(" create line ", {s.from.x, s.from.y, s.to.x, s.to.y},
                       {" -fill ", colour, options});
        }
    }
}

// A box outline of the item type (oval or rect): the shadow one pixel larger.
void writeBoxOutline(CanvasItems& items, const SymbolColours& c, const char* type,
                     const SymbolBox& b) {
    if (c.shadow)
        items.item(type, {b.x - b.rx - 1, b.y - b.ry - 1, b.x + b.rx + 1, b.y + b.ry + 1},
                   {" -outline ", c.bg, " -fill ", c.bg, " -width 1 -stipple pat7 -tags "});
    items.item(type, {b.x - b.rx, b.y - b.ry, b.x + b.rx, b.y + b.ry},
               {" -outline ", c.fg, " -fill ", c.bg, " -width 1 -stipple pat7 -tags "});
}

// A closed polygon filled in bg: the shadow drawn wider.
void writePolygon(CanvasItems& items, const SymbolColours& c,
                  std::initializer_list<double> points) {
    if (c.shadow)
        items.item(" create polygon ", points,
                   {" -outline ", c.bg, " -fill ", c.bg, " -width 2 -stipple pat7 -tags "});
    items.item(" create polygon ", points,
               {" -outline ", c.fg, " -fill ", c.bg, " -width 1 -stipple pat7 -tags "});
}

// The message for a number that cannot be drawn; empty when all can.
std::string badNumber(double x, double y, double radius, double ratio, double angle) {
    auto number = CanvasItems::number;
    if (!std::isfinite(x) || !std::isfinite(y))
        return "invalid symbol position: " + number(x) + " " + number(y);
    if (!std::isfinite(radius) || radius < 0) return "invalid symbol size: " + number(radius);
    if (!std::isfinite(ratio) || ratio <= 0) return "invalid symbol ratio: " + number(ratio);
    if (!std::isfinite(angle)) return "invalid symbol angle: " + number(angle);
    return "";
}

}  // namespace

int Nevalo::draw_symbol(const char* shape, double x, double y, const char* xy_units,
                        double radius, const char* radius_units, const char* bg, const char* fg,
                        const char* symbol_tags, double ratio, double angle, const char* label,
                        const char* label_tags) {
    const ShapeRow* row = findShape(shape);
    if (!row) return error("invalid plot symbol", "");
    std::string bad = badNumber(x, y, radius, ratio, angle);
    if (!bad.empty()) return error(bad.c_str());
    return (this->*row->draw)(x, y, xy_units, radius, radius_units, bg, fg, symbol_tags, ratio,
                              angle, label, label_tags);
}

bool Nevalo::isShape(const char* name) { return findShape(name) != nullptr; }

/*
 * get_compass --
 *   With world coordinates, north is the direction of growing declination
 *   and east that of growing right ascension, the radius measured on the
 *   sky; a north point beyond a pole folds back over it. Without, north is
 *   up and east to the left on the canvas. ratio stretches east (> 1) or
 *   north (< 1); angle then turns both about the centre.
 */
int Nevalo::get_compass(double x, double y, const char* xy_units, double radius,
                        const char* radius_units, double ratio, double angle, double& cx,
                        double& cy, double& nx, double& ny, double& ex, double& ey) {
    cx = x;
    cy = y;
    double rx = radius, ry = radius;
    auto stretch = [&] {
        if (ratio < 1)
            ry *= 1 / ratio;
        else if (ratio > 1)
            rx *= ratio;
    };
    if (isWcs()) {
        if (convertCoords(0, cx, cy, xy_units, "deg") != 0 ||
            convertCoords(1, rx, ry, radius_units, "deg") != 0)
            return 1;
        stretch();
        ex = fmod(cx + fabs(rx) / cos(cy / 180 * pi_), 360);
        if (ex < 0) ex += 360;
        ey = cy;
        nx = cx;
        ny = cy + fabs(ry);
        if (ny >= 90)
            ny = 180 - ny;
        else if (ny <= -90)
            ny = -180 - ny;
        if (convertCoords(0, nx, ny, "deg", "canvas") != 0 ||
            convertCoords(0, ex, ey, "deg", "canvas") != 0 ||
            convertCoords(0, cx, cy, "deg", "canvas") != 0)
            return 1;
    } else {
        if (convertCoords(0, cx, cy, xy_units, "canvas") != 0 ||
            convertCoords(1, rx, ry, radius_units, "canvas") != 0)
            return 1;
        stretch();
        ex = cx - rx;
        ey = cy;
        nx = cx;
        ny = cy - ry;
    }
    if (angle != 0) {
        rotate_point(nx, ny, cx, cy, angle);
        rotate_point(ex, ey, cx, cy, angle);
    }
    return 0;
}

int Nevalo::rotate_point(double& x, double& y, double cx, double cy, double angle) {
    double dx = x - cx, dy = y - cy, r = angle * rad_;
    x = cx + dx * cos(r) + dy * sin(r);
    y = cy - dx * sin(r) + dy * cos(r);
    return 0;
}

int Nevalo::make_label(std::ostream& os, const char* text, double x, double y, const char* tags,
                       const char* colour, const char* font) {
    CanvasItems::label(os, canvasName(), text, x, y, tags, colour, font);
    return 0;
}

int Nevalo::checkDrawing(const char* bg, const char* fg, const char* symbol_tags,
                         const char* label, const char* label_tags) {
    if (!*canvasName()) return error("image is not displayed on a canvas: ", instname());
    Tk_Window main = Tk_MainWindow(interp_);
    if (!main) return TCL_ERROR;
    Tk_Window canvas = Tk_NameToWindow(interp_, canvasName(), main);
    if (!canvas) return TCL_ERROR;
    // An empty colour is the canvas's "none"; any other must be Tk's.
    for (const char* colour : {bg, fg}) {
        if (!*colour) continue;
        XColor* known = Tk_GetColor(interp_, canvas, Tk_GetUid(colour));
        if (!known) return TCL_ERROR;
        Tk_FreeColor(known);
    }
    TclList tags;
    if (tags.split(interp_, symbol_tags) != TCL_OK) return TCL_ERROR;
    if (label && *label && tags.split(interp_, label_tags) != TCL_OK) return TCL_ERROR;
    return TCL_OK;
}

int Nevalo::drawItems(std::ostringstream& items, double x, double y, const char* bg,
                      const char* fg, const char* symbol_tags, const char* label,
                      const char* label_tags) {
    if (!label_tags) label_tags = "";
    if (checkDrawing(bg, fg, symbol_tags, label, label_tags) != TCL_OK) return TCL_ERROR;
    if (label && *label) make_label(items, label, x, y, label_tags, fg, labelFont);
    return eval(items.str().c_str());
}

int Nevalo::drawBox(double x, double y, const char* xy_units, double radius,
                    const char* radius_units, const char* bg, const char* fg,
                    const char* symbol_tags, const char* label, const char* label_tags,
                    BoxItems write) {
    SymbolBox b = {x, y, radius, radius};
    if (convertCoords(0, b.x, b.y, xy_units, "canvas") != 0 ||
        convertCoords(1, b.rx, b.ry, radius_units, "canvas") != 0)
        return reset_result();
    std::ostringstream os;
    CanvasItems items(os, canvasName(), symbol_tags);
    write(items, SymbolColours(bg, fg), b);
    return drawItems(os, b.x, b.y, bg, fg, symbol_tags, label, label_tags);
}

int Nevalo::drawCompass(double x, double y, const char* xy_units, double radius,
                        const char* radius_units, const char* bg, const char* fg,
                        const char* symbol_tags, double ratio, double angle, const char* label,
                        const char* label_tags, CompassItems write) {
    SymbolCompass c;
    if (get_compass(x, y, xy_units, radius, radius_units, ratio, angle, c.p.x, c.p.y, c.n.x,
                    c.n.y, c.e.x, c.e.y) != 0)
        return reset_result();
    std::ostringstream os;
    CanvasItems items(os, canvasName(), symbol_tags);
    write(items, SymbolColours(bg, fg), c);
    return drawItems(os, c.p.x, c.p.y, bg, fg, symbol_tags, label, label_tags);
}

// The shapes. Box shapes do not use ratio and angle.
#define BOX_SHAPE(name)                                                                      \
    int Nevalo::name(double x, double y, const char* xy_units, double radius,               \
                     const char* radius_units, const char* bg, const char* fg,              \
                     const char* symbol_tags, double, double, const char* label,            \
                     const char* label_tags) {                                              \
        return drawBox(x, y, xy_units, radius, radius_units, bg, fg, symbol_tags, label,    \
                       label_tags, name##Items);                                            \
    }
#define COMPASS_SHAPE(name)                                                                  \
    int Nevalo::name(double x, double y, const char* xy_units, double radius,               \
                     const char* radius_units, const char* bg, const char* fg,              \
                     const char* symbol_tags, double ratio, double angle, const char* label, \
                     const char* label_tags) {                                              \
        return drawCompass(x, y, xy_units, radius, radius_units, bg, fg, symbol_tags, ratio, \
                           angle, label, label_tags, name##Items);                          \
    }

namespace {

using Colours = SymbolColours;
using Box = SymbolBox;
using Compass = SymbolCompass;

void draw_circleItems(CanvasItems& items, const Colours& c, const Box& b) {
    writeBoxOutline(items, c, " create oval ", b);
}

void draw_squareItems(CanvasItems& items, const Colours& c, const Box& b) {
    writeBoxOutline(items, c, " create rect ", b);
}

void draw_crossItems(CanvasItems& items, const Colours& c, const Box& b) {
    writeLines(items, c,
               {{{b.x - b.rx, b.y - b.ry}, {b.x + b.rx, b.y + b.ry}, false},
                {{b.x + b.rx, b.y - b.ry}, {b.x - b.rx, b.y + b.ry}, false}});
}

// Apex up: canvas y grows downward.
void draw_triangleItems(CanvasItems& items, const Colours& c, const Box& b) {
    writePolygon(items, c, {b.x - b.rx, b.y + b.ry, b.x, b.y - b.ry, b.x + b.rx, b.y + b.ry});
}

void draw_diamondItems(CanvasItems& items, const Colours& c, const Box& b) {
    writePolygon(items, c, {b.x - b.rx, b.y, b.x, b.y - b.ry, b.x + b.rx, b.y, b.x, b.y + b.ry});
}

void draw_plusItems(CanvasItems& items, const Colours& c, const Compass& p) {
    writeLines(items, c, {{p.n, p.s(), false}, {p.e, p.w(), false}});
}

// A smoothed polygon through N, E, S and W: the outline in bg and the
// stippled fill in fg, the reverse of the other closed shapes.
void draw_ellipseItems(CanvasItems& items, const Colours& c, const Compass& p) {
    CanvasPoint s = p.s(), w = p.w();
    std::initializer_list<double> points = {p.n.x, p.n.y, p.e.x, p.e.y, s.x, s.y, w.x, w.y};
    if (c.shadow)
        items.item(" create polygon ", points,
                   {" -outline ", c.bg, " -fill ", c.bg,
                    " -width 2  -smooth 1 -stipple pat7 -tags "});
    items.item(" create polygon ", points,
               {" -outline ", c.bg, " -fill ", c.fg,
                " -width 1  -smooth 1 -stipple pat7 -tags "});
}

void draw_compassItems(CanvasItems& items, const Colours& c, const Compass& p) {
    writeLines(items, c, {{p.p, p.n, true}, {p.p, p.e, false}});
}

// Through the centre from N to S: twice the north extent long.
void draw_lineItems(CanvasItems& items, const Colours& c, const Compass& p) {
    writeLines(items, c, {{p.n, p.s(), false}});
}

void draw_arrowItems(CanvasItems& items, const Colours& c, const Compass& p) {
    writeLines(items, c, {{p.p, p.n, true}});
}

}  // namespace

BOX_SHAPE(draw_circle)
BOX_SHAPE(draw_square)
BOX_SHAPE(draw_cross)
BOX_SHAPE(draw_triangle)
BOX_SHAPE(draw_diamond)
COMPASS_SHAPE(draw_plus)
COMPASS_SHAPE(draw_ellipse)
COMPASS_SHAPE(draw_compass)
COMPASS_SHAPE(draw_line)
COMPASS_SHAPE(draw_arrow)
#undef BOX_SHAPE
#undef COMPASS_SHAPE
