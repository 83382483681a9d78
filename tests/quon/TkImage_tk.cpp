// The Tk side of "quonimage" images: the canvas that displays one, what
// it shows, and deleting an image while a canvas displays it.
#include <string>

// The fixture first: GoogleTest's headers do not stand after X11's.
// clang-format off
#include "QuonFixture.h"
#include <X11/Xutil.h>
// clang-format on

namespace {

class TkImageTest : public QuonFixture {
protected:
    // The canvas name of image im.
    static std::string canvasOf(const char* im) {
        QuonImage* p = image(im);
        return p ? p->canvasName() : "(no image)";
    }
};

// Steps of a script and the canvas name after each.
struct Step {
    const char* script;
    const char* canvas;
};

TEST_F(TkImageTest, CanvasNameIsTheCanvasThatShowsTheImage) {
    const Step steps[] = {
        {"image create quonimage im -width 20 -height 10", ""},
        {"canvas .c; set item [.c create image 0 0 -image im -anchor nw]", ".c"},
        // Another canvas that begins to show it takes over; a label does not.
        {"canvas .d; .d create image 5 5 -image im", ".d"},
        {"label .l -image im", ".d"},
        // When it stops, the canvas before is the one again.
        {"destroy .d", ".c"},
        {".c delete $item", ""},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(run(step.script).rfind("ERROR", 0), std::string::npos) << step.script;
        EXPECT_EQ(canvasOf("im"), step.canvas) << step.script;
    }
}

TEST_F(TkImageTest, ShowsABlackAreaOfItsSizeInCanvasPixels) {
    run("image create quonimage im -width 20 -height 10 -zoom 2");
    run("canvas .c -width 100 -height 60 -background white -highlightthickness 0 -bd 0;"
        ".c create image 0 0 -image im -anchor nw; pack .c; update");
    Tk_Window win = Tk_NameToWindow(interp_, ".c", Tk_MainWindow(interp_));
    ASSERT_NE(win, nullptr);
    XImage* shot = XGetImage(Tk_Display(win), Tk_WindowId(win), 0, 0, 100, 60, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    unsigned long white = WhitePixelOfScreen(Tk_Screen(win));
    unsigned long black = BlackPixelOfScreen(Tk_Screen(win));
    EXPECT_EQ(XGetPixel(shot, 0, 0), black);
    EXPECT_EQ(XGetPixel(shot, 39, 19), black);
    EXPECT_EQ(XGetPixel(shot, 40, 10), white);
    EXPECT_EQ(XGetPixel(shot, 10, 20), white);
    XDestroyImage(shot);
}

// Each way of deleting a displayed image: the command and the image go,
// the canvas keeps the item with an empty image and redraws; a new image
// of the name shows there.
TEST_F(TkImageTest, DeletingADisplayedImageLeavesNothingBehind) {
    for (const char* deletion : {"image delete im", "rename im {}"}) {
        SCOPED_TRACE(deletion);
        run("image create quonimage im -width 20 -height 10; canvas .c; pack .c;"
            ".c create image 0 0 -image im -anchor nw -tags pic; update");
        EXPECT_EQ(run(deletion), "");
        EXPECT_EQ(run("list [lsearch [image names] im] [info commands im]"), "-1 {}");
        EXPECT_EQ(run(".c move pic 3 3; update; .c itemcget pic -image"), "im");
        EXPECT_EQ(run("image create quonimage im -width 5 -height 4; update; .c bbox pic"),
                  "3 3 8 7");
        EXPECT_EQ(canvasOf("im"), ".c");
        run("destroy .c; image delete im");
    }
}

// A new image of the same name replaces the one a canvas shows.
TEST_F(TkImageTest, ReplacingADisplayedImage) {
    run("image create quonimage im -width 20 -height 10; canvas .c; pack .c;"
        ".c create image 0 0 -image im -anchor nw -tags pic; update");
    EXPECT_EQ(run("image create quonimage im -width 3 -height 2 -zoom 2; update; .c bbox pic"),
              "0 0 6 4");
    EXPECT_EQ(run("im cget -width"), "3");
    EXPECT_EQ(canvasOf("im"), ".c");
}

// An interpreter deleted with its images displayed and not: nothing of
// them is touched after (the sanitizer build sees to that).
TEST_F(TkImageTest, InterpreterDeletedWithItsImages) {
    for (const char* end : {"", "destroy .", "rename shown {}"}) {
        SCOPED_TRACE(end);
        Tcl_Interp* other = Tcl_CreateInterp();
        ASSERT_EQ(Tcl_Init(other), TCL_OK);
        ASSERT_EQ(Tk_Init(other), TCL_OK);
        ASSERT_EQ(Quon_Init(other), TCL_OK);
        EXPECT_EQ(Tcl_Eval(other,
                           "image create quonimage shown -width 5 -height 5;"
                           "image create quonimage hidden; canvas .c; pack .c;"
                           ".c create image 0 0 -image shown -anchor nw; update"),
                  TCL_OK)
            << Tcl_GetStringResult(other);
        Tcl_Eval(other, end);
        Tcl_DeleteInterp(other);
    }
    EXPECT_EQ(run("image create quonimage im; im cget -width"), "1");
}

}  // namespace
