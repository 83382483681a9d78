// TclListBuilder: builds a Tcl list of rows, each a list of texts, in one
// pass. Its text is exactly what appending " {", each text with
// Tcl_AppendElement and "}" for every row to an empty interpreter result
// gives (so it begins with a blank). Its list form is made at the same time,
// each row held as its own text, which Tcl turns into a list of the row's
// texts when the row is first used as one; so neither the whole result nor
// a row is parsed more than once.
#pragma once

#include <cstddef>
#include <cstring>
#include <tcl.h>
#include <vector>

class TclListBuilder {
public:
    TclListBuilder() = default;
    TclListBuilder(const TclListBuilder&) = delete;
    TclListBuilder& operator=(const TclListBuilder&) = delete;
    // Releases the text and the rows not handed out.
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
    // Makes room for n more bytes of text and a terminator; false when the
    // text would outgrow a Tcl value.
    bool reserveText(size_t n) {
        return (!overflow_ && used_ + n + 1 <= capacity_) || growText(n);
    }
    // reserveText when the block is too small (or the text overflowed).
    bool growText(size_t n);
    void appendText(const char* s, size_t n) {
        if (!reserveText(n)) return;
        memcpy(text_ + used_, s, n);
        used_ += n;
    }

    // The text so far: used_ bytes of a block of capacity_ made with
    // Tcl_Alloc, which becomes the result's string form.
    char* text_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
    bool overflow_ = false;
    std::vector<Tcl_Obj*> rows_;
    size_t rowStart_ = 0;
    int cellsInRow_ = 0;
};
