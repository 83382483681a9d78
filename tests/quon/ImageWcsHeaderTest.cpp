// World coordinates from FITS headers: WCSLIB's projections, matrix forms,
// SIP and axis orders against the textbook formulas, the DSS plate
// solution, and the headers whose system is refused.
#include <cmath>

#include "FitsFiles.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"
#include "quon/FitsImage.h"
#include "quon/ImageWcs.h"

namespace {

using Real = long double;
// Degrees are multiplied by this to get radians and radians divided by it to get degrees. The
// expected values are computed in Real and rounded to double only at the end, to keep their own
// rounding small beside the 1e-9 degree tolerance.
const Real degree = 3.14159265358979323846264338327950288L / 180;

// The sky position (degrees) of standard coordinates (xi, eta; degrees)
// about (ra0, dec0): the point of the unit sphere at the centre plus xi
// east and eta north, pushed out to the sphere (gnomonic) or dropped onto
// it (orthographic).
void fromPlane(Real ra0, Real dec0, Real xi, Real eta, bool orthographic, double& ra, double& dec) {
    Real a = ra0 * degree, d = dec0 * degree, x = xi * degree, y = eta * degree;
    // centre, east and north are perpendicular unit vectors at (ra0, dec0), so xi and eta can be
    // added along them without affecting each other.
    Real centre[3] = {cosl(d) * cosl(a), cosl(d) * sinl(a), sinl(d)};
    Real east[3] = {-sinl(a), cosl(a), 0};
    Real north[3] = {-sinl(d) * cosl(a), -sinl(d) * sinl(a), cosl(d)};
    // For the orthographic case this depth makes p exactly a unit vector. For the gnomonic case p
    // stays on the tangent plane with length sqrt(1 + x² + y²), which needs no scaling because
    // both angles below come from ratios of its components.
    Real depth = orthographic ? sqrtl(1 - x * x - y * y) : 1;
    Real p[3];
    for (int i = 0; i < 3; i++) p[i] = depth * centre[i] + x * east[i] + y * north[i];
    Real r = atan2l(p[1], p[0]) / degree;
    // atan2l gives -180 to 180, while right ascension is wanted from 0 to 360: -10 becomes 350.
    ra = (double)(r < 0 ? r + 360 : r);
    // Taking the angle from the ratio rather than asinl(p[2]) keeps this right for the gnomonic p,
    // which is longer than 1.
    dec = (double)(atan2l(p[2], hypotl(p[0], p[1])) / degree);
}

// A header system and what it should give: a projection about (83.8,
// -5.4) with the reference at (50, 40), and the standard coordinates of a
// pixel (u, v: offsets from it).
struct HeaderCase {
    const char* what;
    FitsCards cards;
    bool orthographic;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*plane)(Real u, Real v, Real& xi, Real& eta);
};

// The first list is taken by value, so appending to it leaves the shared centre as it was.
FitsCards withCards(FitsCards cards, const FitsCards& more) {
    cards.insert(cards.end(), more.begin(), more.end());
    return cards;
}

// The test repeats these numbers as literals when it works out offsets and expected positions, so
// change them in both places. This must also stay above headerCases, which copies it during
// initialisation, and that runs in order of definition.
const FitsCards centre = {numberCard("CRVAL1", 83.8), numberCard("CRVAL2", -5.4),
                          numberCard("CRPIX1", 50), numberCard("CRPIX2", 40)};

const HeaderCase headerCases[] = {
    {"TAN, CDELT",
     withCards(centre, {textCard("CTYPE1", "RA---TAN"), textCard("CTYPE2", "DEC--TAN"),
                        numberCard("CDELT1", -0.01), numberCard("CDELT2", 0.01)}),
     false,
     [](Real u, Real v, Real& xi, Real& eta) {
         xi = -0.01L * u;
         eta = 0.01L * v;
     }},
    {"SIN, CD matrix",
     withCards(centre, {textCard("CTYPE1", "RA---SIN"), textCard("CTYPE2", "DEC--SIN"),
                        numberCard("CD1_1", -0.01), numberCard("CD1_2", 0.002),
                        numberCard("CD2_1", 0.001), numberCard("CD2_2", 0.012)}),
     true,
     [](Real u, Real v, Real& xi, Real& eta) {
         // The CD matrix holds rotation and scale together, so it turns pixel offsets straight
         // into degrees.
         xi = -0.01L * u + 0.002L * v;
         eta = 0.001L * u + 0.012L * v;
     }},
    {"TAN, PC and CDELT",
     withCards(centre,
               {textCard("CTYPE1", "RA---TAN"), textCard("CTYPE2", "DEC--TAN"),
                numberCard("CDELT1", -0.02), numberCard("CDELT2", 0.01), numberCard("PC1_1", 0.8),
                numberCard("PC1_2", -0.6), numberCard("PC2_1", 0.6), numberCard("PC2_2", 0.8)}),
     false,
     [](Real u, Real v, Real& xi, Real& eta) {
         // PC is applied first and CDELT then scales each resulting row. For u = 10, v = 0, xi is
         // -0.02 * 8 = -0.16 and eta is 0.01 * 6 = 0.06.
         xi = -0.02L * (0.8L * u - 0.6L * v);
         eta = 0.01L * (0.6L * u + 0.8L * v);
     }},
    {"TAN-SIP",
     withCards(centre,
               {textCard("CTYPE1", "RA---TAN-SIP"), textCard("CTYPE2", "DEC--TAN-SIP"),
                numberCard("CD1_1", -0.01), numberCard("CD1_2", 0), numberCard("CD2_1", 0),
                numberCard("CD2_2", 0.01), numberCard("A_ORDER", 2), numberCard("A_2_0", 1e-4),
                numberCard("B_ORDER", 2), numberCard("B_1_1", -2e-4)}),
     false,
     [](Real u, Real v, Real& xi, Real& eta) {
         // The SIP terms correct the pixel offsets before the matrix is applied. At pixel (100,
         // 80), u = 50 and v = 40 become 50.25 and 39.6, so xi = -0.5025 and eta = 0.396.
         xi = -0.01L * (u + 1e-4L * u * u);
         eta = 0.01L * (v - 2e-4L * u * v);
     }},
    {"declination first",
     {numberCard("CRVAL2", 83.8), numberCard("CRVAL1", -5.4), numberCard("CRPIX1", 50),
      numberCard("CRPIX2", 40), textCard("CTYPE1", "DEC--TAN"), textCard("CTYPE2", "RA---TAN"),
      numberCard("CDELT1", 0.01), numberCard("CDELT2", -0.01)},
     false,
     [](Real u, Real v, Real& xi, Real& eta) {
         // Here v, along the second image axis, drives right ascension and u drives declination.
         // The test still expects pixelToWorld to give right ascension first.
         xi = -0.01L * v;
         eta = 0.01L * u;
     }},
};

// The system of the header of a 100 x 80 image with the cards (axes: its
// NAXISn); refused as fromHeader tells.
std::unique_ptr<ImageWcs> headerSystem(const FitsCards& cards, bool& refused,
                                       std::vector<long> axes = {100, 80}) {
    ScratchDir dir("fits_wcs");
    std::string path = dir.file("wcs.fits");
    size_t n = 1;
    for (long a : axes) n *= a;
    writeFitsImage(path, 8, axes, std::vector<double>(n, 1.0), cards);
    std::unique_ptr<FitsImage> image = FitsImage::read(path.c_str());
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. It
    // also keeps a file that failed to read from passing as a refused system, as both return null.
    EXPECT_NE(image, nullptr) << last_error();
    if (!image) return nullptr;
    // image is destroyed on return, so the system handed back has to work without it.
    return ImageWcs::fromHeader(image->header(), image->cards(), refused);
}

TEST(ImageWcsHeader, ConvertsAsTheFormulasOfItsProjection) {
    // The reference pixel, two opposite corners, a fractional position and one outside the image.
    const double pixels[][2] = {{50, 40}, {1, 1}, {100, 80}, {17.25, 71.5}, {-30, 120}};
    for (const HeaderCase& c : headerCases) {
        SCOPED_TRACE(c.what);
        clear_error();
        // Starts at the wrong answer, so the check below passes only if fromHeader sets it.
        bool refused = true;
        std::unique_ptr<ImageWcs> wcs = headerSystem(c.cards, refused);
        ASSERT_NE(wcs, nullptr) << last_error();
        EXPECT_FALSE(refused);
        for (const auto& p : pixels) {
            Real xi, eta;
            c.plane(p[0] - 50, p[1] - 40, xi, eta);
            double ra, dec;
            fromPlane(83.8, -5.4, xi, eta, c.orthographic, ra, dec);
            // Both conversions overwrite their arguments, so worldToPixel below starts from the
            // position just computed and must lead back to p.
            double x = p[0], y = p[1];
            ASSERT_EQ(wcs->pixelToWorld(x, y), 0);
            EXPECT_NEAR(x, ra, 1e-9) << p[0] << " " << p[1];
            EXPECT_NEAR(y, dec, 1e-9) << p[0] << " " << p[1];
            ASSERT_EQ(wcs->worldToPixel(x, y), 0);
            EXPECT_NEAR(x, p[0], 1e-6);
            EXPECT_NEAR(y, p[1], 1e-6);
        }
    }
}

TEST(ImageWcsHeader, TakesTheFirstTwoAxesOfACube) {
    bool refused = true;
    // Relies on the first entry of headerCases being the plain TAN system with CDELT.
    std::unique_ptr<ImageWcs> wcs = headerSystem(
        withCards(headerCases[0].cards, {textCard("CTYPE3", "FREQ"), numberCard("CRVAL3", 1e9),
                                         numberCard("CDELT3", 1e6), numberCard("CRPIX3", 1)}),
        refused, {100, 80, 2});
    ASSERT_NE(wcs, nullptr) << last_error();
    double x = 50, y = 40;
    ASSERT_EQ(wcs->pixelToWorld(x, y), 0);
    EXPECT_NEAR(x, 83.8, 1e-12);
    EXPECT_NEAR(y, -5.4, 1e-12);
    // CDELT1 is -0.01, but the pixel size is expected without its sign.
    EXPECT_NEAR(wcs->degreesPerPixelX(), 0.01, 1e-15);
}

TEST(ImageWcsHeader, NoSystemOrARefusedOne) {
    struct Case {
        const char* what;
        FitsCards cards;
        bool refused;
        const char* message;  // the start of it
    };
    // The singular matrix has determinant 1 * 4 - 2 * 2 = 0. The plate case gives PPO3 but not
    // PPO6.
    const Case cases[] = {
        {"no keywords", {}, false, ""},
        {"unknown projection",
         withCards(centre, {textCard("CTYPE1", "RA---XYZ"), textCard("CTYPE2", "DEC--XYZ"),
                            numberCard("CDELT1", -0.01), numberCard("CDELT2", 0.01)}),
         true, "FITS header WCS refused by WCSLIB: "},
        {"singular CD matrix",
         withCards(centre, {textCard("CTYPE1", "RA---TAN"), textCard("CTYPE2", "DEC--TAN"),
                            numberCard("CD1_1", 1), numberCard("CD1_2", 2), numberCard("CD2_1", 2),
                            numberCard("CD2_2", 4)}),
         true, "FITS header WCS"},
        {"linear axes only",
         withCards(centre, {textCard("CTYPE1", "LINEAR"), textCard("CTYPE2", "LINEAR")}), true,
         "FITS header WCS has no celestial axes on the first two image axes"},
        {"plate without PPO6",
         {numberCard("PLTRAH", 5), numberCard("PLTRAM", 30), numberCard("PLTRAS", 0),
          numberCard("PLTDECD", 5), numberCard("PLTDECM", 0), numberCard("PLTDECS", 0),
          numberCard("XPIXELSZ", 25), numberCard("YPIXELSZ", 25), numberCard("PPO3", 1000)},
         true,
         "DSS plate solution lacks the keyword PPO6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_error();
        bool refused = !c.refused;
        // Null is expected with and without a refusal, so only the flag tells a header that has no
        // system from one that was turned down.
        EXPECT_EQ(headerSystem(c.cards, refused), nullptr);
        EXPECT_EQ(refused, c.refused);
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(std::string(last_error()).rfind(c.message, 0), 0u) << last_error();
    }
}

}  // namespace
