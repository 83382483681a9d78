// TclListBuilder: a list of rows with the text of the append style.
#include "tcl/TclListBuilder.h"

#include <climits>
#include <cstring>

#include "platform/ErrorRecord.h"

namespace {

// The largest text a Tcl value can hold, terminator included.
constexpr size_t MAX_TEXT = (size_t)INT_MAX;

// The bytes that make Tcl quote a list element, and the terminator.
struct StopBytes {
    bool stop[256] = {};
    constexpr StopBytes() {
        const char* special = "{}[]$;\"\\ \f\n\r\t\v";
        for (const char* p = special; *p; p++) stop[static_cast<unsigned char>(*p)] = true;
        stop[0] = true;
    }
};

constexpr StopBytes STOP_BYTES;

/*
 * plainLength --
 *   The length of text when Tcl writes it as a list element unchanged (not
 *   empty, no leading '#', none of the bytes that need quoting), else 0.
 */
size_t plainLength(const char* text) {
    if (*text == '#') return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (!STOP_BYTES.stop[*p]) p++;
    if (*p) return 0;
    return (size_t)(reinterpret_cast<const char*>(p) - text);
}

}  // namespace

TclListBuilder::~TclListBuilder() { release(); }

/*
 * release --
 *   Drops the text and the rows made so far; the builder is empty
 *   afterwards.
 */
void TclListBuilder::release() {
    for (Tcl_Obj* obj : rows_) Tcl_DecrRefCount(obj);
    rows_.clear();
    if (text_) Tcl_Free(text_);
    text_ = nullptr;
    used_ = capacity_ = 0;
    overflow_ = false;
}

/*
 * growText --
 *   Makes room for n more bytes and a terminator; the block at least
 *   doubles when it grows, so building the text stays linear. Returns
 *   false, and marks the builder as overflowed, when the text would
 *   outgrow a Tcl value.
 */
bool TclListBuilder::growText(size_t n) {
    if (overflow_ || used_ + n + 1 > MAX_TEXT) {
        overflow_ = true;
        return false;
    }
    if (used_ + n + 1 <= capacity_) return true;
    size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity < used_ + n + 1) capacity *= 2;
    if (capacity > MAX_TEXT) capacity = MAX_TEXT;
    text_ = Tcl_Realloc(text_, (unsigned)capacity);
    capacity_ = capacity;
    return true;
}

void TclListBuilder::beginRow() {
    appendText(" {", 2);
    rowStart_ = used_;
    cellsInRow_ = 0;
}

/*
 * add --
 *   Appends text as the next element of the current row: quoted as
 *   Tcl_AppendElement quotes it (a leading '#' only for the first element
 *   of the row), separated from the previous element by one blank.
 */
void TclListBuilder::add(const char* text) {
    bool first = cellsInRow_++ == 0;
    size_t length = plainLength(text);
    if (length > 0) {
        if (!reserveText(length + 1)) return;
        if (!first) text_[used_++] = ' ';
        memcpy(text_ + used_, text, length);
        used_ += length;
        return;
    }
    if (!first) appendText(" ", 1);
    int flags = 0;
    int size = Tcl_ScanElement(text, &flags);
    if (!first) flags |= TCL_DONT_QUOTE_HASH;
    // The room reserved includes the terminator that Tcl_ConvertElement writes.
    if (!reserveText((size_t)size)) return;
    used_ += Tcl_ConvertElement(text, text_ + used_, flags);
}

/*
 * endRow --
 *   Closes the current row; its text (between the braces) becomes the
 *   row's element of the list.
 */
void TclListBuilder::endRow() {
    if (!overflow_) {
        Tcl_Obj* row = Tcl_NewStringObj(text_ + rowStart_, (int)(used_ - rowStart_));
        Tcl_IncrRefCount(row);
        rows_.push_back(row);
    }
    appendText("}", 1);
}

int TclListBuilder::setResult(Tcl_Interp* interp) {
    Tcl_ResetResult(interp);
    if (overflow_) {
        release();
        return error("query result too large for a Tcl value (2 GB or more)");
    }
    if (rows_.empty()) {
        release();
        return TCL_OK;
    }
    Tcl_Obj* list = Tcl_NewListObj((int)rows_.size(), rows_.data());
    // The text of the append style stands as the string form of the list.
    Tcl_InvalidateStringRep(list);
    text_[used_] = '\0';
    list->bytes = text_;
    list->length = (int)used_;
    text_ = nullptr;
    Tcl_SetObjResult(interp, list);
    release();
    return TCL_OK;
}
