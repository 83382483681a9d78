// convertCoords between "image", "deg" and "canvas", for positions and for
// distances, against positions of the tangent projection worked out
// without WCSLIB (tan_reference.py).
#include <cmath>
#include <map>
#include <string>

#include "QuonFixture.h"

namespace {

// The -wcs lists of the systems of tan_reference.py, with the size of a
// pixel in degrees along x and along y (the lengths of the CD matrix's
// columns). "rotated" is "orion" turned by CROTA2 30, which keeps them.
struct System {
    const char* wcs;
    double degX, degY;
};

const std::map<std::string, System> systems = {
    {"orion",
     {"CRVAL1 83.8221 CRVAL2 -5.3911 CRPIX1 256.5 CRPIX2 256.5 CDELT1 -0.0005 CDELT2 0.0005",
      0.0005, 0.0005}},
    {"rotated",
     {"CRVAL1 83.8221 CRVAL2 -5.3911 CRPIX1 256.5 CRPIX2 256.5 CDELT1 -0.0005 CDELT2 0.0005 "
      "CROTA2 30",
      0.0005, 0.0005}},
    {"polar",
     {"CRVAL1 10 CRVAL2 80 CRPIX1 100 CRPIX2 50 CD1_1 -0.01 CD1_2 0.002 CD2_1 0.001 CD2_2 0.012 "
      "CTYPE1 RA---TAN CTYPE2 DEC--TAN",
      std::hypot(0.01, 0.001), std::hypot(0.002, 0.012)}},
    {"wrap", {"CRVAL1 0.5 CRVAL2 20 CRPIX1 64 CRPIX2 64 CDELT1 -0.02 CDELT2 0.02", 0.02, 0.02}},
};

// An image pixel and its world position.
struct Reference {
    const char* system;
    double x, y, ra, dec;
};

// From: python3 tests/quon/tan_reference.py
const Reference references[] = {
    {"orion", 1.0000, 1.0000, 83.950444394835, -5.518836027703},
    {"orion", 512.0000, 512.0000, 83.693809604875, -5.263337091840},
    {"orion", 300.2500, 17.5000, 83.800123483072, -5.510599423860},
    {"orion", -150.0000, 400.0000, 84.026228069277, -5.319316472254},
    {"rotated", 1.0000, 1.0000, 83.997398060646, -5.437834436408},
    {"rotated", 512.0000, 512.0000, 83.646828939091, -5.344315404140},
    {"rotated", 300.2500, 17.5000, 83.863094716736, -5.505525983055},
    {"rotated", -150.0000, 400.0000, 83.962829095627, -5.227322442702},
    {"polar", 1.0000, 1.0000, 14.798504599307, 79.276314046276},
    {"polar", 512.0000, 512.0000, 331.953059240129, 84.843025299377},
    {"polar", 300.2500, 17.5000, 358.471387453683, 79.604969087743},
    {"polar", -150.0000, 400.0000, 37.839086202650, 83.158169225001},
    {"wrap", 1.0000, 1.0000, 1.829977849683, 18.735506796028},
    {"wrap", 512.0000, 512.0000, 350.492519866883, 28.517967339032},
    {"wrap", 300.2500, 17.5000, 355.513916376104, 19.003103061566},
    {"wrap", -150.0000, 400.0000, 5.246893589897, 26.610518500029},
};

const double degTolerance = 1e-9;  // degrees
const double pixTolerance = 1e-6;  // pixels

class QuonImageCoords : public QuonFixture {
protected:
    // An image 512 x 400 at zoom 2 with the given system.
    QuonImage* makeImage(const System& s) {
        run(std::string("image create quonimage im -width 512 -height 400 -zoom 2 -wcs {") + s.wcs +
            "}");
        return image("im");
    }
};

// The canvas position of an image pixel at height 400, zoom 2.
double canvasX(double x) { return (x - 0.5) * 2; }
double canvasY(double y) { return (400 + 0.5 - y) * 2; }

// Converts (x, y) and checks the result against (wantX, wantY).
void expectConversion(QuonImage* im, int dist, double x, double y, const char* from, const char* to,
                      double wantX, double wantY, double tolerance) {
    ASSERT_EQ(im->convertCoords(dist, x, y, from, to), 0) << from << " to " << to;
    EXPECT_NEAR(x, wantX, tolerance) << from << " to " << to;
    EXPECT_NEAR(y, wantY, tolerance) << from << " to " << to;
}

TEST_F(QuonImageCoords, PositionsInAllUnitPairs) {
    for (const Reference& r : references) {
        SCOPED_TRACE(std::string(r.system) + " pixel " + std::to_string(r.x) + " " +
                     std::to_string(r.y));
        QuonImage* im = makeImage(systems.at(r.system));
        ASSERT_NE(im, nullptr);
        double cx = canvasX(r.x), cy = canvasY(r.y);
        expectConversion(im, 0, r.x, r.y, "image", "deg", r.ra, r.dec, degTolerance);
        expectConversion(im, 0, r.ra, r.dec, "deg", "image", r.x, r.y, pixTolerance);
        expectConversion(im, 0, r.x, r.y, "image", "canvas", cx, cy, 1e-12);
        expectConversion(im, 0, cx, cy, "canvas", "image", r.x, r.y, 1e-12);
        expectConversion(im, 0, r.ra, r.dec, "deg", "canvas", cx, cy, 2 * pixTolerance);
        expectConversion(im, 0, cx, cy, "canvas", "deg", r.ra, r.dec, degTolerance);
        for (const char* units : {"image", "deg", "canvas"}) {
            double x = units[0] == 'd' ? r.ra : r.x, y = units[0] == 'd' ? r.dec : r.y;
            expectConversion(im, 0, x, y, units, units, x, y, pixTolerance);
        }
        run("image delete im");
    }
}

TEST_F(QuonImageCoords, DistancesInAllUnitPairs) {
    for (const auto& [name, s] : systems) {
        SCOPED_TRACE(name);
        QuonImage* im = makeImage(s);
        ASSERT_NE(im, nullptr);
        // 30 by 12 image pixels; the signs of the input do not count.
        double dx = 30 * s.degX, dy = 12 * s.degY;
        expectConversion(im, 1, -30, 12, "image", "deg", dx, dy, 1e-12);
        expectConversion(im, 1, dx, -dy, "deg", "image", 30, 12, 1e-9);
        expectConversion(im, 1, 30, 12, "image", "canvas", 60, 24, 1e-12);
        expectConversion(im, 1, -60, -24, "canvas", "image", 30, 12, 1e-12);
        expectConversion(im, 1, dx, dy, "deg", "canvas", 60, 24, 1e-9);
        expectConversion(im, 1, 60, 24, "canvas", "deg", dx, dy, 1e-12);
        expectConversion(im, 1, -3, 4, "image", "image", 3, 4, 0);
        run("image delete im");
    }
}

// A conversion that cannot be made, on an image with or without a system.
struct Impossible {
    bool withWcs;
    int dist;
    double x, y;
    const char* from;
    const char* to;
};

const Impossible impossible[] = {
    {false, 0, 1, 1, "image", "deg"},
    {false, 1, 1, 1, "deg", "canvas"},
    {false, 0, 83.8, -5.4, "deg", "deg"},
    {true, 0, 1, 1, "image", "pixels"},
    {true, 1, 1, 1, "", "image"},
    {true, 0, 263.8, 5.39, "deg", "image"},  // the far side of the tangent plane
    {true, 0, 83.8, 90.5, "deg", "canvas"},
    {true, 0, NAN, 1, "image", "canvas"},
    {true, 1, 1, INFINITY, "canvas", "deg"},
};

TEST_F(QuonImageCoords, ImpossibleConversionsChangeNothing) {
    for (const Impossible& c : impossible) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        QuonImage* im = makeImage(systems.at("orion"));
        if (!c.withWcs) run("im configure -wcs {}");
        double x = c.x, y = c.y;
        EXPECT_EQ(im->convertCoords(c.dist, x, y, c.from, c.to), 1);
        EXPECT_TRUE(std::isnan(c.x) ? std::isnan(x) : x == c.x);
        EXPECT_TRUE(y == c.y);
        run("image delete im");
    }
}

TEST_F(QuonImageCoords, IsWcsFollowsTheOption) {
    QuonImage* im = makeImage(systems.at("wrap"));
    EXPECT_TRUE(im->isWcs());
    run("im configure -wcs {}");
    EXPECT_FALSE(im->isWcs());
    run(std::string("im configure -wcs {") + systems.at("polar").wcs + "}");
    EXPECT_TRUE(im->isWcs());
}

// The convert subcommand gives what convertCoords gives.
TEST_F(QuonImageCoords, ConvertSubcommand) {
    makeImage(systems.at("orion"));
    EXPECT_EQ(run("lmap v [im convert coords 1 1 image deg] { format %.9f $v }"),
              "83.950444395 -5.518836028");
    EXPECT_EQ(run("im convert coords 1 1 image canvas"), "1.0 799.0");
    EXPECT_EQ(run("im convert dist 0.0005 -0.001 deg canvas"), "2.0 4.0");
}

}  // namespace
