// choiceList against the "must be" list of Tcl's own option lookup.
#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <vector>

#include "tclplatform/ChoiceList.h"

namespace {

// The text after "must be " in Tcl's message for a word that none of
// words matches exactly.
std::string tclChoices(Tcl_Interp* interp, std::vector<const char*> words) {
    words.push_back(nullptr);
    Tcl_Obj* key = Tcl_NewStringObj("no such word", -1);
    Tcl_IncrRefCount(key);
    int index = -1;
    EXPECT_EQ(Tcl_GetIndexFromObj(interp, key, words.data(), "word", TCL_EXACT, &index), TCL_ERROR);
    Tcl_DecrRefCount(key);
    std::string message = Tcl_GetStringResult(interp);
    const std::string lead = "must be ";
    size_t at = message.find(lead);
    EXPECT_NE(at, std::string::npos) << message;
    return at == std::string::npos ? message : message.substr(at + lead.size());
}

TEST(ChoiceList, IsWrittenAsTclWritesItsChoices) {
    Tcl_Interp* interp = Tcl_CreateInterp();
    const std::vector<std::vector<const char*>> cases = {
        {"one"},
        {"one", "two"},
        {"one", "two", "three"},
        {"center", "convert", "separation", "todeg", "tohms"},
    };
    for (const auto& words : cases) EXPECT_EQ(choiceList(words), tclChoices(interp, words));
    Tcl_DeleteInterp(interp);
}

TEST(ChoiceList, NoWordsGiveNoText) { EXPECT_EQ(choiceList({}), ""); }

}  // namespace
