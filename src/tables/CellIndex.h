// CellIndex: where the cells of a table's stored rows lie in its text.
//
// The offset of cell (s, c) from the start of the text is entry
// s * numCols + c: 32 bits wide for a text below 4 GiB, 64 bits otherwise,
// so that the index of a file takes half the room of pointers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The cells of one stored row, by column; false when there is no row.
class RowCells {
public:
    RowCells() = default;
    RowCells(char* text, const uint32_t* narrow, const uint64_t* wide)
        : text_(text), narrow_(narrow), wide_(wide) {}

    // The text of cell col (a column of the table).
    char* operator[](int col) const { return text_ + (narrow_ ? narrow_[col] : wide_[col]); }
    explicit operator bool() const { return narrow_ || wide_; }

private:
    char* text_ = nullptr;
    const uint32_t* narrow_ = nullptr;
    const uint64_t* wide_ = nullptr;
};

class CellIndex {
public:
    CellIndex() = default;
    ~CellIndex() { clear(); }
    CellIndex(const CellIndex&) = delete;
    CellIndex& operator=(const CellIndex&) = delete;

    // Makes room for rows * numCols offsets into text, which holds
    // textBytes bytes, dropping the former ones. Returns false (nothing held)
    // when memory ran out or the count overflows.
    bool allocate(size_t rows, int numCols, char* text, size_t textBytes);
    // The same for rows rows of other's text and width (see copyRow).
    bool allocateLike(size_t rows, const CellIndex& other);
    // Drops the offsets.
    void clear();

    // Records that cell (stored, col) begins at cell, a place in the text.
    void set(size_t stored, int col, const char* cell) {
        size_t i = stored * static_cast<size_t>(numCols_) + static_cast<size_t>(col);
        size_t offset = static_cast<size_t>(cell - text_);
        if (narrow_)
            narrow_[i] = static_cast<uint32_t>(offset);
        else
            wide_[i] = offset;
    }
    // Makes row `stored` refer to the cells of row `from` of other, whose
    // text and width this index was allocated like.
    void copyRow(size_t stored, const CellIndex& other, size_t from) {
        const size_t n = static_cast<size_t>(numCols_);
        if (narrow_)
            std::copy_n(other.narrow_ + from * n, n, narrow_ + stored * n);
        else
            std::copy_n(other.wide_ + from * n, n, wide_ + stored * n);
    }
    // Asks the processor to fetch the offsets of row `stored` (a hint).
    void prefetchRow(size_t stored) const {
        const size_t first = stored * static_cast<size_t>(numCols_);
        if (narrow_)
            __builtin_prefetch(narrow_ + first);
        else
            __builtin_prefetch(wide_ + first);
    }
    // The cells of stored row `stored` (one that was allocated).
    RowCells row(size_t stored) const {
        size_t first = stored * static_cast<size_t>(numCols_);
        return RowCells(text_, narrow_ ? narrow_ + first : nullptr, wide_ ? wide_ + first : nullptr);
    }
    // The text of cell (stored, col).
    char* cell(size_t stored, int col) const { return row(stored)[col]; }
    explicit operator bool() const { return narrow_ || wide_; }

private:
    char* text_ = nullptr;
    int numCols_ = 0;
    uint32_t* narrow_ = nullptr;
    uint64_t* wide_ = nullptr;
};
