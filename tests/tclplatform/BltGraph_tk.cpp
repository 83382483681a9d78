// Blt_GraphElement against a real BLT graph widget.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <string>

#include "tclplatform/BltGraph.h"
#include "tclplatform/Tovrel.h"

namespace {

// Runs Blt_GraphElement in an interpreter with Tk and the utility layer loaded, and reads its
// effects back through Tcl scripts. Each test gets a new interpreter, so widgets of one test are
// gone in the next. SetUp starts Tcl, then Tk, then Tovrel; BLT itself is required by the test
// that creates a graph.
class BltGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp_ = Tcl_CreateInterp();
        ASSERT_EQ(Tcl_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
        ASSERT_EQ(Tk_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
        // The utility layer's entry point sets up the library's stubs table.
        ASSERT_EQ(Tovrel_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
    }
    void TearDown() override { Tcl_DeleteInterp(interp_); }

    std::string eval(const char* script) {
        EXPECT_EQ(Tcl_Eval(interp_, script), TCL_OK) << script << ": " << Tcl_GetStringResult(interp_);
        return Tcl_GetStringResult(interp_);
    }

    Tcl_Interp* interp_ = nullptr;
};

TEST_F(BltGraphTest, FillsElementThroughVectors) {
    eval("package require BLT; blt::graph .g; .g element create e1");
    const double points[] = {1.0, 10.0, 2.0, 20.5, 3.0, -1.0};
    // The count is of numbers, not points: 6 values are the pairs (1, 10), (2, 20.5) and (3, -1),
    // split into xv and yv.
    ASSERT_EQ(Blt_GraphElement(interp_, ".g", "e1", 6, points, "xv", "yv"), 0)
        << Tcl_GetStringResult(interp_);
    EXPECT_EQ(eval("xv range 0 end"), "1.0 2.0 3.0");
    EXPECT_EQ(eval("yv range 0 end"), "10.0 20.5 -1.0");
    EXPECT_EQ(eval(".g element cget e1 -xdata"), "::xv");
    // Existing vectors are refilled, not created again.
    const double fewer[] = {5.0, 6.0};
    ASSERT_EQ(Blt_GraphElement(interp_, ".g", "e1", 2, fewer, "xv", "yv"), 0);
    // A single value shows that refilling also shortens the vector, from three entries to one.
    EXPECT_EQ(eval("yv range 0 end"), "6.0");
}

TEST_F(BltGraphTest, UnknownGraphFails) {
    const double points[] = {1.0, 2.0};
    EXPECT_EQ(Blt_GraphElement(interp_, ".nosuch", "e1", 2, points, "xv2", "yv2"), 1);
    EXPECT_NE(std::string(Tcl_GetStringResult(interp_)).find(".nosuch"), std::string::npos);
}

}  // namespace
