// The plot-symbol bitmaps, read back from the X server after Cat_Init.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <X11/Xutil.h>

#include <functional>
#include <vector>

#include "TkInterpreter.h"

// Checks the size and pixels of bitmaps that Tk knows by name. The suite creates one interpreter
// and runs Cat_Init on it before any bitmap is looked up, and the tests share it through a static
// pointer. The helper pixels copies a bitmap into memory and returns a function that looks up
// single pixels. Four symbols are compared with formulas point by point; the full set of ten need
// only be 16 by 16 and not blank.
extern "C" int Cat_Init(Tcl_Interp* interp);

namespace {

class BitmapsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        interp_ = newTkInterpreter();
        ASSERT_NE(interp_, nullptr);
        ASSERT_EQ(Cat_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
    }

    // Returns the pixel at (x, y) of the named bitmap: 1 for foreground.
    static std::function<int(int, int)> pixels(const char* name, int* width, int* height) {
        Tk_Window win = Tk_MainWindow(interp_);
        Pixmap bitmap = Tk_GetBitmap(interp_, win, name);
        // An ASSERT cannot be used here because it returns without a value, so the None case is
        // handled separately below.
        EXPECT_NE(bitmap, None) << name << ": " << Tcl_GetStringResult(interp_);
        // Width and height keep the caller's 0, so the size checks fail too.
        if (bitmap == None) return [](int, int) { return -1; };
        Tk_SizeOfBitmap(Tk_Display(win), bitmap, width, height);
        XImage* image = XGetImage(Tk_Display(win), bitmap, 0, 0, *width, *height, 1, XYPixmap);
        std::vector<int> bits(*width * *height);
        for (int y = 0; y < *height; y++)
            for (int x = 0; x < *width; x++) bits[y * *width + x] = XGetPixel(image, x, y) ? 1 : 0;
        XDestroyImage(image);
        // Each Tk_GetBitmap needs a matching Tk_FreeBitmap; the bits are already copied.
        Tk_FreeBitmap(Tk_Display(win), bitmap);
        int w = *width;
        // The captures are copies, so the function outlives the image and the caller's width
        // variable.
        return [bits, w](int x, int y) { return bits[y * w + x]; };
    }

    static Tcl_Interp* interp_;
};

Tcl_Interp* BitmapsTest::interp_ = nullptr;

struct Shape {
    const char* name;
    std::function<bool(int, int)> set;  // which pixels are foreground
};

TEST_F(BitmapsTest, ShapesHaveTheirPixels) {
    const Shape shapes[] = {
        {"symb_square", [](int x, int y) { return x == 0 || x == 15 || y == 0 || y == 15; }},
        {"symb_plus", [](int x, int y) { return x == 8 || y == 7; }},
        {"symb_line", [](int x, int) { return x == 8; }},
        {"symb_cross", [](int x, int y) { return x == y || x == 15 - y; }},
    };
    for (const Shape& s : shapes) {
        int w = 0, h = 0;
        auto pixel = pixels(s.name, &w, &h);
        ASSERT_EQ(w, 16) << s.name;
        ASSERT_EQ(h, 16) << s.name;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                EXPECT_EQ(pixel(x, y), s.set(x, y) ? 1 : 0) << s.name << " at " << x << "," << y;
    }
}

TEST_F(BitmapsTest, AllTenAreDefined) {
    const char* names[] = {"symb_circle", "symb_cross",    "symb_diamond", "symb_ellipse",
                           "symb_plus",   "symb_triangle", "symb_square",  "symb_line",
                           "symb_arrow",  "symb_compass"};
    for (const char* name : names) {
        int w = 0, h = 0;
        auto pixel = pixels(name, &w, &h);
        EXPECT_EQ(w, 16) << name;
        EXPECT_EQ(h, 16) << name;
        int set = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) set += pixel(x, y);
        EXPECT_GT(set, 0) << name;
    }
}

}  // namespace
