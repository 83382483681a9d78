// TclListBuilder: builds a Tcl list of rows, each a list of texts, in one
// pass. Its text is exactly what appending " {", each text with
// Tcl_AppendElement and "}" for every row to an empty interpreter result
// gives (so it begins with a blank). Its list form is made at the same time.
// A row's element shares one copy of the rows' texts with the other rows of
// the list and gets a text of its own only when it is first used (as a
// text, or as a list of its cells); so neither the whole result nor a row is
// parsed more than once, and a row never used costs no copy. The shared copy
// lives until the last row that has not been used yet is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tcl.h>
#include <vector>

class TclListBuilder {
public:
    TclListBuilder() = default;
    TclListBuilder(const TclListBuilder&) = delete;
    TclListBuilder& operator=(const TclListBuilder&) = delete;
    // Releases the text.
    ~TclListBuilder();

    // Tells how many rows will come in all: once the first rows show their
    // size, the text gets its room in one step instead of growing by copies.
    void expectRows(size_t rows);

    // Starts a new row; add() appends a text to it; endRow() closes it.
    void beginRow();
    void add(const char* text) {
        bool first = cellsInRow_++ == 0;
        if (!copyShort(text, first)) addQuoted(text, first);
    }
    // Appends a text that Tcl writes as a list element unchanged: not
    // empty, no leading '#' and none of the bytes that need quoting (a
    // printed number, say), ended within its buffer of N bytes. The whole
    // buffer is copied: a copy of fixed size is cheaper than one of the
    // text's length.
    template <size_t N>
    void addPlainBuffer(const char (&text)[N]) {
        bool first = cellsInRow_++ == 0;
        if (!reserveText(N + 1)) return;
        char* p = text_ + used_;
        if (!first) *p++ = ' ';
        memcpy(p, text, N);
        used_ = (size_t)(p - text_) + strlen(text);
    }
    void endRow();

    // Makes the rows the interpreter's result (an empty result when there
    // are none) and empties the builder. Returns TCL_OK, or TCL_ERROR after
    // reporting a text too long for a Tcl value (or no memory for the
    // rows' copy).
    int setResult(Tcl_Interp* interp);

private:
    // Where a row's text lies in text_: [begin, end).
    struct RowSpan {
        uint32_t begin, end;
    };

    void release();
    // Makes room for n more bytes of text and a terminator; false when the
    // text would outgrow a Tcl value.
    bool reserveText(size_t n) {
        return (!overflow_ && used_ + n + 1 <= capacity_) || growText(n);
    }
    // reserveText when the block is too small (or the text overflowed).
    bool growText(size_t n);
    // Gives the block room for the expected rows at the size of those so far.
    void reserveForExpectedRows();
    void appendText(const char* s, size_t n) {
        if (!reserveText(n)) return;
        memcpy(text_ + used_, s, n);
        used_ += n;
    }
    // add() for the texts that copyShort does not take.
    void addQuoted(const char* text, bool first);
    // Appends a short plain or braced text in one pass; false when text
    // is not one (nothing written).
    bool copyShort(const char* text, bool first);
    // The row elements for the list, over one shared copy of the text;
    // false after reporting when there is no memory for it.
    bool makeRowObjects(std::vector<Tcl_Obj*>& objects) const;

    // The text so far: used_ bytes of a block of capacity_ made with
    // Tcl_Alloc, which becomes the result's string form.
    char* text_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
    bool overflow_ = false;
    size_t expectedRows_ = 0;
    std::vector<RowSpan> rows_;
    size_t rowStart_ = 0;
    int cellsInRow_ = 0;
};
