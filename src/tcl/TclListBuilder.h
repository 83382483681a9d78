// TclListBuilder: builds a Tcl list of rows, each a list of texts, in one
// pass. Its text is exactly what appending " {", each text with
// Tcl_AppendElement and "}" for every row to an empty interpreter result
// gives (so it begins with a blank), and its list form is made at the same
// time, so using the value as a list parses nothing.
#pragma once

#include <string>
#include <tcl.h>
#include <vector>

class TclListBuilder {
public:
    TclListBuilder() = default;
    TclListBuilder(const TclListBuilder&) = delete;
    TclListBuilder& operator=(const TclListBuilder&) = delete;
    // Releases the objects of rows not handed out.
    ~TclListBuilder();

    // Starts a new row; add() appends a text to it; endRow() closes it.
    void beginRow();
    void add(const char* text);
    void endRow();

    // Makes the rows the interpreter's result (an empty result when there
    // are none) and empties the builder. Returns TCL_OK, or TCL_ERROR after
    // reporting a text too long for a Tcl value.
    int setResult(Tcl_Interp* interp);

private:
    void release();

    std::string text_;
    std::vector<Tcl_Obj*> rows_;
    std::vector<Tcl_Obj*> cells_;
};
