// A Tk interpreter with the image type "quonimage", shared by the tests of
// one program, and helpers to run scripts in it.
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <string>

#include "quon/QuonImage.h"

class QuonFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (interp_) return;
        interp_ = Tcl_CreateInterp();
        ASSERT_EQ(Tcl_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
        ASSERT_EQ(Tk_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
        ASSERT_EQ(Quon_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
    }

    // Deletes the images and widgets a test made.
    void TearDown() override {
        run("foreach i [image names] { if {[image type $i] eq \"quonimage\"} { image delete $i } }"
            "; foreach w [winfo children .] { destroy $w }");
    }

    // Runs script; its result, or "ERROR: " and the message.
    static std::string run(const std::string& script) {
        int status = Tcl_Eval(interp_, script.c_str());
        std::string result = Tcl_GetStringResult(interp_);
        return status == TCL_OK ? result : "ERROR: " + result;
    }

    // The object of the image command name, or null.
    static QuonImage* image(const std::string& name) {
        Tcl_CmdInfo info;
        if (!Tcl_GetCommandInfo(interp_, name.c_str(), &info)) return nullptr;
        return static_cast<QuonImage*>(static_cast<TclCommand*>(info.clientData));
    }

    static Tcl_Interp* interp_;
};

inline Tcl_Interp* QuonFixture::interp_ = nullptr;
