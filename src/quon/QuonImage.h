// QuonImage: the Tk image type "quonimage": an image of a given size that a
// canvas displays, with an optional world coordinate system, and the
// conversion of positions and distances between its coordinate systems.
// Without a FITS file it shows as a black area of its size on the canvas.
//
// Options: -width and -height (image pixels, whole numbers above 0, default
// 1), -zoom (canvas pixels per image pixel, above 0, default 1), -wcs (a
// Tcl list of FITS keywords and values: CRVAL1/2, CRPIX1/2 and CDELT1/2 or
// the CD matrix, CROTA2, CTYPE1/2 optional, tangent projection by default;
// see ImageWcs.h), read through WCSLIB; empty: no world coordinates.
// -file (a FITS file, see FitsImage.h; empty: none) shows the image's
// pixels and sets -width and -height to its size; its header's world
// coordinates (ImageWcs::fromHeader) serve unless -wcs gives others; a
// header whose world coordinates are refused leaves the image without, with
// a warning on stderr, as is the note of a cube's planes left out.
// -scale (ImageScale.h: "linear", "percentile ?P?" or "zscale", default
// "percentile", 99.5 %) and -colormap (ColourMap.h: grey, invgrey, heat,
// cool, rainbow; default grey) choose how the pixels show. A refused option
// leaves every option as it was.
//
// Coordinate systems (unit names of convertCoords):
//   "image"   image pixels as FITS counts them: the centre of the first
//             pixel is (1, 1); x grows to the right, y upward
//   "deg"     right ascension and declination in degrees (needs -wcs)
//   "canvas"  pixels of the canvas that displays the image
// Image to canvas: canvas x = (image x - 0.5) * zoom, canvas y =
// (height - image y + 0.5) * zoom, so the image's top left corner is the
// canvas origin (the image placed with "create image 0 0 -anchor nw") and
// the first image row is the bottom one, as FITS images are shown (north
// up when the image's y axis points north).
// Distances are sizes along x and along y, without sign: between image and
// canvas pixels they scale by the zoom, between degrees and image pixels by
// the size of a pixel at the reference pixel (ImageWcs).
//
// Subcommands of an image's command: "configure ?-option? ?value -option
// value ...?" (as Tk widgets have it), "cget -option", "convert coords|dist
// x y fromUnits toUnits" (the result: the converted pair).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quon/TkImage.h"

class FitsDisplay;
class ImageWcs;
class TkPhoto;

// Values of the options of one image. A subclass with options of its own
// keeps them in a record that begins with these, described by its own
// table of Tk_ConfigSpec rows.
struct QuonImageOptions {
    int width = 1;
    int height = 1;
    double zoom = 1.0;
    char* wcs = nullptr;       // the -wcs list as given (Tk's copy); null: none
    char* file = nullptr;      // the -file name; null or empty: none
    char* scale = nullptr;     // the -scale value
    char* colormap = nullptr;  // the -colormap name
};

class QuonImage : public TkImage {
public:
    // Creates the image name (Tk's master, type name imageType) with its Tcl
    // command and applies the options argv. specs and options: the option
    // table and the record it describes, or both null for the type's own.
    // status() is 0 when the options were accepted, else TCL_ERROR with the
    // message in the interpreter result.
    QuonImage(Tcl_Interp* interp, const char* name, int argc, const char* argv[],
              Tk_ImageMaster master, const char* imageType, Tk_ConfigSpec* specs = nullptr,
              QuonImageOptions* options = nullptr);
    ~QuonImage() override;

    // "configure", "cget", "convert" and their abbreviations; other names
    // go to TclCommand::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // Converts (x, y) in place from inUnits to outUnits ("image", "deg",
    // "canvas"); with distFlag 1 the pair is a distance along x and along y
    // (absolute values), with 0 a position. Returns 0, or 1 when the
    // conversion is not possible (an unknown unit name, "deg" without a
    // world coordinate system, a position that does not project, a number
    // that is not finite); then x and y are unchanged and nothing is
    // reported.
    int convertCoords(int distFlag, double& x, double& y, const char* inUnits,
                      const char* outUnits);

    // Non-zero when a world coordinate system is set.
    int isWcs() const;

    const QuonImageOptions& options() const { return *options_; }

    // The Tk create procedure of the type: a new QuonImage in
    // *clientDataPtr, or none when its options were refused; its status.
    static int CreateImage(Tcl_Interp* interp, const char* name, int objc, Tcl_Obj* const objv[],
                           const Tk_ImageType* typePtr, Tk_ImageMaster master,
                           ClientData* clientDataPtr);

protected:
    virtual int configureCmd(int argc, const char* argv[]);
    virtual int cgetCmd(int argc, const char* argv[]);
    int convertCmd(int argc, const char* argv[]);
    void subcommandNames(std::vector<const char*>& names) const override;
    void displayImage(Tk_Window tkwin, Drawable drawable, int imageX, int imageY, int width,
                      int height, int drawableX, int drawableY) override;
    void windowGone(Tk_Window tkwin) override;

private:
    // Applies the option words with Tk's flags; on failure the options are
    // as before and the message is the interpreter result. The Tcl status.
    int configureImage(int argc, const char* argv[], int flags);
    // Checks the option values, loads a new -file and makes the world
    // coordinate system from them; 0, or 1 after reporting the bad value.
    int applyOptions();
    // Loads the FITS file name when it is not the one shown or is given
    // again (none for ""): the display and its header's system in display
    // and fileWcs; 0, or 1 after reporting.
    int loadFile(const char* name, std::unique_ptr<FitsDisplay>& display,
                 std::unique_ptr<ImageWcs>& fileWcs);
    // Writes "<image>: <text>" to Tcl's stderr.
    void warn(const std::string& text);
    // The system in use: -wcs's, else the file's; null when none.
    const ImageWcs* wcs() const { return optionWcs_ ? optionWcs_.get() : fileWcs_.get(); }
    // "-option value" words for every option, as they are now.
    std::vector<std::string> optionWords();
    // The conversions to and from image pixels of one unit (an index of
    // the unit table); 0, or 1 when not possible.
    int toImage(int distFlag, int units, double& x, double& y) const;
    int fromImage(int distFlag, int units, double& x, double& y) const;

    using SubCmd = SubcommandRow<QuonImage>;
    static const SubCmd subcmds_[];

    const Tk_ConfigSpec* specs_;
    QuonImageOptions ownOptions_;
    QuonImageOptions* options_;
    Display* display_;  // for freeing the options
    std::unique_ptr<ImageWcs> optionWcs_;
    std::string fileName_;     // the -file shown ("" when none)
    bool fileGiven_ = false;  // the options being applied name -file
    std::unique_ptr<FitsDisplay> fits_;
    std::unique_ptr<ImageWcs> fileWcs_;
    std::unique_ptr<TkPhoto> photo_;  // made at the first drawing of a file
    std::vector<uint32_t> colours_;   // the block last drawn
};

// Registers the image type "quonimage" (QuonImage instances); the Tcl status.
extern "C" int Quon_Init(Tcl_Interp* interp);
