// The display of FITS pixels: the canvas pixel that shows each image pixel
// at a zoom, the limits of each -scale, and the colour maps.
#include <random>

#include "FitsFiles.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"
#include "quon/FitsDisplay.h"

namespace {

// A FitsDisplay of a width x height image of values (FITS order).
std::unique_ptr<FitsDisplay> display(int width, int height, const std::vector<double>& values) {
    ScratchDir dir("fits_display");
    std::string path = dir.file("d.fits");
    writeFitsImage(path, -32, {width, height}, values);
    std::unique_ptr<FitsImage> image = FitsImage::read(path.c_str());
    EXPECT_NE(image, nullptr) << last_error();
    return image ? std::make_unique<FitsDisplay>(std::move(image)) : nullptr;
}

// The grey levels (red bytes) of a rendered block, rows from the top.
std::vector<std::vector<int>> greys(const FitsDisplay& d, double zoom, int x, int y, int w, int h) {
    std::vector<uint32_t> rgba((size_t)w * h);
    d.render(zoom, x, y, w, h, rgba.data());
    std::vector<std::vector<int>> rows(h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const uint8_t* c = reinterpret_cast<const uint8_t*>(&rgba[(size_t)j * w + i]);
            EXPECT_EQ(c[3], 255);
            rows[j].push_back(c[0]);
        }
    return rows;
}

using Rows = std::vector<std::vector<int>>;

TEST(FitsDisplay, ShowsTheFirstRowAtTheBottomAtEveryZoom) {
    // 0..255 linear: level = value; the NaN pixel is black.
    auto d = display(3, 2, {0, 51, 102, 153, NAN, 255});
    ImageScale linear;
    ASSERT_EQ(ImageScale::parse("linear", linear), 0);
    d->setScale(linear);
    EXPECT_EQ(d->low(), 0);
    EXPECT_EQ(d->high(), 255);
    EXPECT_EQ(greys(*d, 1, 0, 0, 3, 2), (Rows{{153, 0, 255}, {0, 51, 102}}));
    EXPECT_EQ(greys(*d, 2, 0, 0, 6, 4), (Rows{{153, 153, 0, 0, 255, 255},
                                              {153, 153, 0, 0, 255, 255},
                                              {0, 0, 51, 51, 102, 102},
                                              {0, 0, 51, 51, 102, 102}}));
    // A part only, and beyond the image (black).
    EXPECT_EQ(greys(*d, 2, 3, 1, 4, 2), (Rows{{0, 255, 255, 0}, {51, 102, 102, 0}}));
    // Zoomed out: the pixel under each canvas pixel's centre.
    EXPECT_EQ(greys(*d, 0.5, 0, 0, 2, 1), (Rows{{0, 0}}));
}

TEST(FitsDisplay, ScalesByEachChoiceAndColours) {
    std::vector<double> ramp(1000);
    for (int i = 0; i < 1000; i++) ramp[i] = i;
    auto d = display(100, 10, ramp);
    struct Case {
        const char* scale;
        double low, high;
    };
    const Case cases[] = {
        {"linear", 0, 999},         {"percentile", 2, 997},  // 0.25 % of 999 from each end, rounded
        {"percentile 90", 50, 949}, {"  percentile   50 ", 250, 749}, {"percentile 100", 0, 999},
        {"zscale", 0, 999},  // a straight line: its slope reaches both ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ImageScale s;
        ASSERT_EQ(ImageScale::parse(c.scale, s), 0) << last_error();
        d->setScale(s);
        EXPECT_EQ(d->low(), c.low);
        EXPECT_EQ(d->high(), c.high);
    }
    // zscale leaves the bright stars out: the sorted sky of uniform noise
    // +-10 rises by 20 over the sample, four times that with the contrast
    // 0.25, so the limits are the median -+ 40 within the sample's range:
    // the sky's least value 90, and 140.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-10, 10);
    std::vector<double> sky(100 * 100);
    for (size_t i = 0; i < sky.size(); i++) sky[i] = i % 97 == 0 ? 10000 : 100 + noise(random);
    d = display(100, 100, sky);
    ImageScale z;
    ASSERT_EQ(ImageScale::parse("zscale", z), 0);
    d->setScale(z);
    EXPECT_NEAR(d->low(), 90, 0.1);
    EXPECT_NEAR(d->high(), 140, 3);

    for (const char* bad : {"", "log", "percentile 0", "percentile 101", "percentile x",
                            "percentile 99 1", "linear 2"}) {
        ImageScale s;
        EXPECT_EQ(ImageScale::parse(bad, s), 1);
        EXPECT_EQ(std::string(last_error()),
                  std::string("bad -scale value \"") + bad +
                      "\": must be linear, percentile ?P? (0 < P <= 100), or zscale");
    }
}

TEST(FitsDisplay, ColourMapsRunFromTheirFirstToTheirLastColour) {
    // Level 128 lies 0.502 of the way: heat's green and rainbow's blue are
    // 0.49 of the way between their neighbouring colours there.
    struct Case {
        const char* name;
        std::array<uint8_t, 3> first, middle, last;
    };
    const Case cases[] = {
        {"grey", {0, 0, 0}, {128, 128, 128}, {255, 255, 255}},
        {"invgrey", {255, 255, 255}, {127, 127, 127}, {0, 0, 0}},
        {"heat", {0, 0, 0}, {255, 125, 0}, {255, 255, 255}},
        {"cool", {0, 0, 0}, {0, 2, 255}, {255, 255, 255}},
        {"rainbow", {128, 0, 255}, {0, 255, 125}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourMap map;
        ASSERT_EQ(ColourMap::find(c.name, map), 0);
        EXPECT_EQ(map.colours[0], c.first);
        EXPECT_EQ(map.colours[128], c.middle);
        EXPECT_EQ(map.colours[255], c.last);
    }
    ColourMap map;
    EXPECT_EQ(ColourMap::find("gray", map), 1);
    EXPECT_EQ(std::string(last_error()),
              "bad -colormap value \"gray\": must be grey, invgrey, heat, cool, or rainbow");
}

}  // namespace
