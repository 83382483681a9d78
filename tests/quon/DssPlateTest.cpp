// The DSS plate solution both ways against the plate model worked out here
// in long double (its polynomials written out as monomials, the sky
// position from the unit sphere), and from a FITS header.
#include <cmath>

#include "FitsFiles.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"
#include "quon/DssPlate.h"
#include "quon/FitsImage.h"
#include "quon/ImageWcs.h"

namespace {

using Real = long double;
const Real degree = 3.14159265358979323846264338327950288L / 180;

// The plate of FitsFiles.h, its cutout 6000, 7000 plate pixels from the
// corner.
DssPlate::Constants plateConstants() {
    DssPlate::Constants c;
    c.centreRa = (5 + 33 / 60.0 + 35.2 / 3600.0) * 15;
    c.centreDec = -(5 + 24 / 60.0 + 10 / 3600.0);
    c.xPixelSize = c.yPixelSize = 25.28445;
    c.ppo3 = c.ppo6 = 177500;
    c.cnpix1 = 6000;
    c.cnpix2 = 7000;
    for (int i = 0; i < 13; i++) {
        c.amdx[i] = dssAmdx[i];
        c.amdy[i] = dssAmdy[i];
    }
    return c;
}

// A monomial c[k] u^i v^j of the model (u: the leading axis).
struct Term {
    int k, i, j;
    Real factor;
};
const Term terms[] = {
    {0, 1, 0, 1},  {1, 0, 1, 1},  {2, 0, 0, 1},  {3, 2, 0, 1},  {4, 1, 1, 1},  {5, 0, 2, 1},
    {6, 2, 0, 1},  {6, 0, 2, 1},  {7, 3, 0, 1},  {8, 2, 1, 1},  {9, 1, 2, 1},  {10, 0, 3, 1},
    {11, 3, 0, 1}, {11, 1, 2, 1}, {12, 5, 0, 1}, {12, 3, 2, 2}, {12, 1, 4, 1},
};

Real model(const double* c, Real u, Real v) {
    Real sum = 0;
    for (const Term& t : terms) sum += t.factor * c[t.k] * powl(u, t.i) * powl(v, t.j);
    return sum;
}

// The sky position of image pixel (x, y) by the plate model.
void reference(const DssPlate::Constants& c, Real x, Real y, double& ra, double& dec) {
    Real X = (c.ppo3 - (x + c.cnpix1 - 0.5L) * c.xPixelSize) / 1000;
    Real Y = ((y + c.cnpix2 - 0.5L) * c.yPixelSize - c.ppo6) / 1000;
    Real xi = model(c.amdx, X, Y) / 3600 * degree, eta = model(c.amdy, Y, X) / 3600 * degree;
    Real a = c.centreRa * degree, d = c.centreDec * degree;
    Real centre[3] = {cosl(d) * cosl(a), cosl(d) * sinl(a), sinl(d)};
    Real east[3] = {-sinl(a), cosl(a), 0};
    Real north[3] = {-sinl(d) * cosl(a), -sinl(d) * sinl(a), cosl(d)};
    Real p[3];
    for (int i = 0; i < 3; i++) p[i] = centre[i] + xi * east[i] + eta * north[i];
    Real r = atan2l(p[1], p[0]) / degree;
    ra = (double)(r < 0 ? r + 360 : r);
    dec = (double)(atan2l(p[2], hypotl(p[0], p[1])) / degree);
}

const double pixels[][2] = {{1, 1}, {100.5, 100.5}, {200, 200}, {-50, 300}, {1e3, -2e3}};

TEST(DssPlate, ConvertsBothWaysAsThePlateModel) {
    DssPlate::Constants c = plateConstants();
    DssPlate plate(c);
    ASSERT_TRUE(plate.isUsable());
    for (const auto& p : pixels) {
        SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]));
        double ra, dec;
        reference(c, p[0], p[1], ra, dec);
        double x = p[0], y = p[1];
        ASSERT_EQ(plate.pixelToWorld(x, y), 0);
        EXPECT_NEAR(x, ra, 1e-9);
        EXPECT_NEAR(y, dec, 1e-9);
        x = ra;
        y = dec;
        ASSERT_EQ(plate.worldToPixel(x, y), 0);
        EXPECT_NEAR(x, p[0], 1e-6);
        EXPECT_NEAR(y, p[1], 1e-6);
    }
    // The far side of the sky does not project; nor do bad numbers.
    double x = c.centreRa + 180, y = -c.centreDec;
    EXPECT_EQ(plate.worldToPixel(x, y), 1);
    EXPECT_EQ(x, c.centreRa + 180);
    x = NAN;
    EXPECT_EQ(plate.pixelToWorld(x, y), 1);
    DssPlate::Constants flat = c;
    flat.amdx[0] = flat.amdx[1] = 0;
    EXPECT_FALSE(DssPlate(flat).isUsable());
}

TEST(DssPlate, ComesFromTheHeaderWithoutCtype) {
    DssPlate::Constants c = plateConstants();
    FitsCards cards = dssCards(6000, 7000);
    ScratchDir dir("fits_dss");
    std::string path = dir.file("dss.fits");
    writeFitsImage(path, 16, {200, 200}, std::vector<double>(40000, 1.0), cards);
    std::unique_ptr<FitsImage> image = FitsImage::read(path.c_str());
    ASSERT_NE(image, nullptr) << last_error();
    bool refused = true;
    std::unique_ptr<ImageWcs> wcs = ImageWcs::fromHeader(image->header(), image->cards(), refused);
    ASSERT_NE(wcs, nullptr) << last_error();
    EXPECT_FALSE(refused);
    for (const auto& p : pixels) {
        double ra, dec, x = p[0], y = p[1];
        reference(c, p[0], p[1], ra, dec);
        ASSERT_EQ(wcs->pixelToWorld(x, y), 0);
        EXPECT_NEAR(x, ra, 1e-9);
        EXPECT_NEAR(y, dec, 1e-9);
    }
    // Some 67.2 arc seconds a mm, 0.0253 mm a pixel.
    EXPECT_NEAR(wcs->degreesPerPixelX() * 3600, 67.18 * 0.02528445, 0.01);
    EXPECT_NEAR(wcs->degreesPerPixelY() * 3600, 67.17 * 0.02528445, 0.01);
}

}  // namespace
