// ColumnCache: numbers and text keys of a table's columns.
#include "catalogs/ColumnCache.h"

#include <limits>
#include <new>

#include "tables/CellNumber.h"

ColumnCache::ColumnCache(const CellIndex& cells, int numCols, int rows)
    : cells_(cells), numCols_(numCols), rows_(rows) {}

template <class T, class Read>
const T* ColumnCache::values(std::map<int, std::unique_ptr<T[]>>& kept, int col, Read read) {
    if (col < 0 || col >= numCols_ || !cells_) return nullptr;
    std::unique_ptr<T[]>& column = kept[col];
    if (column) return column.get();
    column.reset(new (std::nothrow) T[size_t(rows_) ? size_t(rows_) : 1]);
    if (!column) return nullptr;
    for (int s = 0; s < rows_; s++)
        column[size_t(s)] = read(cells_.cell(size_t(s), col));
    return column.get();
}

const double* ColumnCache::numbers(int col) {
    return values(numbers_, col, [](const char* cell) {
        double value;
        return readCellNumber(cell, value) ? value : std::numeric_limits<double>::quiet_NaN();
    });
}

const uint64_t* ColumnCache::textKeys(int col) { return values(keys_, col, textKey); }

uint64_t ColumnCache::textKey(const char* text) {
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && text[i]; i++) key = key << 8 | static_cast<unsigned char>(text[i]);
    if (i == 0) return 0;
    return i < 8 ? key << (8 * (8 - i)) : key;
}
