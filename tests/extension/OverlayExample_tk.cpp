// The example examples/overlay.tcl end to end: a star field with a tangent
// projection and one with a DSS plate solution, written here with CFITSIO,
// fetched from the test HTTP server, shown, and a local catalog of its
// stars plotted over it; every symbol must lie within half a pixel of where
// the image's world coordinates put its star, and of the star's light in
// the saved PNG (kept as overlay_<field>.png in the build folder).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "FitsFiles.h"
#include "ScratchDir.h"
#include "TestServer.h"
#include "platform/ErrorRecord.h"
#include "platform/HMS.h"
#include "quon/FitsImage.h"
#include "quon/ImageWcs.h"

namespace {

// 240 x 200 pixels of some 1.7 arc seconds, north up.
const int width = 240, height = 200;
const std::vector<FieldStar> stars = {
    {30, 40, 5000}, {200, 150, 4000}, {120, 100, 3000}, {60, 170, 4500}, {181, 31, 3500}};

// Runs the example on the field with the header cards, named field.
void checkOverlay(const std::string& field, const FitsCards& cards) {
    ScratchDir dir("overlay");
    std::string fits = dir.file("field.fits");
    writeFitsImage(fits, 16, {width, height}, starField(width, height, stars), cards);
    // The stars' sky positions by the image's own world coordinates.
    std::unique_ptr<FitsImage> image = FitsImage::read(fits.c_str());
    ASSERT_NE(image, nullptr) << last_error();
    bool refused = true;
    std::unique_ptr<ImageWcs> wcs = ImageWcs::fromHeader(image->header(), image->cards(), refused);
    ASSERT_NE(wcs, nullptr) << last_error();
    std::ostringstream catalog;
    catalog << "Stars of the field\n\nid\tra\tdec\tmag\n--\t--\t---\t---\n";
    for (size_t i = 0; i < stars.size(); i++) {
        double ra = stars[i].x, dec = stars[i].y;
        ASSERT_EQ(wcs->pixelToWorld(ra, dec), 0);
        catalog << "s" << i << "\t" << std::setprecision(12) << ra << "\t" << dec << "\t" << 5 + i
                << "\n";
    }
    std::string table = dir.file("field.tab");
    std::ofstream(table) << catalog.str();
    double ra = 120.5, dec = 100.5;
    ASSERT_EQ(wcs->pixelToWorld(ra, dec), 0);
    std::ostringstream centre;
    centre << HMS(ra / 15, HMS::RA) << " " << HMS(dec, HMS::DEC);

    TestServer server(dir.file(""));
    ASSERT_GT(server.port(), 0);
    // The PNG stays in the build folder for a person to look at.
    const char* build = getenv("CAT_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::string png = std::string(build) + "/overlay_" + field + ".png";
    // The example run as the README shows it, in a tclsh of its own with
    // the built packages; then, for each symbol (one yellow circle a star),
    // its tag, its oval's middle and the centroid of the PNG's light about
    // it, in blue (of which the yellow symbols have none).
    std::string driver = dir.file("driver.tcl");
    std::ofstream(driver) << "set argv [list -server {"
                          << server.url("/field.fits?ra=%ra&dec=%dec&w=%w&h=%h")
                          << "} -pos {" << centre.str() << "} -size 7 -catalog {" << table
                          << "} -mag {0 20} -scale linear {" << png << "}]\n"
                          << "source {" CAT_SOURCE_DIR "/examples/overlay.tcl}\n"
                          << R"(
puts [list [image width $image] [image height $image] [$image cget -scale]]
set shot [image create photo -file $png]
proc light {x y} {
    set sum 0; set sx 0; set sy 0
    for {set j [expr {int($y) - 3}]} {$j <= int($y) + 3} {incr j} {
        for {set i [expr {int($x) - 3}]} {$i <= int($x) + 3} {incr i} {
            set v [lindex [$::shot get $i $j] 2]
            set sum [expr {$sum + $v}]
            set sx [expr {$sx + $v * ($i + 0.5)}]
            set sy [expr {$sy + $v * ($j + 0.5)}]
        }
    }
    list [expr {$sx / $sum}] [expr {$sy / $sum}]
}
foreach i [.c find withtag objects] {
    lassign [.c coords $i] x1 y1 x2 y2
    set x [expr {($x1 + $x2) / 2}]
    set y [expr {($y1 + $y2) / 2}]
    puts [list [lindex [.c gettags $i] 0] $x $y {*}[light $x $y]]
}
exit
)";
    const char* preload = getenv("CAT_PRELOAD");
    std::string command = std::string("env -u CATLIB_CONFIG no_proxy=127.0.0.1 TCLLIBPATH=") +
                          build +
                          (preload && *preload ? std::string(" LD_PRELOAD=") + preload : "") +
                          " " CAT_TCLSH " " + driver + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    ASSERT_EQ(pclose(out), 0) << text;

    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "5 stars");
    std::getline(lines, line);
    EXPECT_EQ(line, "240 200 linear");
    // The server's image is the one shown.
    EXPECT_NE(server.log().find("GET /field.fits?ra=" + centre.str().substr(0, 8)),
              std::string::npos)
        << server.log();
    std::set<int> rows;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        double x, y, lx, ly;
        ASSERT_TRUE(in >> tag >> x >> y >> lx >> ly) << line;
        int row = std::stoi(tag.substr(4));  // "cat" and the id, "s<row>"
        ASSERT_TRUE(row >= 0 && row < (int)stars.size()) << tag;
        EXPECT_TRUE(rows.insert(row).second) << tag;
        // Where the image's WCS puts the star on the canvas (zoom 1).
        EXPECT_NEAR(x, stars[row].x - 0.5, 0.5) << tag;
        EXPECT_NEAR(y, height - stars[row].y + 0.5, 0.5) << tag;
        EXPECT_NEAR(lx, x, 0.5) << tag;
        EXPECT_NEAR(ly, y, 0.5) << tag;
    }
    EXPECT_EQ(rows.size(), stars.size()) << text;
}

TEST(OverlayExample, PutsEverySymbolOnItsStar) {
    // 1.8 arc seconds a pixel about 10:00:00 +20:00:00; the cutout of a
    // plate near its centre.
    const std::pair<const char*, FitsCards> fields[] = {
        {"tangent", tanCards(150, 20, 120.5, 100.5, 0.0005)}, {"dss", dssCards(6900, 6920)}};
    for (const auto& [name, cards] : fields) {
        SCOPED_TRACE(name);
        checkOverlay(name, cards);
    }
}

}  // namespace
