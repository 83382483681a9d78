// "quonimage -file": the FITS image's size and world coordinates, -wcs
// over the header's, the refused files, and the pixels on the canvas at a
// zoom, scale and colour map.
#include <unistd.h>

#include "FitsFiles.h"
#include "QuonFixture.h"
#include "ScratchDir.h"

namespace {

class QuonImageFits : public QuonFixture {
protected:
    // A 4 x 3 image of values 0, 10, ... 110 (FITS order) with a TAN
    // system about (150, 20) at pixel (2, 2), and one whose system WCSLIB
    // refuses.
    void SetUp() override {
        std::vector<double> values;
        for (int i = 0; i < 12; i++) values.push_back(10.0 * i);
        writeFitsImage(good_, -32, {4, 3}, values, tanCards(150, 20, 2, 2, 0.001));
        FitsCards bad = tanCards(150, 20, 2, 2, 0.001);
        bad[0].value = "RA---XYZ";
        bad[1].value = "DEC--XYZ";
        writeFitsImage(badWcs_, -32, {4, 3}, values, bad);
    }
    // The red bytes of the canvas .c's pixels x0..x1-1, y0..y1-1 as shown.
    static std::string shown(int x0, int y0, int x1, int y1) {
        return run(
            "package require Img; update; set shot [image create photo -format window -data .c]; "
            "set rows {}\n"
            "for {set y " +
            std::to_string(y0) + "} {$y < " + std::to_string(y1) +
            "} {incr y} { set row {}\n"
            "  for {set x " +
            std::to_string(x0) + "} {$x < " + std::to_string(x1) +
            "} {incr x} { lappend row [lindex [$shot get $x $y] 0] }\n"
            "  lappend rows $row }\n"
            "image delete $shot; set rows");
    }
    // What running script writes to Tcl's stderr.
    static std::string stderrOf(const std::string& script) {
        int ends[2];
        if (pipe(ends) != 0) return "no pipe";
        Tcl_Channel saved = Tcl_GetStdChannel(TCL_STDERR);
        Tcl_Channel pipeEnd = Tcl_MakeFileChannel((ClientData)(intptr_t)ends[1], TCL_WRITABLE);
        Tcl_RegisterChannel(interp_, pipeEnd);
        Tcl_SetStdChannel(pipeEnd, TCL_STDERR);
        run(script);
        Tcl_SetStdChannel(saved, TCL_STDERR);
        Tcl_UnregisterChannel(interp_, pipeEnd);
        std::string text;
        char buffer[1024];
        ssize_t n;
        while ((n = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
        close(ends[0]);
        return text;
    }
    ScratchDir dir_{"quon_fits"};
    std::string good_ = dir_.file("good.fits"), badWcs_ = dir_.file("badwcs.fits");
};

TEST_F(QuonImageFits, TakesItsSizeAndSystemFromTheFile) {
    ASSERT_EQ(run("image create quonimage im -width 50 -file " + good_), "im");
    EXPECT_EQ(run("list [im cget -width] [im cget -height] [image width im] [image height im]"),
              "4 3 4 3");
    EXPECT_TRUE(image("im")->isWcs());
    EXPECT_EQ(run("lmap v [im convert coords 2 2 image deg] { format %.6f $v }"),
              "150.000000 20.000000");
    // -wcs overrides the header's, until it is emptied.
    run("im configure -wcs {CRVAL1 10 CRVAL2 0 CRPIX1 1 CRPIX2 1 CDELT1 -1 CDELT2 1}");
    EXPECT_EQ(run("im convert coords 1 1 image deg"), "10.0 0.0");
    run("im configure -wcs {}");
    EXPECT_EQ(run("lmap v [im convert coords 2 2 image deg] { format %.6f $v }"),
              "150.000000 20.000000");
    // A refused header system: the image without world coordinates, with
    // a warning (WCSLIB's reason after the prefix).
    std::string warning = stderrOf("im configure -file " + badWcs_);
    EXPECT_EQ(warning.rfind("im: " + badWcs_ +
                                ": no world coordinates: FITS header WCS refused by WCSLIB: ",
                            0),
              0u)
        << warning;
    EXPECT_NE(warning.find("XYZ"), std::string::npos) << warning;
    EXPECT_FALSE(image("im")->isWcs());
    EXPECT_EQ(run("im cget -file"), badWcs_);
    // Named again, the file is read again; other options leave it alone.
    writeFitsImage(badWcs_, 8, {5, 6}, std::vector<double>(30, 1.0));
    run("im configure -zoom 1");
    EXPECT_EQ(run("list [image width im] [image height im]"), "4 3");
    run("im configure -fi " + badWcs_);
    EXPECT_EQ(run("list [image width im] [image height im]"), "5 6");
    // Of a cube, the first plane, with a note.
    std::string cube = dir_.file("cube.fits");
    writeFitsImage(cube, 16, {3, 2, 4}, std::vector<double>(24, 1.0));
    EXPECT_EQ(stderrOf("im configure -file " + cube),
              "im: " + cube + " has 3 axes: the first plane is shown\n");
    EXPECT_EQ(run("list [image width im] [image height im]"), "3 2");
    writeFitsImage(badWcs_, 8, {5, 6}, std::vector<double>(30, 1.0));
    run("im configure -file " + badWcs_);
    // Back to no file: a blank image of the size it had.
    run("im configure -file {}");
    EXPECT_FALSE(image("im")->isWcs());
    EXPECT_EQ(run("list [image width im] [image height im]"), "5 6");
}

TEST_F(QuonImageFits, RefusedFilesAndValuesChangeNothing) {
    std::string missing = dir_.file("none.fits");
    EXPECT_EQ(run("image create quonimage bad -file " + missing),
              "ERROR: can't read FITS file " + missing + ": No such file or directory");
    EXPECT_EQ(run("info commands bad"), "");
    run("image create quonimage im -file " + good_ + " -zoom 2");
    struct Refusal {
        std::string options, message;
    };
    const Refusal refusals[] = {
        {"-file " + missing, "can't read FITS file " + missing + ": No such file or directory"},
        {"-zoom 3 -scale log",
         "bad -scale value \"log\": must be linear, percentile ?P? (0 < P <= 100), or zscale"},
        {"-colormap gray",
         "bad -colormap value \"gray\": must be grey, invgrey, heat, cool, or rainbow"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(run("im configure " + r.options), "ERROR: " + r.message);
        EXPECT_EQ(run("lmap o {-file -zoom -scale -colormap} { im cget $o }"),
                  good_ + " 2.0 percentile grey");
        EXPECT_TRUE(image("im")->isWcs());
    }
}

TEST_F(QuonImageFits, ShowsThePixelsNorthUpAtTheZoomScaleAndColourMap) {
    run("image create quonimage im -file " + good_ + " -scale linear");
    run("canvas .c -width 12 -height 9 -highlightthickness 0 -borderwidth 0 -background blue;"
        " pack .c; .c create image 0 0 -image im -anchor nw");
    // Value v shows as grey level v * 256 / 110 (at most 255); the top row
    // is the last FITS row; beyond the image the canvas's blue (red 0).
    EXPECT_EQ(shown(0, 0, 5, 4),
              "{186 209 232 255 0} {93 116 139 162 0} {0 23 46 69 0} {0 0 0 0 0}");
    run("im configure -zoom 2");
    EXPECT_EQ(shown(0, 0, 9, 7),
              "{186 186 209 209 232 232 255 255 0} {186 186 209 209 232 232 255 255 0} "
              "{93 93 116 116 139 139 162 162 0} {93 93 116 116 139 139 162 162 0} "
              "{0 0 23 23 46 46 69 69 0} {0 0 23 23 46 46 69 69 0} {0 0 0 0 0 0 0 0 0}");
    // The middle half of the values, 30 to 80, inverted: 40 shows as
    // 255 - 10 * 256 / 50.
    run("im configure -zoom 1 -colormap invgrey -scale {percentile 50}");
    EXPECT_EQ(shown(0, 0, 5, 3), "{0 0 0 0 0} {204 153 102 51 0} {255 255 255 255 0}");

    // The photo that draws it deleted from under it, the canvas destroyed:
    // a new canvas shows the image as before.
    run("foreach i [image names] { if {[image type $i] eq \"photo\"} { image delete $i } };"
        " update; destroy .c");
    run("canvas .c -width 12 -height 9 -highlightthickness 0 -borderwidth 0 -background blue;"
        " pack .c; .c create image 0 0 -image im -anchor nw");
    EXPECT_EQ(shown(0, 0, 5, 3), "{0 0 0 0 0} {204 153 102 51 0} {255 255 255 255 0}");
}

}  // namespace
