// FitsImage: a FITS image's pixels and header through CFITSIO.
#include "quon/FitsImage.h"

#include <fitsio.h>

#include <cmath>
#include <limits>

#include "platform/ErrorRecord.h"
#include "platform/Limits.h"

namespace {

// An open FITS file, closed when it goes.
struct FitsFile {
    fitsfile* fptr = nullptr;
    ~FitsFile() {
        // The destructor runs on each return path of read(), so an early return needs no close of
        // its own; a failure to close is dropped here.
        int status = 0;
        if (fptr) fits_close_file(fptr, &status);
    }
};

// Reports "can't read FITS file <name>: <what>"; returns 1.
int fitsError(const char* name, const std::string& what) {
    return fmt_error("can't read FITS file %s: %s", name, what.c_str());
}

// Reports CFITSIO's reason for status; returns 1.
int cfitsioError(const char* name, int status) {
    char text[FLEN_STATUS] = "";
    fits_get_errstatus(status, text);
    // Empties CFITSIO's message stack, which outlives this file, so that old messages don't turn
    // up with a later error.
    fits_clear_errmsg();
    return fitsError(name, text);
}

// The axes of the current HDU when it is an image with pixels; 0 axes
// otherwise. 0, or CFITSIO's status.
int imageAxes(fitsfile* fptr, int& naxis, long axes[3]) {
    // For a table HDU this returns with naxis 0 and axes untouched, so callers must look at naxis
    // before axes.
    int status = 0, type = 0;
    naxis = 0;
    if (fits_get_hdu_type(fptr, &type, &status) || type != IMAGE_HDU) return status;
    long all[9] = {0};
    fits_get_img_param(fptr, 9, nullptr, &naxis, all, &status);
    // Axes the image doesn't have stay 0 from the initialiser: a 100 x 50 image gives 100, 50, 0.
    for (int i = 0; i < 3; i++) axes[i] = all[i];
    return status;
}

// Moves to the primary array, or when it has no axes to the first image
// extension with axes; 0, or 1 after reporting.
int moveToImage(const char* name, fitsfile* fptr, int& naxis, long axes[3]) {
    int status = imageAxes(fptr, naxis, axes), hdus = 0;
    if (status) return cfitsioError(name, status);
    if (naxis > 0) return 0;
    if (fits_get_num_hdus(fptr, &hdus, &status)) return cfitsioError(name, status);
    // CFITSIO counts HDUs from 1, and the primary array was looked at above, so the search starts
    // at 2.
    for (int hdu = 2; hdu <= hdus; hdu++) {
        if (fits_movabs_hdu(fptr, hdu, nullptr, &status)) return cfitsioError(name, status);
        if ((status = imageAxes(fptr, naxis, axes))) return cfitsioError(name, status);
        if (naxis > 0) return 0;
    }
    return fitsError(name, "no image in the file");
}

}  // namespace

std::unique_ptr<FitsImage> FitsImage::read(const char* name) {
    FitsFile file;
    int status = 0;
    // The diskfile variant takes the name literally, so brackets in a file name are not parsed as
    // an extension or filter.
    if (fits_open_diskfile(&file.fptr, name, READONLY, &status)) {
        if (status == FILE_NOT_OPENED)
            sys_error("can't read FITS file ", name);
        else
            fitsError(name, "not a FITS file");
        fits_clear_errmsg();
        return nullptr;
    }
    int naxis = 0;
    long axes[3] = {0, 0, 0};
    // This leaves the chosen HDU current; the pixel and header reads below both work on it.
    if (moveToImage(name, file.fptr, naxis, axes)) return nullptr;
    if (naxis < 2) {
        fitsError(name, "the image has 1 axis; 2 are needed");
        return nullptr;
    }
    // Must come before the casts to int below, which would otherwise cut off a large axis.
    if (axes[0] <= 0 || axes[1] <= 0 || axes[0] > INT32_MAX || axes[1] > INT32_MAX) {
        fitsError(name, "the image has no pixels (" + std::to_string(axes[0]) + " x " +
                            std::to_string(axes[1]) + ")");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<FitsImage> image(new FitsImage);
    image->width_ = (int)axes[0];
    image->height_ = (int)axes[1];
    size_t count = (size_t)axes[0] * (size_t)axes[1], limit = 0;
    sizeLimit(SizeLimit::File, limit);
    // Dividing the byte limit avoids an overflow that multiplying count could cause. With a limit
    // of 4000 bytes, 1000 pixels pass and 1001 don't.
    if (count > limit / sizeof(float)) {
        fitsError(name, "the image is " + beyondSizeLimit(SizeLimit::File, limit));
        return nullptr;
    }
    if (naxis > 2)
        image->note_ =
            std::string(name) + " has " + std::to_string(naxis) + " axes: the first plane is shown";
    image->pixels_.resize(count);
    // Coordinates count from 1, and width * height values from here cover just the first plane.
    long first[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // CFITSIO stores this value for undefined pixels, so NaN is the one mark of a blank.
    float blank = std::numeric_limits<float>::quiet_NaN();
    int anyBlank = 0;
    if (fits_read_pix(file.fptr, TFLOAT, first, (LONGLONG)count, &blank, image->pixels_.data(),
                      &anyBlank, &status)) {
        // CFITSIO reads past the end of a short file.
        if (status == END_OF_FILE || status == READ_ERROR)
            fitsError(name, "the data unit is truncated");
        else
            cfitsioError(name, status);
        fits_clear_errmsg();
        return nullptr;
    }
    bool allBlank = true;
    for (float v : image->pixels_)
        if (!std::isnan(v)) {
            allBlank = false;
            break;
        }
    if (allBlank) {
        fitsError(name, "every pixel is blank");
        return nullptr;
    }
    char* header = nullptr;
    if (fits_hdr2str(file.fptr, 0, nullptr, 0, &header, &image->cards_, &status)) {
        cfitsioError(name, status);
        return nullptr;
    }
    // CFITSIO allocated the text, so it is copied and then released with CFITSIO's own function.
    image->header_ = header;
    fits_free_memory(header, &status);
    return image;
}
