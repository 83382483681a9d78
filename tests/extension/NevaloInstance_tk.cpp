// Nevalo::getInstance: images looked up by name, and the commands that are
// no Nevalo images refused.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <string>

#include "extension/Nevalo.h"
#include "platform/ErrorRecord.h"
#include "TkInterpreter.h"

namespace {

// Checks the lookup of images by name in a real Tcl interpreter with Tk. The interpreter is made
// once for the suite and shared, so commands and images that one test creates are still there for
// the next unless it deletes them. The tests create commands through eval, then ask
// Nevalo::getInstance for them and compare the pointer or the message in the error record.
class NevaloInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        interp_ = newTkInterpreter();
        ASSERT_NE(interp_, nullptr);
        ASSERT_EQ(Nevalo_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
    }

    // Returns a copy of the result, which the next script run in the interpreter replaces. A
    // failing script is reported but doesn't end the test; the error message is then returned as
    // the value.
    static std::string eval(const char* script) {
        EXPECT_EQ(Tcl_Eval(interp_, script), TCL_OK)
            << script << ": " << Tcl_GetStringResult(interp_);
        return Tcl_GetStringResult(interp_);
    }

    static Tcl_Interp* interp_;
};

Tcl_Interp* NevaloInstanceTest::interp_ = nullptr;

TEST_F(NevaloInstanceTest, FindsTheImageOfTheName) {
    std::string name = eval("image create quonimage -width 10 -height 20");
    Nevalo* image = Nevalo::getInstance(name.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->instname(), name);
    EXPECT_EQ(image->options().height, 20);

    // Renamed, it is found by its new name only.
    eval(("rename " + name + " imageRenamed").c_str());
    EXPECT_EQ(Nevalo::getInstance("imageRenamed"), image);
    EXPECT_EQ(Nevalo::getInstance(name.c_str()), nullptr);
    // The image is deleted by the name it was created with, although its command now has another;
    // the command goes with it, so the new name finds nothing either.
    eval(("image delete " + name).c_str());
    EXPECT_EQ(Nevalo::getInstance("imageRenamed"), nullptr);
}

TEST_F(NevaloInstanceTest, RefusesNamesAndCommandsThatAreNoNevaloImage) {
    eval("proc imageProc {args} {}; image create photo imagePhoto");
    struct Case {
        const char* name;
        const char* message;
    };
    // The message tells which check refused the name. A name that doesn't begin with "image" in
    // lower case, such as "Image1", is no id at all; one that does, such as "imagePhoto", passes
    // that check and is refused because no quonimage stands behind it.
    const Case cases[] = {
        {"photo1", "expected an quonimage id but got: photo1"},
        {"", "expected an quonimage id but got: "},
        {"Image1", "expected an quonimage id but got: Image1"},
        {"image", "expected an \"quonimage\" type image"},
        {"image999", "expected an \"quonimage\" type image"},
        // Commands of other kinds whose names begin with "image".
        {"imageProc", "expected an \"quonimage\" type image"},
        {"imagePhoto", "expected an \"quonimage\" type image"},
    };
    for (const Case& c : cases) {
        // Cleared before each lookup, so that the message compared can't be left from the case
        // before.
        clear_error();
        EXPECT_EQ(Nevalo::getInstance(c.name), nullptr) << c.name;
        EXPECT_STREQ(last_error(), c.message) << c.name;
    }
    // An object command of the images' base class that is no image.
    eval("astrocat imageCatalog");
    clear_error();
    EXPECT_EQ(Nevalo::getInstance("imageCatalog"), nullptr);
    EXPECT_STREQ(last_error(), "expected an \"quonimage\" type image");
}

}  // namespace
