// ChoiceList: the list of valid words in a Tcl error message, written the
// way Tcl writes it after "must be" ("a", "a or b", "a, b, or c").
#pragma once

#include <string>
#include <vector>

// Returns the words joined as Tcl joins the choices of its "bad option"
// messages: ", " between them, " or " before the last one and a comma
// before that " or " when there are three or more. Empty for no words.
std::string choiceList(const std::vector<const char*>& words);
