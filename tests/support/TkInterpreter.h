// An interpreter with Tcl and Tk for the Tk test programs, the packages'
// script libraries found in the sources.
#pragma once
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

// A new interpreter with Tcl and Tk initialised and cat_library and
// nevalo_library set; null after a failed test assertion.
inline Tcl_Interp* newTkInterpreter() {
    Tcl_Interp* interp = Tcl_CreateInterp();
    EXPECT_EQ(Tcl_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
    EXPECT_EQ(Tk_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
    if (::testing::Test::HasFailure()) return nullptr;
    Tcl_SetVar(interp, "cat_library", CAT_SOURCE_DIR "/library", TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp, "nevalo_library", CAT_SOURCE_DIR "/extension-library", TCL_GLOBAL_ONLY);
    return interp;
}
