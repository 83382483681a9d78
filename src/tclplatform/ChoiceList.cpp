// ChoiceList: the list of valid words in a Tcl error message.
#include "tclplatform/ChoiceList.h"

std::string choiceList(const std::vector<const char*>& words) {
    std::string text;
    const size_t n = words.size();
    for (size_t i = 0; i < n; i++) {
        if (i > 0) text += n > 2 ? ", " : " ";
        if (i > 0 && i + 1 == n) text += "or ";
        text += words[i];
    }
    return text;
}
