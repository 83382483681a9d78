// ImageWcs: an image's world coordinate system through WCSLIB.
#include "quon/ImageWcs.h"

#include <wcslib/fitshdr.h>
#include <wcslib/wcs.h>
#include <wcslib/wcserr.h>
#include <wcslib/wcsfix.h>
#include <wcslib/wcshdr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/ErrorRecord.h"
#include "quon/DssPlate.h"
#include "tclplatform/TclNumber.h"

struct ImageWcs::Prm {
    wcsprm wcs;
    Prm() {
        wcs.flag = -1;
        wcsini(1, 2, &wcs);
    }
    ~Prm() { wcsfree(&wcs); }
    // WCSLIB's reason for a refusal with status.
    const char* reason(int status) const { return wcs.err ? wcs.err->msg : wcs_errmsg[status]; }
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

ImageWcs::ImageWcs(std::unique_ptr<DssPlate> plate) : plate_(std::move(plate)) {}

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
        error("-wcs refused by WCSLIB: ", prm->reason(status));
        return nullptr;
    }
    std::unique_ptr<ImageWcs> wcs(new ImageWcs(std::move(prm)));
    if (wcs->setPixelSizes(std::string("-wcs gives a singular scale matrix: ") + list))
        return nullptr;
    return wcs;
}

// The parsed cards of a header, freed when they go.
struct ImageWcs::HeaderKeys {
    fitskey* keys = nullptr;
    int count = 0;
    ~HeaderKeys() { free(keys); }  // WCSLIB allocates with malloc
    // The card called name, or null.
    const fitskey* find(const char* name) const {
        for (int i = 0; i < count; i++)
            if (strcmp(keys[i].keyword, name) == 0) return &keys[i];
        return nullptr;
    }
    // Sets value to the number of card name; false (value unchanged) when
    // there is no such card or its value is not a number.
    bool number(const char* name, double& value) const {
        const fitskey* k = find(name);
        if (!k || (k->type != 2 && k->type != 5)) return false;
        value = k->type == 2 ? k->keyvalue.i : k->keyvalue.f;
        return true;
    }
    // The text of card name, or null when there is none or it is no text.
    const char* text(const char* name) const {
        const fitskey* k = find(name);
        return k && k->type % 10 == 8 ? k->keyvalue.s : nullptr;
    }
};

namespace {

// Reads the DSS plate constants of a header with PLTRAH; 0, or 1 after
// reporting a keyword that is missing.
int readPlate(const ImageWcs::HeaderKeys& keys, DssPlate::Constants& c) {
    double h = 0, m = 0, s = 0, d = 0, dm = 0, ds = 0;
    const std::pair<const char*, double*> needed[] = {{"PLTRAH", &h},
                                                      {"PLTRAM", &m},
                                                      {"PLTRAS", &s},
                                                      {"PLTDECD", &d},
                                                      {"PLTDECM", &dm},
                                                      {"PLTDECS", &ds},
                                                      {"XPIXELSZ", &c.xPixelSize},
                                                      {"YPIXELSZ", &c.yPixelSize},
                                                      {"PPO3", &c.ppo3},
                                                      {"PPO6", &c.ppo6}};
    for (const auto& [name, value] : needed)
        if (!keys.number(name, *value)) return error("DSS plate solution lacks the keyword ", name);
    const char* sign = keys.text("PLTDECSN");
    c.centreRa = (h + m / 60.0 + s / 3600.0) * 15.0;
    c.centreDec = (sign && *sign == '-' ? -1.0 : 1.0) * (d + dm / 60.0 + ds / 3600.0);
    keys.number("CNPIX1", c.cnpix1);
    keys.number("CNPIX2", c.cnpix2);
    for (int i = 0; i < 13; i++) {
        keys.number(("AMDX" + std::to_string(i + 1)).c_str(), c.amdx[i]);
        keys.number(("AMDY" + std::to_string(i + 1)).c_str(), c.amdy[i]);
    }
    return 0;
}

// The wcsprm structs wcspih made, freed when they go.
struct HeaderSystems {
    wcsprm* wcs = nullptr;
    int count = 0;
    ~HeaderSystems() { wcsvfree(&count, &wcs); }
};

}  // namespace

/*
 * fromHeader --
 *   A header with CTYPE1 or CTYPE2 goes to WCSLIB; one with PLTRAH and
 *   neither is a DSS plate; others have no system.
 */
std::unique_ptr<ImageWcs> ImageWcs::fromHeader(const std::string& header, int cards,
                                               bool& refused) {
    // WCSLIB's parsers write to the text.
    std::vector<char> text(header.begin(), header.end());
    text.push_back('\0');
    HeaderKeys keys;
    int rejected = 0;
    refused = true;
    if (fitshdr(text.data(), cards, 0, nullptr, &rejected, &keys.keys)) {
        error("can't parse the FITS header");
        return nullptr;
    }
    keys.count = cards;
    bool wcsKeys = keys.find("CTYPE1") || keys.find("CTYPE2");
    bool plateKeys = !wcsKeys && keys.find("PLTRAH");
    std::unique_ptr<ImageWcs> wcs = wcsKeys     ? fromWcslib(text, cards)
                                    : plateKeys ? fromPlate(keys)
                                                : nullptr;
    refused = !wcs && (wcsKeys || plateKeys);
    return wcs;
}

std::unique_ptr<ImageWcs> ImageWcs::fromPlate(const HeaderKeys& keys) {
    DssPlate::Constants constants;
    if (readPlate(keys, constants)) return nullptr;
    std::unique_ptr<ImageWcs> wcs(new ImageWcs(std::make_unique<DssPlate>(constants)));
    if (!wcs->plate_->isUsable()) {
        error("DSS plate solution refused: a pixel size not above 0 or a singular plate model");
        return nullptr;
    }
    // A pixel's size at the plate centre, from the model.
    double x = constants.centreRa, y = constants.centreDec;
    if (wcs->worldToPixel(x, y) || wcs->measurePixelSizes(x, y)) {
        error("DSS plate solution refused: its centre does not convert");
        return nullptr;
    }
    return wcs;
}

/*
 * fromWcslib --
 *   The primary system (alternate ' ') of the first two axes, with the
 *   non-standard forms WCSLIB mends mended.
 */
std::unique_ptr<ImageWcs> ImageWcs::fromWcslib(std::vector<char>& text, int cards) {
    HeaderSystems all;
    int rejected = 0;
    wcserr_enable(1);
    int status = wcspih(text.data(), cards, WCSHDR_all, 0, &rejected, &all.count, &all.wcs);
    if (status || all.count == 0) {
        error("FITS header WCS refused by WCSLIB: ",
              status ? wcs_errmsg[status] : "no system in the header");
        return nullptr;
    }
    int primary = 0;
    while (primary < all.count - 1 && all.wcs[primary].alt[0] != ' ') primary++;
    std::unique_ptr<Prm> prm(new Prm);
    wcsfree(&prm->wcs);
    int nsub = 2, axes[2] = {1, 2};
    if ((status = wcssub(1, &all.wcs[primary], &nsub, axes, &prm->wcs))) {
        error("FITS header WCS refused by WCSLIB: ", wcs_errmsg[status]);
        return nullptr;
    }
    // WCSLIB's fixes of non-standard headers one by one, each error they
    // leave cleared (wcsfix and wcsfixi lose some of their messages).
    using Fix = int (*)(wcsprm*);
    const Fix units = [](wcsprm* w) { return unitfix(0, w); };
    for (Fix fix : {Fix(cdfix), Fix(datfix), units, Fix(spcfix), Fix(celfix)}) {
        fix(&prm->wcs);
        wcserr_clear(&prm->wcs.err);
    }
    if ((status = wcsset(&prm->wcs))) {
        error("FITS header WCS refused by WCSLIB: ", prm->reason(status));
        return nullptr;
    }
    if (prm->wcs.lng < 0 || prm->wcs.lat < 0) {
        error("FITS header WCS has no celestial axes on the first two image axes");
        return nullptr;
    }
    std::unique_ptr<ImageWcs> wcs(new ImageWcs(std::move(prm)));
    if (wcs->setPixelSizes("FITS header WCS gives a singular scale matrix")) return nullptr;
    return wcs;
}

int ImageWcs::pixelToWorld(double& x, double& y) const {
    if (plate_) return plate_->pixelToWorld(x, y);
    const wcsprm& w = prm_->wcs;
    double pixel[2] = {x, y}, image[2], phi, theta, world[2];
    int stat = 0;
    if (!std::isfinite(x) || !std::isfinite(y) ||
        wcsp2s(&prm_->wcs, 1, 2, pixel, image, &phi, &theta, world, &stat) != 0)
        return 1;
    x = std::fmod(world[w.lng], 360.0);
    if (x < 0) x += 360.0;
    y = world[w.lat];
    return 0;
}

int ImageWcs::worldToPixel(double& ra, double& dec) const {
    if (plate_) return plate_->worldToPixel(ra, dec);
    const wcsprm& w = prm_->wcs;
    double world[2], phi, theta, image[2], pixel[2];
    world[w.lng] = ra;
    world[w.lat] = dec;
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

// A pixel's size along axis j is the length of column j; WCSLIB takes a
// singular matrix and converts to nonsense.
int ImageWcs::setPixelSizes(const std::string& refusal) {
    double a = linear(0, 0) * linear(1, 1), b = linear(0, 1) * linear(1, 0);
    if (!(std::fabs(a - b) > 1e-12 * (std::fabs(a) + std::fabs(b)))) return error(refusal.c_str());
    perPixelX_ = std::hypot(linear(0, 0), linear(1, 0));
    perPixelY_ = std::hypot(linear(0, 1), linear(1, 1));
    return 0;
}

namespace {

// The angle in degrees between two sky positions (degrees).
double separation(double ra1, double dec1, double ra2, double dec2) {
    const double r = M_PI / 180.0;
    double s = std::sin((dec2 - dec1) * r / 2), t = std::sin((ra2 - ra1) * r / 2);
    return 2 * std::asin(std::sqrt(s * s + std::cos(dec1 * r) * std::cos(dec2 * r) * t * t)) / r;
}

}  // namespace

// The pixel sizes as the sky distances across pixel (x, y) along x and y.
int ImageWcs::measurePixelSizes(double x, double y) {
    double ends[4][2] = {{x - 0.5, y}, {x + 0.5, y}, {x, y - 0.5}, {x, y + 0.5}};
    for (auto& e : ends)
        if (pixelToWorld(e[0], e[1])) return 1;
    perPixelX_ = separation(ends[0][0], ends[0][1], ends[1][0], ends[1][1]);
    perPixelY_ = separation(ends[2][0], ends[2][1], ends[3][0], ends[3][1]);
    return perPixelX_ > 0 && perPixelY_ > 0 ? 0 : 1;
}
