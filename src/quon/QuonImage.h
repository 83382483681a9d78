// QuonImage: the Tk image type "quonimage": an image of a given size that a
// canvas displays, with an optional world coordinate system, and the
// conversion of positions and distances between its coordinate systems.
//
// Options: -width and -height (image pixels, whole numbers above 0),
// -zoom (canvas pixels per image pixel, above 0, default 1) and -wcs (a Tcl
// list of FITS keywords and values: CRVAL1/2, CRPIX1/2 and CDELT1/2 or the
// CD matrix, CROTA2, CTYPE1/2 optional, tangent projection by default),
// read through WCSLIB.
//
// Coordinate systems (unit names of convertCoords):
//   "image"   image pixels as FITS counts them: the centre of the first
//             pixel is (1, 1); x grows to the right, y upward
//   "deg"     right ascension and declination in degrees (needs -wcs)
//   "canvas"  pixels of the canvas that displays the image
// Image to canvas: canvas x = (image x - 0.5) * zoom, canvas y =
// (height - image y + 0.5) * zoom, so the image's top left corner is the
// canvas origin (the image placed with "create image 0 0 -anchor nw") and
// the first image row is the bottom one.
//
// Subcommands of an image's command: "configure ?-option value ...?",
// "cget -option", "convert coords|dist x y fromUnits toUnits" (the result:
// the converted pair).
#pragma once

#include <string>

#include "quon/TkImage.h"

// Values of the options of one image.
struct QuonImageOptions {
    int width = 1;
    int height = 1;
    double zoom = 1.0;
    std::string wcs;  // the -wcs list as given; empty: none
};

class QuonImage : public TkImage {
public:
    // Creates the image name (Tk's master, type name imageType) with its Tcl
    // command and applies the options argv. Null specs or options: the
    // type's own. status() is 0 when the options were accepted, else
    // TCL_ERROR with the message in the interpreter result.
    QuonImage(Tcl_Interp* interp, const char* name, int argc, const char* argv[],
              Tk_ImageMaster master, const char* imageType, Tk_ConfigSpec* specs = nullptr,
              QuonImageOptions* options = nullptr);
    ~QuonImage() override;

    // "configure", "cget", "convert"; other names go to TclCommand::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // Converts (x, y) in place from inUnits to outUnits ("image", "deg",
    // "canvas"); with distFlag 1 the pair is a distance along x and along y
    // (absolute values), with 0 a position. Returns 0, or 1 when the
    // conversion is not possible (an unknown unit name, "deg" without a
    // world coordinate system, a position that does not project); then x and
    // y are unchanged and nothing is reported.
    int convertCoords(int distFlag, double& x, double& y, const char* inUnits,
                      const char* outUnits);

    // Non-zero when a world coordinate system is set.
    int isWcs() const;

    const QuonImageOptions& options() const { return options_; }

protected:
    virtual int configureCmd(int argc, const char* argv[]);
    virtual int cgetCmd(int argc, const char* argv[]);
    void displayImage(Display* display, Drawable drawable, int imageX, int imageY, int width,
                      int height, int drawableX, int drawableY) override;

private:
    struct Wcs;  // the WCSLIB state made from -wcs
    QuonImageOptions options_;
    Wcs* wcs_ = nullptr;
};

// Registers the image type "quonimage" (QuonImage instances); the Tcl status.
extern "C" int Quon_Init(Tcl_Interp* interp);
