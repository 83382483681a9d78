// QuonImage: a blank image of a given size or a FITS image, with an
// optional world coordinate system, and the conversions between its
// coordinate systems.
#include "quon/QuonImage.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/ErrorRecord.h"
#include "quon/FitsDisplay.h"
#include "quon/ImageWcs.h"
#include "quon/TkPhoto.h"
#include "tclplatform/ChoiceList.h"
#include "tclplatform/TclNumber.h"

namespace {

// Tk parses each value into the record by the offset in its row. With TK_CONFIG_NULL_OK an empty
// value is stored as a null pointer, so code that reads wcs or file must test the pointer before
// the text.
const Tk_ConfigSpec quonSpecs[] = {
    {TK_CONFIG_INT, "-width", "width", "Width", "1", Tk_Offset(QuonImageOptions, width), 0,
     nullptr},
    {TK_CONFIG_INT, "-height", "height", "Height", "1", Tk_Offset(QuonImageOptions, height), 0,
     nullptr},
    {TK_CONFIG_DOUBLE, "-zoom", "zoom", "Zoom", "1", Tk_Offset(QuonImageOptions, zoom), 0, nullptr},
    {TK_CONFIG_STRING, "-wcs", "wcs", "Wcs", "", Tk_Offset(QuonImageOptions, wcs),
     TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_STRING, "-file", "file", "File", "", Tk_Offset(QuonImageOptions, file),
     TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_STRING, "-scale", "scale", "Scale", "percentile", Tk_Offset(QuonImageOptions, scale),
     0, nullptr},
    {TK_CONFIG_STRING, "-colormap", "colormap", "Colormap", "grey",
     Tk_Offset(QuonImageOptions, colormap), 0, nullptr},
    {TK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// The unit names of convertCoords, in the order of Units.
const char* const unitNames[] = {"image", "deg", "canvas"};
enum Units { imageUnits, degUnits, canvasUnits };

// The index of a unit name, or -1.
int unitsOf(const char* name) {
    // The index found here serves as a Units value in the switches of toImage and fromImage, so
    // the table and the enum must keep the same order.
    for (int i = 0; i < (int)std::size(unitNames); i++)
        if (strcmp(name, unitNames[i]) == 0) return i;
    return -1;
}

// True when the option words give -file (or an abbreviation Tk takes).
bool givesFile(int argc, const char* argv[]) {
    // Words alternate between option and value, so the step of 2 keeps a value that happens to
    // read "-file" from counting as the option.
    for (int i = 0; i < argc; i += 2) {
        size_t n = strlen(argv[i]);
        // The word must be a prefix of "-file": "-f" and "-fil" match, "-files" does not. The
        // minimum of 2 keeps a lone "-" or an empty word from matching.
        if (n >= 2 && strncmp(argv[i], "-file", n) == 0) return true;
    }
    return false;
}

// The size of a canvas that shows n image pixels at a zoom, or -1 when too
// large.
int canvasSize(int n, double zoom) {
    // A partly covered canvas pixel counts as a whole one: 5 image pixels at zoom 0.5 give 2.5, so
    // 3.
    double size = std::ceil(n * zoom);
    // The comparison is made in double because converting a value beyond INT_MAX to int is
    // undefined.
    return size <= INT_MAX ? (int)size : -1;
}

}  // namespace

// call() takes the first row that an abbreviation begins.
const QuonImage::SubCmd QuonImage::subcmds_[] = {
    {"configure", &QuonImage::configureCmd, 0, 99, "?-option? ?value -option value ...?"},
    {"cget", &QuonImage::cgetCmd, 1, 1, "-option"},
    {"convert", &QuonImage::convertCmd, 5, 5, "coords|dist x y fromUnits toUnits"},
};

QuonImage::QuonImage(Tcl_Interp* interp, const char* name, int argc, const char* argv[],
                     Tk_ImageMaster master, const char* imageType, Tk_ConfigSpec* specs,
                     QuonImageOptions* options)
    : TkImage(interp, imageType, name, master),
      specs_(specs && options ? specs : quonSpecs),
      options_(options ? options : &ownOptions_),
      display_(Tk_Display(Tk_MainWindow(interp))) {
    // Flags 0 makes Tk fill the options not named from the option database and the table's
    // defaults. Later changes pass TK_CONFIG_ARGV_ONLY, which leaves unnamed options alone.
    if (configureImage(argc, argv, 0) == TCL_OK) {
        set_result(name);
        return;
    }
    status_ = TCL_ERROR;
    // Tk drops the image of a failed create procedure: this object must
    // never reach it.
    master_ = nullptr;
}

QuonImage::~QuonImage() { Tk_FreeOptions(specs_, reinterpret_cast<char*>(options_), display_, 0); }

int QuonImage::CreateImage(Tcl_Interp* interp, const char* name, int objc, Tcl_Obj* const objv[],
                           const Tk_ImageType* typePtr, Tk_ImageMaster master,
                           ClientData* clientDataPtr) {
    // The vector holds the word pointers and must live until the constructor returns; Tk copies
    // the string values it stores.
    std::vector<const char*> argv = argStrings(objc, objv);
    return handOver(new QuonImage(interp, name, objc, argv.data(), master, typePtr->name),
                    clientDataPtr);
}

int QuonImage::call(const char* name, int len, int argc, const char* argv[]) {
    return callRow(subcmds_, name, len, argc, argv);
}

void QuonImage::subcommandNames(std::vector<const char*>& names) const {
    for (const SubCmd& row : subcmds_) names.push_back(row.name);
}

/*
 * configureImage --
 *   On failure the old values are configured again (they were accepted
 *   before), with the failure's message kept as the result.
 */
int QuonImage::configureImage(int argc, const char* argv[], int flags) {
    // Taken before Tk writes to the record, because Tk_ConfigureWidget stores options one by one
    // and can fail with some of them already changed.
    std::vector<std::string> previous = optionWords();
    Tk_Window main = Tk_MainWindow(interp_);
    char* record = reinterpret_cast<char*>(options_);
    clear_error();
    Tcl_ResetResult(interp_);
    // Tells loadFile that the user named the file in this call, so that the same name is read
    // again.
    fileGiven_ = givesFile(argc, argv);
    bool applied = Tk_ConfigureWidget(interp_, main, specs_, argc, argv, record, flags) == TCL_OK &&
                   applyOptions() == 0;
    // Cleared before the restore below, so that its applyOptions call keeps the file already shown
    // instead of reading it again.
    fileGiven_ = false;
    if (applied) return TCL_OK;
    // Tk leaves its message in the interpreter result, while other checks may leave theirs only in
    // the error record, so the result is tried first. The text is copied because the restore can
    // overwrite both.
    std::string message =
        *Tcl_GetStringResult(interp_) ? Tcl_GetStringResult(interp_) : last_error();
    // These pointers refer into the strings of previous, which must stay unchanged until Tk has
    // parsed them.
    std::vector<const char*> words;
    for (const std::string& w : previous) words.push_back(w.c_str());
    Tk_ConfigureWidget(interp_, main, specs_, (int)words.size(), words.data(), record,
                       TK_CONFIG_ARGV_ONLY);
    applyOptions();
    // Set last, after the calls that can change the result. TCL_VOLATILE makes Tcl copy the text,
    // since message ends with this function.
    Tcl_SetResult(interp_, const_cast<char*>(message.c_str()), TCL_VOLATILE);
    return TCL_ERROR;
}

// Works in two stages: all that can fail is parsed, loaded or built in local variables first, and
// only then are the members replaced. A refusal therefore leaves the shown image and both
// coordinate systems alone; the option record itself is put back by configureImage.
int QuonImage::applyOptions() {
    QuonImageOptions& o = *options_;
    ImageScale scale;
    ColourMap map;
    if (ImageScale::parse(o.scale ? o.scale : "", scale) ||
        ColourMap::find(o.colormap ? o.colormap : "", map))
        return 1;
    std::unique_ptr<FitsDisplay> fits;
    std::unique_ptr<ImageWcs> fileWcs;
    if (loadFile(o.file ? o.file : "", fits, fileWcs)) return 1;
    // loadFile leaves fits null when the file is unchanged, and then the image already held gives
    // the size.
    FitsDisplay* shown = fits ? fits.get() : fits_.get();
    // The name is tested too, because fits_ still holds the old image when -file has just been
    // emptied. With a file, its size replaces any -width or -height given.
    if (shown && o.file && *o.file) {
        o.width = shown->image().width();
        o.height = shown->image().height();
    }
    if (o.width <= 0) return fmt_error("-width must be above 0: %d", o.width);
    if (o.height <= 0) return fmt_error("-height must be above 0: %d", o.height);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(o.zoom > 0.0) || !std::isfinite(o.zoom))
        return fmt_error("-zoom must be a finite number above 0: %g", o.zoom);
    int width = canvasSize(o.width, o.zoom), height = canvasSize(o.height, o.zoom);
    if (width < 0 || height < 0)
        return fmt_error("image too large: %d x %d pixels at -zoom %g", o.width, o.height, o.zoom);
    std::unique_ptr<ImageWcs> wcs;
    if (o.wcs && *o.wcs) {
        wcs = ImageWcs::fromKeywords(interp_, o.wcs);
        if (!wcs) return 1;
    }
    // Nothing from here on returns a failure. A null wcs drops the earlier -wcs system, and wcs()
    // then falls back to the file's.
    optionWcs_ = std::move(wcs);
    // True for a newly read file and for no file; in the second case the null pointers moved in
    // drop the old image and its system. For an unchanged file the held ones stay.
    if (fits || !(o.file && *o.file)) {
        fits_ = std::move(fits);
        fileWcs_ = std::move(fileWcs);
        fileName_ = fits_ ? o.file : "";
    }
    // Done for a kept image too, so a change of -scale or -colormap alone takes effect without
    // reading the file again.
    if (fits_) {
        fits_->setScale(scale);
        fits_->setColourMap(map);
    }
    imageChanged(width, height);
    return 0;
}

// A file named again is read again (an image server writes its images to
// one file).
int QuonImage::loadFile(const char* name, std::unique_ptr<FitsDisplay>& display,
                        std::unique_ptr<ImageWcs>& fileWcs) {
    // A change such as "-zoom 2" alone ends here and leaves both outputs null, which applyOptions
    // takes as "no new file".
    if (!*name || (fileName_ == name && !fileGiven_)) return 0;
    std::unique_ptr<FitsImage> image = FitsImage::read(name);
    if (!image) return 1;
    if (!image->note().empty()) warn(image->note());
    bool refused = false;
    fileWcs = ImageWcs::fromHeader(image->header(), image->cards(), refused);
    // A refused system is no failure: the image loads with fileWcs null. The record is cleared so
    // that the accepted configuration leaves no error behind.
    if (refused) {
        warn(std::string(name) + ": no world coordinates: " + last_error());
        clear_error();
    }
    // Must follow the uses of image above, since the display takes ownership of it.
    display.reset(new FitsDisplay(std::move(image)));
    return 0;
}

void QuonImage::warn(const std::string& text) {
    Tcl_Channel err = Tcl_GetStdChannel(TCL_STDERR);
    // Tcl may have no stderr channel, as in a windowed program; the warning is then dropped.
    if (!err) return;
    std::string line = instname() + std::string(": ") + text + "\n";
    Tcl_WriteChars(err, line.c_str(), (int)line.size());
    Tcl_Flush(err);
}

std::vector<std::string> QuonImage::optionWords() {
    std::vector<std::string> words;
    Tk_Window main = Tk_MainWindow(interp_);
    for (const Tk_ConfigSpec* option = specs_; option->type != TK_CONFIG_END; option++) {
        // A synonym row only gives another name for an option that has its own row.
        if (!option->argvName || option->type == TK_CONFIG_SYNONYM) continue;
        // Tk leaves the value in the interpreter result, so it is copied before the next round
        // replaces it. An option whose value can't be read is left out, name and value together.
        if (Tk_ConfigureValue(interp_, main, specs_, reinterpret_cast<char*>(options_),
                              option->argvName, 0) != TCL_OK)
            continue;
        words.push_back(option->argvName);
        words.push_back(Tcl_GetStringResult(interp_));
    }
    Tcl_ResetResult(interp_);
    return words;
}

int QuonImage::configureCmd(int argc, const char* argv[]) {
    Tk_Window main = Tk_MainWindow(interp_);
    char* record = reinterpret_cast<char*>(options_);
    if (argc == 0) return Tk_ConfigureInfo(interp_, main, specs_, record, nullptr, 0);
    if (argc == 1) return Tk_ConfigureInfo(interp_, main, specs_, record, argv[0], 0);
    // Reached with two words or more; Tk itself refuses an option whose value is missing.
    return configureImage(argc, argv, TK_CONFIG_ARGV_ONLY);
}

int QuonImage::cgetCmd(int, const char* argv[]) {
    return Tk_ConfigureValue(interp_, Tk_MainWindow(interp_), specs_,
                             reinterpret_cast<char*>(options_), argv[0], 0);
}

/*
 * convertCmd --
 *   "convert coords|dist x y fromUnits toUnits": the converted pair, or an
 *   error naming the word or the conversion that failed.
 */
int QuonImage::convertCmd(int, const char* argv[]) {
    bool dist = strcmp(argv[0], "dist") == 0;
    if (!dist && strcmp(argv[0], "coords") != 0)
        return fmt_error("bad conversion \"%s\": must be coords or dist", argv[0]);
    double x = 0.0, y = 0.0;
    if (readTclDouble(interp_, argv[1], "bad x: ", x) ||
        readTclDouble(interp_, argv[2], "bad y: ", y))
        return TCL_ERROR;
    // Checked here because convertCoords reports nothing: an unknown unit or a missing system gets
    // its own message, and the general one below is left for positions that don't project and
    // numbers that aren't finite.
    for (const char* units : {argv[3], argv[4]}) {
        if (unitsOf(units) < 0)
            return fmt_error("bad units \"%s\": must be %s", units,
                             choiceList({std::begin(unitNames), std::end(unitNames)}).c_str());
        if (unitsOf(units) == degUnits && !isWcs())
            return error("image has no world coordinate system: ", instname());
    }
    if (convertCoords(dist, x, y, argv[3], argv[4]) != 0)
        return fmt_error("can't convert %s %s from %s to %s", argv[1], argv[2], argv[3], argv[4]);
    Tcl_Obj* pair[2] = {Tcl_NewDoubleObj(x), Tcl_NewDoubleObj(y)};
    Tcl_SetObjResult(interp_, Tcl_NewListObj(2, pair));
    return TCL_OK;
}

int QuonImage::convertCoords(int distFlag, double& x, double& y, const char* inUnits,
                             const char* outUnits) {
    int from = unitsOf(inUnits), to = unitsOf(outUnits);
    if (from < 0 || to < 0 || !std::isfinite(x) || !std::isfinite(y)) return 1;
    // Works on copies, so a failure in the second step leaves the caller's pair unchanged. Every
    // conversion passes through image pixels: at zoom 2 a canvas distance of -10 becomes 10, then
    // 5 image pixels.
    double cx = distFlag ? std::fabs(x) : x, cy = distFlag ? std::fabs(y) : y;
    if (toImage(distFlag, from, cx, cy) || fromImage(distFlag, to, cx, cy)) return 1;
    x = cx;
    y = cy;
    return 0;
}

int QuonImage::toImage(int distFlag, int units, double& x, double& y) const {
    const QuonImageOptions& o = *options_;
    switch (units) {
        // Position example at zoom 2 and height 100: canvas (1, 1) gives x = 0.5 + 0.5 = 1 and y =
        // 100.5 - 0.5 = 100, the centre of the top left pixel. Distances take neither the half
        // pixel offset nor the flip of y.
        case canvasUnits:
            x = distFlag ? x / o.zoom : x / o.zoom + 0.5;
            y = distFlag ? y / o.zoom : o.height + 0.5 - y / o.zoom;
            return 0;
        case degUnits:
            if (!wcs()) return 1;
            if (!distFlag) return wcs()->worldToPixel(x, y);
            // A distance has no place on the sky, so one fixed pixel size serves: 0.5 degrees at
            // 0.001 degrees per pixel gives 500 pixels.
            x /= wcs()->degreesPerPixelX();
            y /= wcs()->degreesPerPixelY();
            return 0;
        default:
            return 0;
    }
}

int QuonImage::fromImage(int distFlag, int units, double& x, double& y) const {
    const QuonImageOptions& o = *options_;
    switch (units) {
        // The inverse of the canvas case in toImage; the two must change together. At zoom 2 and
        // height 100, image (1, 100) gives (0.5 * 2, 0.5 * 2) = canvas (1, 1).
        case canvasUnits:
            x = distFlag ? x * o.zoom : (x - 0.5) * o.zoom;
            y = distFlag ? y * o.zoom : (o.height + 0.5 - y) * o.zoom;
            return 0;
        case degUnits:
            if (!wcs()) return 1;
            if (!distFlag) return wcs()->pixelToWorld(x, y);
            x *= wcs()->degreesPerPixelX();
            y *= wcs()->degreesPerPixelY();
            return 0;
        default:
            return 0;
    }
}

int QuonImage::isWcs() const { return wcs() != nullptr; }

/*
 * displayImage --
 *   A FITS image's part that Tk asks for (only that is coloured), drawn
 *   through the photo; without a file a plain black fill, drawn through Tk.
 */
void QuonImage::displayImage(Tk_Window tkwin, Drawable drawable, int imageX, int imageY, int width,
                             int height, int drawableX, int drawableY) {
    if (fits_ && width > 0 && height > 0) {
        if (!photo_) photo_.reset(new TkPhoto(interp_));
        // The cast makes the product a size_t, so a large area doesn't overflow int. The buffer is
        // a member and its memory is reused between drawings.
        colours_.resize((size_t)width * height);
        fits_->render(options_->zoom, imageX, imageY, width, height, colours_.data());
        photo_->draw(tkwin, colours_.data(), width, height, drawable, drawableX, drawableY);
        return;
    }
    // Tk counts the uses of a border, so each one obtained here is released after the fill. When
    // Tk can't supply it, nothing is drawn.
    Tk_3DBorder border = Tk_Get3DBorder(interp_, tkwin, "black");
    if (!border) return;
    Tk_Fill3DRectangle(tkwin, drawable, border, drawableX, drawableY, width, height, 0,
                       TK_RELIEF_FLAT);
    Tk_Free3DBorder(border);
}

void QuonImage::windowGone(Tk_Window tkwin) {
    // Before the first drawing of a file there is no photo, and so nothing kept for the window.
    if (photo_) photo_->forget(tkwin);
}
