// The options of "quonimage" images, the subcommands and their refusals.
#include <string>

#include "QuonFixture.h"

namespace {

class QuonImageOptions : public QuonFixture {
protected:
    // The four options of image im, as cget gives them.
    static std::string optionValues(const std::string& im) {
        // Reads the values back through Tcl, so two results can be compared as text to show that
        // nothing changed.
        return run("lmap o {-width -height -zoom -wcs} { " + im + " cget $o }");
    }
};

// Contains spaces, so scripts must put it in braces to pass it as one option value.
const char* const orionWcs =
    "CRVAL1 83.8221 CRVAL2 -5.3911 CRPIX1 256.5 CRPIX2 256.5 CDELT1 -0.0005 CDELT2 0.0005";

TEST_F(QuonImageOptions, DefaultsAndGivenValues) {
    EXPECT_EQ(run("image create quonimage im1"), "im1");
    EXPECT_EQ(optionValues("im1"), "1 1 1.0 {}");
    EXPECT_EQ(run("list [image width im1] [image height im1]"), "1 1");
    EXPECT_FALSE(image("im1")->isWcs());

    run(std::string("image create quonimage im2 -width 300 -height 200 -zoom 0.5 -wcs {") +
        orionWcs + "}");
    // This pointer is used again after the configure calls below, which must change the object in
    // place and not replace it.
    QuonImage* im = image("im2");
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->options().width, 300);
    EXPECT_EQ(im->options().height, 200);
    EXPECT_EQ(im->options().zoom, 0.5);
    EXPECT_TRUE(im->isWcs());
    // Tk sees the size in canvas pixels.
    EXPECT_EQ(run("list [image width im2] [image height im2]"), "150 100");
    run("im2 configure -width 3 -zoom 2.5");
    // 3 * 2.5 = 7.5 is reported as 8 whole canvas pixels. The height was not named, so it stays
    // 200 and gives 500.
    EXPECT_EQ(run("list [image width im2] [image height im2]"), "8 500");
    run("im2 configure -wcs {}");
    EXPECT_FALSE(im->isWcs());
}

TEST_F(QuonImageOptions, ConfigureListsAndCgetReads) {
    run("image create quonimage im -width 20");
    // Tk's usual five fields: option, database name, class, default and current value. The 1 is
    // the default, the 20 was given above.
    EXPECT_EQ(run("im configure -width"), "-width width Width 1 20");
    // Counts the whole option table, and the next check expects -zoom third in it, so adding or
    // moving options affects both.
    EXPECT_EQ(run("llength [im configure]"), "7");
    EXPECT_EQ(run("lindex [im configure] 2"), "-zoom zoom Zoom 1 1.0");
    EXPECT_EQ(run("im cget -nosuch"), "ERROR: unknown option \"-nosuch\"");
    EXPECT_EQ(run("im cget"), "ERROR: wrong # args: should be \"im cget -option\"");
    // Abbreviations: the first subcommand that begins so.
    EXPECT_EQ(run("im cg -width"), "20");
    EXPECT_EQ(run("im conf -height 7; im cget -height"), "7");
    // "conv" fits convert but not configure. With height 7 and zoom 1, pixel (1, 1) has its centre
    // at x = 1 - 0.5 = 0.5 and, as canvas y runs downwards, y = 7 + 0.5 - 1 = 6.5.
    EXPECT_EQ(run("im conv coords 1 1 image canvas"), "0.5 6.5");
    EXPECT_EQ(
        run("im nosuch"),
        "ERROR: unknown quonimage subcommand: \"nosuch\": must be configure, cget, or convert");
}

// A refused value, the message it gives.
struct Refusal {
    // Put after "im configure " as it stands, so one entry can hold several options.
    const char* options;
    const char* message;
};

// These run on the 40 x 30 image of the next test, which is why the size message names a height of
// 30. Some entries pair a good value with a bad one: "-width 5 -height" must not leave the width
// at 5. Both singular matrices have determinant 0: 1 * 4 - 2 * 2 in the first, and 1 * 0 - 0 * 2
// in the second, where the elements not given count as 0.
const Refusal refusals[] = {
    {"-width abc", "expected integer but got \"abc\""},
    {"-width -3", "-width must be above 0: -3"},
    {"-width 0", "-width must be above 0: 0"},
    {"-height 0", "-height must be above 0: 0"},
    {"-height 2.5", "expected integer but got \"2.5\""},
    {"-zoom x", "expected floating-point number but got \"x\""},
    {"-zoom 0", "-zoom must be a finite number above 0: 0"},
    {"-zoom -2", "-zoom must be a finite number above 0: -2"},
    {"-zoom inf", "-zoom must be a finite number above 0: inf"},
    {"-width 100000 -zoom 1e5", "image too large: 100000 x 30 pixels at -zoom 100000"},
    {"-nosuch 1", "unknown option \"-nosuch\""},
    {"-width 5 -height", "value for \"-height\" missing"},
    {"-wcs {CRVAL1 1 CRVAL2}", "-wcs needs keywords and values in pairs: CRVAL1 1 CRVAL2"},
    {"-wcs {CRVAL1 {1}x}",
     "bad -wcs list: list element in braces followed by \"x\" instead of space"},
    {"-wcs {CRVAL1 1 FOO 2}", "unknown -wcs keyword: FOO"},
    {"-wcs {crval1 1}", "unknown -wcs keyword: crval1"},
    {"-wcs {CRVAL1 abc}",
     "bad -wcs value for CRVAL1: expected floating-point number but got \"abc\""},
    {"-wcs {CRPIX2 Inf}", "bad -wcs value for CRPIX2: Inf"},
    {"-wcs {CRVAL2 95}", "bad -wcs value for CRVAL2: 95"},
    {"-wcs {CDELT1 0}", "bad -wcs value for CDELT1: 0"},
    {"-wcs {CTYPE1 GLON-TAN}", "bad -wcs value for CTYPE1: GLON-TAN"},
    {"-wcs {CTYPE2 RA---TAN}", "bad -wcs value for CTYPE2: RA---TAN"},
    {"-wcs {CRVAL1 1 CRVAL1 2}", "-wcs gives a keyword twice: CRVAL1"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CDELT1 1 CDELT2 1}", "-wcs lacks the keyword CRPIX2"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CDELT1 1}", "-wcs lacks the keyword CDELT2"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CDELT2 1}",
     "-wcs gives the scale twice: CD matrix and CDELT1/2 or CROTA2"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CROTA2 5}",
     "-wcs gives the scale twice: CD matrix and CDELT1/2 or CROTA2"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CD1_2 2 CD2_1 2 CD2_2 4}",
     "-wcs gives a singular scale matrix: CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CD1_2 2 "
     "CD2_1 2 CD2_2 4"},
    {"-wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CD2_1 2}",
     "-wcs gives a singular scale matrix: CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CD1_1 1 CD2_1 2"},
};

TEST_F(QuonImageOptions, RefusedValuesChangeNothing) {
    // None of these are the defaults, so a refusal that reset an option would show up as well as
    // one that kept the bad value.
    run(std::string("image create quonimage im -width 40 -height 30 -zoom 2 -wcs {") + orionWcs +
        "}");
    std::string before = optionValues("im");
    for (const Refusal& r : refusals) {
        EXPECT_EQ(run(std::string("im configure ") + r.options), std::string("ERROR: ") + r.message)
            << r.options;
        EXPECT_EQ(optionValues("im"), before) << r.options;
        EXPECT_TRUE(image("im")->isWcs()) << r.options;
        // The size Tk holds is checked apart from the options: 40 x 30 at zoom 2 is 80 x 60.
        EXPECT_EQ(run("list [image width im] [image height im]"), "80 60") << r.options;
    }
}

// A system that WCSLIB itself refuses: the message gives its reason.
TEST_F(QuonImageOptions, SystemWcslibRefuses) {
    run("image create quonimage im");
    // The RA--- and DEC-- beginnings get past the option's own CTYPE check, which turns down
    // GLON-TAN, so the unknown code XYZ reaches WCSLIB. The whole message is compared, WCSLIB's
    // wording included.
    EXPECT_EQ(run("im configure -wcs {CRVAL1 1 CRVAL2 2 CRPIX1 1 CRPIX2 1 CDELT1 1 CDELT2 1 "
                  "CTYPE1 RA---XYZ CTYPE2 DEC--XYZ}"),
              "ERROR: -wcs refused by WCSLIB: Unrecognized projection code (XYZ in CTYPE1)");
    EXPECT_FALSE(image("im")->isWcs());
}

TEST_F(QuonImageOptions, RefusedAtCreationLeavesNoImage) {
    EXPECT_EQ(run("image create quonimage bad -width 0"), "ERROR: -width must be above 0: 0");
    EXPECT_EQ(run("image create quonimage bad -wcs {CRVAL1}"),
              "ERROR: -wcs needs keywords and values in pairs: CRVAL1");
    // The image and its Tcl command are looked up separately, since either could be left behind
    // without the other: -1 means no such image, {} no such command.
    EXPECT_EQ(run("list [lsearch [image names] bad] [info commands bad]"), "-1 {}");
}

// Here options holds the whole subcommand, put after "im ". The last entry is refused only while
// the image has no world coordinates.
const Refusal convertRefusals[] = {
    {"convert coords 1 1 image",
     "wrong # args: should be \"im convert coords|dist x y fromUnits toUnits\""},
    {"convert pos 1 1 image deg", "bad conversion \"pos\": must be coords or dist"},
    {"convert coords a 1 image deg", "bad x: expected floating-point number but got \"a\""},
    {"convert coords 1 {} image deg", "bad y: expected floating-point number but got \"\""},
    {"convert coords 1 1 pixels deg", "bad units \"pixels\": must be image, deg, or canvas"},
    {"convert dist 1 1 image wcs", "bad units \"wcs\": must be image, deg, or canvas"},
    {"convert coords 1 1 image deg", "image has no world coordinate system: im"},
};

TEST_F(QuonImageOptions, ConvertRefusals) {
    // Created without -wcs for the sake of that last entry; the system is set only after the loop.
    run("image create quonimage im -width 10 -height 10");
    for (const Refusal& r : convertRefusals)
        EXPECT_EQ(run(std::string("im ") + r.options), std::string("ERROR: ") + r.message);
    // A position on the far side of the tangent plane does not project.
    run(std::string("im configure -wcs {") + orionWcs + "}");
    // 263.8 is 180 degrees from the right ascension 83.8 and 5.39 has the opposite sign to the
    // centre's declination, so this point lies almost exactly opposite the centre.
    EXPECT_EQ(run("im convert coords 263.8 5.39 deg image"),
              "ERROR: can't convert 263.8 5.39 from deg to image");
    // A declination of 91 is beyond the pole, so it is no position on the sky at all.
    EXPECT_EQ(run("im convert coords 83.8 91 deg canvas"),
              "ERROR: can't convert 83.8 91 from deg to canvas");
}

}  // namespace
