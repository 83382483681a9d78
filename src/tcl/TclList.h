// TclList: the items of a Tcl list split with Tcl_SplitList, released when
// the object goes.
#pragma once

#include <tcl.h>

class TclList {
public:
    TclList() = default;
    TclList(const TclList&) = delete;
    TclList& operator=(const TclList&) = delete;
    ~TclList() { release(); }

    // Splits text into its items, replacing those held so far. Returns the
    // Tcl status; on failure Tcl's message is the interpreter result and the
    // list is empty.
    int split(Tcl_Interp* interp, const char* text) {
        release();
        return Tcl_SplitList(interp, text, &count_, &items_);
    }

    int size() const { return count_; }
    const char* operator[](int i) const { return items_[i]; }
    // The item array (null when empty), for interfaces that take char**.
    char** items() const { return const_cast<char**>(items_); }

private:
    void release() {
        if (items_) Tcl_Free(reinterpret_cast<char*>(items_));
        items_ = nullptr;
        count_ = 0;
    }

    int count_ = 0;
    const char** items_ = nullptr;
};
