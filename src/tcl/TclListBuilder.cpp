// TclListBuilder: a list of rows with the text of the append style.
#include "tcl/TclListBuilder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ErrorRecord.h"

namespace {

// The largest text a Tcl value can hold, terminator included.
constexpr size_t MAX_TEXT = (size_t)INT_MAX;

// The longest text that add copies in one pass.
constexpr size_t SHORT_TEXT = 64;

// Rows built before the text is given the room of all expected rows.
constexpr size_t SAMPLE_ROWS = 64;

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

// The copy of a list's row texts that its row elements share, each row's
// text ended by a NUL; one block with the texts right behind the header,
// freed with the last of the rows.
struct SharedRows {
    size_t refs;
    char* text;
};

void releaseShared(SharedRows* shared) {
    if (--shared->refs == 0) free(shared);
}

// The row element type: twoPtrValue.ptr1 is the SharedRows, ptr2 the row's
// text in it. The string form is made (and the row parsed as a list) only
// when the row is used.
void freeRowRep(Tcl_Obj* obj) {
    releaseShared(static_cast<SharedRows*>(obj->internalRep.twoPtrValue.ptr1));
}

void updateRowString(Tcl_Obj* obj) {
    const char* text = static_cast<const char*>(obj->internalRep.twoPtrValue.ptr2);
    size_t length = strlen(text);
    obj->bytes = Tcl_Alloc((unsigned)length + 1);
    memcpy(obj->bytes, text, length + 1);
    obj->length = (int)length;
}

void dupRowRep(Tcl_Obj* from, Tcl_Obj* to);

const Tcl_ObjType ROW_TYPE = {"query row", freeRowRep, dupRowRep, updateRowString, nullptr};

void dupRowRep(Tcl_Obj* from, Tcl_Obj* to) {
    to->internalRep = from->internalRep;
    static_cast<SharedRows*>(to->internalRep.twoPtrValue.ptr1)->refs++;
    to->typePtr = &ROW_TYPE;
}

}  // namespace

TclListBuilder::~TclListBuilder() { release(); }

/*
 * release --
 *   Drops the text and the rows made so far; the builder is empty
 *   afterwards.
 */
void TclListBuilder::release() {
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

void TclListBuilder::expectRows(size_t rows) {
    expectedRows_ = rows;
    rows_.reserve(rows);
}

/*
 * reserveForExpectedRows --
 *   Grows the block once to the room that the expected rows need at the
 *   average size of the rows built so far, with a quarter more for rows
 *   longer than these; setResult gives back what is left over.
 */
void TclListBuilder::reserveForExpectedRows() {
    if (overflow_ || rows_.empty() || expectedRows_ <= rows_.size()) return;
    size_t perRow = used_ / rows_.size() + 1;
    if (perRow > MAX_TEXT / expectedRows_) return;  // growText reports the overflow
    size_t room = perRow * expectedRows_;
    room += room / 4;
    if (room > capacity_ && room < MAX_TEXT) {
        text_ = Tcl_Realloc(text_, (unsigned)room);
        capacity_ = room;
    }
}

void TclListBuilder::beginRow() {
    appendText(" {", 2);
    rowStart_ = used_;
    cellsInRow_ = 0;
}

/*
 * addQuoted --
 *   Appends text as the next element of the current row: quoted as
 *   Tcl_AppendElement quotes it (a leading '#' only for the first element
 *   of the row), separated from the previous element by one blank.
 */
void TclListBuilder::addQuoted(const char* text, bool first) {
    if (!first) appendText(" ", 1);
    int flags = 0;
    int size = Tcl_ScanElement(text, &flags);
    if (!first) flags |= TCL_DONT_QUOTE_HASH;
    // The room reserved includes the terminator that Tcl_ConvertElement writes.
    if (!reserveText((size_t)size)) return;
    used_ += Tcl_ConvertElement(text, text_ + used_, flags);
}

/*
 * copyShort --
 *   The common cell in one pass: copies a text of at most SHORT_TEXT bytes
 *   while scanning it, when Tcl writes it as a list element unchanged (not
 *   empty, no leading '#', none of the bytes that need quoting) or in
 *   braces (the only such bytes are blanks). Returns true when the element
 *   is written, false with nothing written for any other text, which Tcl's
 *   own scanner then quotes.
 */
bool TclListBuilder::copyShort(const char* text, bool first) {
    if (*text == '#' || *text == '\0') return false;
    const size_t room = SHORT_TEXT + 4;  // blank, braces, terminator
    // Near the limit of a Tcl value the general path reserves what it needs.
    if (capacity_ - used_ < room && (overflow_ || used_ + room > MAX_TEXT || !growText(room - 1)))
        return false;
    char* out = text_ + used_;
    if (!first) *out++ = ' ';
    char* cell = out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + SHORT_TEXT;
    bool braced = false;
    for (; p < end; p++) {
        const unsigned char c = *p;
        if (!STOP_BYTES.stop[c]) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c != ' ') break;
        if (!braced) {
            // A copy of fixed size, within the room reserved.
            char moved[SHORT_TEXT];
            memcpy(moved, cell, SHORT_TEXT);
            memcpy(cell + 1, moved, SHORT_TEXT);
            *cell = '{';
            out++;
            braced = true;
        }
        *out++ = ' ';
    }
    if (p == end || *p != '\0') return false;
    if (braced) *out++ = '}';
    used_ = (size_t)(out - text_);
    return true;
}

/*
 * endRow --
 *   Closes the current row; its text (between the braces) becomes the
 *   row's element of the list.
 */
void TclListBuilder::endRow() {
    if (!overflow_) {
        rows_.push_back(RowSpan{(uint32_t)rowStart_, (uint32_t)used_});
        if (rows_.size() == SAMPLE_ROWS) reserveForExpectedRows();
    }
    appendText("}", 1);
}

/*
 * makeRowObjects --
 *   Copies the text once for the rows to share, ends each row's text there
 *   with a NUL and sets objects to an element of the row type for each row
 *   (not yet referenced). Returns false after reporting that there is no
 *   memory for the copy.
 */
bool TclListBuilder::makeRowObjects(std::vector<Tcl_Obj*>& objects) const {
    auto* shared = static_cast<SharedRows*>(malloc(sizeof(SharedRows) + used_ + 1));
    if (!shared) {
        error("no memory for the rows of the query result");
        return false;
    }
    shared->text = reinterpret_cast<char*>(shared + 1);
    memcpy(shared->text, text_, used_);
    shared->refs = rows_.size();
    objects.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); i++) {
        shared->text[rows_[i].end] = '\0';
        Tcl_Obj* row = Tcl_NewObj();
        row->bytes = nullptr;  // a new value holds Tcl's shared empty text
        row->internalRep.twoPtrValue.ptr1 = shared;
        row->internalRep.twoPtrValue.ptr2 = shared->text + rows_[i].begin;
        row->typePtr = &ROW_TYPE;
        objects[i] = row;
    }
    return true;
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
    std::vector<Tcl_Obj*> rows;
    if (!makeRowObjects(rows)) {
        release();
        return TCL_ERROR;
    }
    Tcl_Obj* list = Tcl_NewListObj((int)rows.size(), rows.data());
    // The text of the append style stands as the string form of the list.
    Tcl_InvalidateStringRep(list);
    text_[used_] = '\0';
    // Room reserved for rows that turned out shorter goes back.
    if (capacity_ - used_ > capacity_ / 8) text_ = Tcl_Realloc(text_, (unsigned)(used_ + 1));
    list->bytes = text_;
    list->length = (int)used_;
    text_ = nullptr;
    Tcl_SetObjResult(interp, list);
    release();
    return TCL_OK;
}
