// ImageWcs: an image's world coordinate system through WCSLIB.
#include "quon/ImageWcs.h"

#include <wcslib/wcs.h>
#include <wcslib/wcserr.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/ErrorRecord.h"
#include "tclplatform/TclNumber.h"

struct ImageWcs::Prm {
    wcsprm wcs;
    Prm() {
        wcs.flag = -1;
        wcsini(1, 2, &wcs);
    }
    ~Prm() { wcsfree(&wcs); }
};

namespace {

// What a keyword's value must be, beyond a number or a text.
enum class Check { none, nonZero, latitude, raAxis, decAxis };

// The keywords, their kind and where WCSLIB takes them.
struct Keyword {
    const char* name;
    bool isNumber;
    Check check;
    void (*set)(wcsprm& wcs, double number, const char* text);
};

const Keyword keywords[] = {
    {"CRVAL1", true, Check::none, [](wcsprm& w, double v, const char*) { w.crval[0] = v; }},
    {"CRVAL2", true, Check::latitude, [](wcsprm& w, double v, const char*) { w.crval[1] = v; }},
    {"CRPIX1", true, Check::none, [](wcsprm& w, double v, const char*) { w.crpix[0] = v; }},
    {"CRPIX2", true, Check::none, [](wcsprm& w, double v, const char*) { w.crpix[1] = v; }},
    {"CDELT1", true, Check::nonZero, [](wcsprm& w, double v, const char*) { w.cdelt[0] = v; }},
    {"CDELT2", true, Check::nonZero, [](wcsprm& w, double v, const char*) { w.cdelt[1] = v; }},
    {"CROTA2", true, Check::none,
     [](wcsprm& w, double v, const char*) {
         w.crota[1] = v;
         w.altlin |= 4;
     }},
    {"CD1_1", true, Check::none, [](wcsprm& w, double v, const char*) { w.cd[0] = v; }},
    {"CD1_2", true, Check::none, [](wcsprm& w, double v, const char*) { w.cd[1] = v; }},
    {"CD2_1", true, Check::none, [](wcsprm& w, double v, const char*) { w.cd[2] = v; }},
    {"CD2_2", true, Check::none, [](wcsprm& w, double v, const char*) { w.cd[3] = v; }},
    {"CTYPE1", false, Check::raAxis,
     [](wcsprm& w, double, const char* t) { strcpy(w.ctype[0], t); }},
    {"CTYPE2", false, Check::decAxis,
     [](wcsprm& w, double, const char* t) { strcpy(w.ctype[1], t); }},
    {"EQUINOX", true, Check::none, [](wcsprm& w, double v, const char*) { w.equinox = v; }},
    {"RADESYS", false, Check::none, [](wcsprm& w, double, const char* t) { strcpy(w.radesys, t); }},
    {"LONPOLE", true, Check::none, [](wcsprm& w, double v, const char*) { w.lonpole = v; }},
    {"LATPOLE", true, Check::latitude, [](wcsprm& w, double v, const char*) { w.latpole = v; }},
};

const Keyword* findKeyword(const char* name) {
    for (const Keyword& k : keywords)
        if (strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

// FITS keeps a text value within one 80-character card.
const size_t maxTextLength = 68;

bool textAccepted(Check check, const char* text) {
    switch (check) {
        case Check::raAxis:
            return strncmp(text, "RA--", 4) == 0;
        case Check::decAxis:
            return strncmp(text, "DEC-", 4) == 0;
        default:
            return true;
    }
}

bool numberAccepted(Check check, double value) {
    if (!std::isfinite(value)) return false;
    switch (check) {
        case Check::nonZero:
            return value != 0.0;
        case Check::latitude:
            return std::fabs(value) <= 90.0;
        default:
            return true;
    }
}

// Reads the value of keyword k into wcs; 0, or 1 after reporting it.
int setKeyword(Tcl_Interp* interp, wcsprm& wcs, const Keyword& k, const char* value) {
    std::string message = std::string("bad -wcs value for ") + k.name + ": ";
    double number = 0.0;
    if (k.isNumber) {
        if (readTclDouble(interp, value, message.c_str(), number)) return 1;
        if (!numberAccepted(k.check, number)) return error(message.c_str(), value);
    } else if (strlen(value) > maxTextLength || !textAccepted(k.check, value)) {
        return error(message.c_str(), value);
    }
    k.set(wcs, number, value);
    return 0;
}

using Given = std::map<std::string, const char*>;

// True when the keywords given (by name) hold an element of the CD matrix.
bool givesCd(const Given& given) {
    for (const char* name : {"CD1_1", "CD1_2", "CD2_1", "CD2_2"})
        if (given.count(name)) return true;
    return false;
}

// Checks that the keywords given fix a system; 0, or 1 after reporting
// what is missing or clashes.
int checkComplete(const Given& given) {
    for (const char* needed : {"CRVAL1", "CRVAL2", "CRPIX1", "CRPIX2"})
        if (!given.count(needed)) return error("-wcs lacks the keyword ", needed);
    bool cd = givesCd(given);
    bool cdelt = given.count("CDELT1") || given.count("CDELT2");
    if (cd && (cdelt || given.count("CROTA2")))
        return error("-wcs gives the scale twice: CD matrix and CDELT1/2 or CROTA2");
    if (cd) return 0;
    for (const char* needed : {"CDELT1", "CDELT2"})
        if (!given.count(needed)) return error("-wcs lacks the keyword ", needed);
    return 0;
}

}  // namespace

ImageWcs::ImageWcs(std::unique_ptr<Prm> prm) : prm_(std::move(prm)) {}

ImageWcs::~ImageWcs() = default;

std::unique_ptr<ImageWcs> ImageWcs::fromKeywords(Tcl_Interp* interp, const char* list) {
    int n = 0;
    const char** words = nullptr;
    if (Tcl_SplitList(interp, list, &n, &words) != TCL_OK) {
        errorWithTclReason(interp, "bad -wcs list: ");
        return nullptr;
    }
    std::unique_ptr<const char*, void (*)(const char**)> owned(
        words, [](const char** p) { Tcl_Free(reinterpret_cast<char*>(p)); });
    if (n % 2 != 0) {
        error("-wcs needs keywords and values in pairs: ", list);
        return nullptr;
    }
    wcserr_enable(1);
    std::unique_ptr<Prm> prm(new Prm);
    strcpy(prm->wcs.ctype[0], "RA---TAN");
    strcpy(prm->wcs.ctype[1], "DEC--TAN");
    Given given;
    for (int i = 0; i < n; i += 2) {
        const Keyword* k = findKeyword(words[i]);
        if (!k) {
            error("unknown -wcs keyword: ", words[i]);
            return nullptr;
        }
        if (!given.emplace(words[i], words[i + 1]).second) {
            error("-wcs gives a keyword twice: ", words[i]);
            return nullptr;
        }
        if (setKeyword(interp, prm->wcs, *k, words[i + 1])) return nullptr;
    }
    if (checkComplete(given)) return nullptr;
    if (givesCd(given)) prm->wcs.altlin |= 2;
    if (int status = wcsset(&prm->wcs)) {
        const char* reason = prm->wcs.err ? prm->wcs.err->msg : wcs_errmsg[status];
        error("-wcs refused by WCSLIB: ", reason);
        return nullptr;
    }
    std::unique_ptr<ImageWcs> wcs(new ImageWcs(std::move(prm)));
    // WCSLIB takes a singular matrix and converts to nonsense.
    double a = wcs->linear(0, 0) * wcs->linear(1, 1), b = wcs->linear(0, 1) * wcs->linear(1, 0);
    if (!(std::fabs(a - b) > 1e-12 * (std::fabs(a) + std::fabs(b)))) {
        error("-wcs gives a singular scale matrix: ", list);
        return nullptr;
    }
    return wcs;
}

int ImageWcs::pixelToWorld(double& x, double& y) const {
    double pixel[2] = {x, y}, image[2], phi, theta, world[2];
    int stat = 0;
    if (!std::isfinite(x) || !std::isfinite(y) ||
        wcsp2s(&prm_->wcs, 1, 2, pixel, image, &phi, &theta, world, &stat) != 0)
        return 1;
    x = std::fmod(world[0], 360.0);
    if (x < 0) x += 360.0;
    y = world[1];
    return 0;
}

int ImageWcs::worldToPixel(double& ra, double& dec) const {
    double world[2] = {ra, dec}, phi, theta, image[2], pixel[2];
    int stat = 0;
    if (!std::isfinite(ra) || !std::isfinite(dec) || std::fabs(dec) > 90.0 ||
        wcss2p(&prm_->wcs, 1, 2, world, &phi, &theta, image, pixel, &stat) != 0)
        return 1;
    ra = pixel[0];
    dec = pixel[1];
    return 0;
}

// The linear part of the system maps pixel offsets to degrees: element
// (i, j) is CDELTi * PCi_j (WCSLIB keeps a CD matrix or CROTA2 that way).
double ImageWcs::linear(int i, int j) const {
    const wcsprm& w = prm_->wcs;
    return w.cdelt[i] * w.pc[2 * i + j];
}

// A pixel's size along axis j is the length of column j.
double ImageWcs::degreesPerPixelX() const { return std::hypot(linear(0, 0), linear(1, 0)); }

double ImageWcs::degreesPerPixelY() const { return std::hypot(linear(0, 1), linear(1, 1)); }
