// Reading FITS images: every BITPIX with BZERO/BSCALE and blanks, the first
// image extension, gzip, cubes, and the files that are refused.
#include <fstream>

#include "CompressedFiles.h"
#include "FitsFiles.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"
#include "quon/FitsImage.h"

namespace {

// The raw values of a 3 x 2 image; the last is the blank value of integer
// images.
const std::vector<double> raw = {0, 1, 2, 3, 100, -5};

// One image of 3 x 2 pixels: the numbers as stored in the file, and the floats that must come out,
// each BZERO + BSCALE * stored, with 0 and 1 where a card is absent.
struct PixelCase {
    int bitpix;
    FitsCards cards;
    std::vector<double> raw;
    std::vector<float> expected;  // NaN: blank
};

TEST(FitsImage, ReadsEveryBitpixScaledWithBlanks) {
    const float nan = NAN;
    // BLANK is matched against the stored number, before scaling: with BSCALE 0.5 and BZERO 10 a
    // stored -5 would give 7.5, but comes out as NaN. Without a BLANK card -5 is an ordinary
    // value, as in the BZERO 32768 case, where it gives 32763. That case also covers the whole
    // unsigned 16-bit range, -32768 becoming 0 and 32767 becoming 65535. Floating-point images
    // need no card, since their blanks are NaN already.
    const PixelCase cases[] = {
        {8, {numberCard("BLANK", 7)}, {0, 1, 2, 3, 200, 7}, {0, 1, 2, 3, 200, nan}},
        {16,
         {numberCard("BZERO", 32768), numberCard("BSCALE", 1)},
         {-32768, 0, 1, 2, 32767, -5},
         {0, 32768, 32769, 32770, 65535, 32763}},
        {16,
         {numberCard("BSCALE", 0.5), numberCard("BZERO", 10), numberCard("BLANK", -5)},
         raw,
         {10, 10.5, 11, 11.5, 60, nan}},
        {32, {numberCard("BSCALE", 2), numberCard("BLANK", -5)}, raw, {0, 2, 4, 6, 200, nan}},
        {64, {}, raw, {0, 1, 2, 3, 100, -5}},
        {-32, {}, {0.25, 1, NAN, 3, 1e30, -5}, {0.25, 1, nan, 3, 1e30f, -5}},
        {-64, {numberCard("BZERO", 1)}, {0.5, NAN, 2, 3, 100, -5}, {1.5, nan, 3, 4, 101, -4}},
    };
    ScratchDir dir("fits_test");
    for (const PixelCase& c : cases) {
        SCOPED_TRACE("BITPIX " + std::to_string(c.bitpix));
        std::string path = dir.file("image.fits");
        // The sizes are in FITS axis order, the width first, so that 3 and 2 can't be swapped
        // unnoticed.
        writeFitsImage(path, c.bitpix, {3, 2}, c.raw, c.cards);
        std::unique_ptr<FitsImage> image = FitsImage::read(path.c_str());
        ASSERT_NE(image, nullptr) << last_error();
        EXPECT_EQ(image->width(), 3);
        EXPECT_EQ(image->height(), 2);
        EXPECT_EQ(image->note(), "");
        // Stops the test here if the count is wrong, because the loop below indexes six pixels.
        ASSERT_EQ(image->pixels().size(), 6u);
        for (size_t i = 0; i < 6; i++) {
            // NaN is unequal even to itself, so blanks need isnan() where the other pixels are
            // compared exactly.
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(std::isnan(image->pixels()[i])) << i;
            else
                EXPECT_EQ(image->pixels()[i], c.expected[i]) << i;
        }
    }
}

TEST(FitsImage, ReadsTheFirstExtensionGzipAndTheFirstPlaneOfACube) {
    ScratchDir dir("fits_test");
    std::string ext = dir.file("ext.fits");
    // The last argument puts the image in an extension, so the reader has to go past a primary
    // unit without one. CRPIX1 marks the header that must be returned.
    writeFitsImage(ext, 16, {2, 2}, {1, 2, 3, 4}, {numberCard("CRPIX1", 7)}, true);
    std::unique_ptr<FitsImage> image = FitsImage::read(ext.c_str());
    ASSERT_NE(image, nullptr) << last_error();
    EXPECT_EQ(image->pixels(), (std::vector<float>{1, 2, 3, 4}));
    // The extension's header, with its own cards.
    EXPECT_NE(image->header().find("CRPIX1  = 7"), std::string::npos);
    // The header text is whole cards of 80 characters, without the padding that fills a FITS
    // block.
    EXPECT_EQ(image->header().size(), size_t(image->cards()) * 80);

    std::ifstream in(ext, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string gz = dir.file("ext.fits.gz");
    writeGzip(gz, bytes);
    image = FitsImage::read(gz.c_str());
    ASSERT_NE(image, nullptr) << last_error();
    EXPECT_EQ(image->pixels(), (std::vector<float>{1, 2, 3, 4}));

    std::string cube = dir.file("cube.fits");
    // Three planes of 2 x 1 pixels: {1, 2}, {3, 4} and {5, 6}. Only the first is kept, and the
    // reading succeeds with a note instead of an error.
    writeFitsImage(cube, -32, {2, 1, 3}, {1, 2, 3, 4, 5, 6});
    image = FitsImage::read(cube.c_str());
    ASSERT_NE(image, nullptr) << last_error();
    EXPECT_EQ(image->pixels(), (std::vector<float>{1, 2}));
    EXPECT_EQ(image->note(), cube + " has 3 axes: the first plane is shown");
}

TEST(FitsImage, RefusesWhatIsNoImageWithTheFileAndTheReason) {
    ScratchDir dir("fits_test");
    std::string path = dir.file("bad.fits");
    struct Refusal {
        const char* what;
        void (*write)(const std::string& path);
        const char* reason;
    };
    // The two texts differ in length: the first is shorter than one 2880-byte FITS block, the
    // second, of 6000 bytes, longer than two. Neither may get further than the format check.
    const Refusal refusals[] = {
        {"not FITS", [](const std::string& p) { std::ofstream(p) << "SIMPLE? no, plain text\n"; },
         "not a FITS file"},
        {"long text", [](const std::string& p) { std::ofstream(p) << std::string(6000, 'x'); },
         "not a FITS file"},
        {"no image", [](const std::string& p) { writeFitsImage(p, 8, {}, {}); },
         "no image in the file"},
        {"one axis",
         [](const std::string& p) {
             writeFitsImage(p, 16, {4}, {1, 2, 3, 4});
         },
         "the image has 1 axis; 2 are needed"},
        {"0 x 0",
         [](const std::string& p) {
             writeFitsImage(p, 16, {0, 0}, {});
         },
         "the image has no pixels (0 x 0)"},
        {"all blank",
         [](const std::string& p) {
             // Both pixels are NaN, so the file is well formed but has no value to show.
             writeFitsImage(p, -32, {2, 1}, {NAN, NAN});
         },
         "every pixel is blank"},
        {"truncated",
         [](const std::string& p) {
             writeFitsImage(p, 16, {100, 100}, std::vector<double>(10000, 1.0));
             // The pixels take 100 * 100 * 2 = 20000 bytes, and the cut leaves 6880 in the whole
             // file, so the data must run short. A failed ASSERT here leaves only this lambda, not
             // the test.
             ASSERT_EQ(truncate(p.c_str(), 2880 + 4000), 0);
         },
         "the data unit is truncated"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Every case writes the same path, so each file must be read before the next one replaces
        // it.
        r.write(path);
        EXPECT_EQ(FitsImage::read(path.c_str()), nullptr);
        EXPECT_EQ(std::string(last_error()), "can't read FITS file " + path + ": " + r.reason);
    }
    // No such file; and a name CFITSIO would take as a filter is a file name.
    std::string missing = dir.file("none.fits");
    for (std::string name : {missing, missing + "[1]"}) {
        EXPECT_EQ(FitsImage::read(name.c_str()), nullptr);
        // rfind() from position 0 tests only whether the message starts with this prefix; the
        // reason after it is left open.
        EXPECT_EQ(std::string(last_error()).rfind("can't read FITS file " + name + ": ", 0), 0u)
            << last_error();
    }
}

}  // namespace
