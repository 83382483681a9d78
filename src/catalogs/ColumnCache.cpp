// ColumnCache: numbers and text keys of a table's columns.
#include "catalogs/ColumnCache.h"

#include <limits>
#include <new>

#include "tables/CellNumber.h"

ColumnCache::ColumnCache(char* const* cells, int numCols, int rows)
    : cells_(cells), numCols_(numCols), rows_(rows) {}

const double* ColumnCache::numbers(int col) {
    if (col < 0 || col >= numCols_ || !cells_) return nullptr;
    std::unique_ptr<double[]>& kept = numbers_[col];
    if (kept) return kept.get();
    kept.reset(new (std::nothrow) double[size_t(rows_) ? size_t(rows_) : 1]);
    if (!kept) return nullptr;
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (int s = 0; s < rows_; s++) {
        double value;
        kept[size_t(s)] = readCellNumber(cells_[size_t(s) * size_t(numCols_) + size_t(col)], value)
                              ? value
                              : none;
    }
    return kept.get();
}

const uint64_t* ColumnCache::textKeys(int col) {
    if (col < 0 || col >= numCols_ || !cells_) return nullptr;
    std::unique_ptr<uint64_t[]>& kept = keys_[col];
    if (kept) return kept.get();
    kept.reset(new (std::nothrow) uint64_t[size_t(rows_) ? size_t(rows_) : 1]);
    if (!kept) return nullptr;
    for (int s = 0; s < rows_; s++)
        kept[size_t(s)] = textKey(cells_[size_t(s) * size_t(numCols_) + size_t(col)]);
    return kept.get();
}

uint64_t ColumnCache::textKey(const char* text) {
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && text[i]; i++) key = key << 8 | static_cast<unsigned char>(text[i]);
    if (i == 0) return 0;
    return i < 8 ? key << (8 * (8 - i)) : key;
}
