// TclListBuilder: a list of rows with the text of the append style.
#include "tcl/TclListBuilder.h"

#include <climits>
#include <cstring>

#include "platform/ErrorRecord.h"

TclListBuilder::~TclListBuilder() { release(); }

/*
 * release --
 *   Drops the objects made so far; the builder is empty afterwards.
 */
void TclListBuilder::release() {
    for (Tcl_Obj* obj : cells_) Tcl_DecrRefCount(obj);
    for (Tcl_Obj* obj : rows_) Tcl_DecrRefCount(obj);
    cells_.clear();
    rows_.clear();
    text_.clear();
}

void TclListBuilder::beginRow() { text_ += " {"; }

/*
 * add --
 *   Appends text as the next element of the current row: quoted as
 *   Tcl_AppendElement quotes it (a leading '#' only for the first element
 *   of the row), separated from the previous element by one blank.
 */
void TclListBuilder::add(const char* text) {
    int flags = 0;
    int size = Tcl_ScanElement(text, &flags);
    if (!cells_.empty()) {
        text_ += ' ';
        flags |= TCL_DONT_QUOTE_HASH;
    }
    size_t used = text_.size();
    text_.resize(used + size + 1);
    int written = Tcl_ConvertElement(text, &text_[used], flags);
    text_.resize(used + written);

    Tcl_Obj* cell = Tcl_NewStringObj(text, -1);
    Tcl_IncrRefCount(cell);
    cells_.push_back(cell);
}

/*
 * endRow --
 *   Closes the current row: its cells become one list object.
 */
void TclListBuilder::endRow() {
    text_ += '}';
    Tcl_Obj* row = Tcl_NewListObj((int)cells_.size(), cells_.data());
    Tcl_IncrRefCount(row);
    for (Tcl_Obj* obj : cells_) Tcl_DecrRefCount(obj);
    cells_.clear();
    rows_.push_back(row);
}

int TclListBuilder::setResult(Tcl_Interp* interp) {
    Tcl_ResetResult(interp);
    if (text_.size() >= (size_t)INT_MAX) {
        std::string size = std::to_string(text_.size());
        release();
        return error("result too large for a Tcl value, bytes: ", size.c_str());
    }
    if (rows_.empty()) {
        release();
        return TCL_OK;
    }
    Tcl_Obj* list = Tcl_NewListObj((int)rows_.size(), rows_.data());
    // The text of the append style stands as the string form of the list.
    Tcl_InvalidateStringRep(list);
    list->bytes = Tcl_Alloc((unsigned)text_.size() + 1);
    memcpy(list->bytes, text_.c_str(), text_.size() + 1);
    list->length = (int)text_.size();
    Tcl_SetObjResult(interp, list);
    release();
    return TCL_OK;
}
