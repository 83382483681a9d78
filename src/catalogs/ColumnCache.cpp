// ColumnCache: numbers and text keys of a table's columns.
#include "catalogs/ColumnCache.h"

#include <limits>
#include <new>

#include "tables/CellNumber.h"

ColumnCache::ColumnCache(const CellIndex& cells, int numCols, int rows)
    : cells_(cells), numCols_(numCols), rows_(rows) {}

// Serves numbers and textKeys alike: the first call for a column runs read over every stored row,
// later calls return the kept array.
template <class T, class Read>
const T* ColumnCache::values(std::map<int, std::unique_ptr<T[]>>& kept, int col, Read read) {
    if (col < 0 || col >= numCols_ || !cells_) return nullptr;
    // Adds an empty entry for a new column; if the allocation below fails it stays null, so the
    // next call tries again.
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
        // NaN fails every ordered comparison, so a cell without a number cannot satisfy a range
        // test.
        return readCellNumber(cell, value) ? value : std::numeric_limits<double>::quiet_NaN();
    });
}

const double* ColumnCache::keptNumbers(int col) const {
    auto kept = numbers_.find(col);
    return kept == numbers_.end() ? nullptr : kept->second.get();
}

void ColumnCache::keepNumbers(const ColumnCache& from, int col, const std::vector<int>& stored) {
    const double* values = from.keptNumbers(col);
    // Only the length of stored is checked; its values must be valid stored rows of from's table.
    if (!values || col < 0 || col >= numCols_ || stored.size() != size_t(rows_)) return;
    std::unique_ptr<double[]> column(new (std::nothrow) double[stored.size() + 1]);
    if (!column) return;
    // With stored = {4, 0}, row 0 here takes from's value 4 and row 1 its value 0.
    for (size_t s = 0; s < stored.size(); s++) column[s] = values[size_t(stored[s])];
    // Frees an array already kept for col, so pointers numbers(col) returned earlier become
    // invalid.
    numbers_[col] = std::move(column);
}

const float* ColumnCache::roughNumbers(int col) {
    const double* exact = numbers(col);
    if (!exact) return nullptr;
    std::unique_ptr<float[]>& column = rough_[col];
    if (column) return column.get();
    column.reset(new (std::nothrow) float[size_t(rows_) ? size_t(rows_) : 1]);
    if (!column) return nullptr;
    for (int s = 0; s < rows_; s++) column[size_t(s)] = static_cast<float>(exact[s]);
    return column.get();
}

const uint64_t* ColumnCache::textKeys(int col) { return values(keys_, col, textKey); }

uint64_t ColumnCache::textKey(const char* text) {
    uint64_t key = 0;
    int i = 0;
    // Without the unsigned cast, a byte above 127 could be sign-extended and overwrite the bytes
    // already in key.
    for (; i < 8 && text[i]; i++) key = key << 8 | static_cast<unsigned char>(text[i]);
    // An empty text would otherwise shift by 64 bits, which is undefined.
    if (i == 0) return 0;
    // Left-aligns short texts: "AB" gives 0x4142, shifted by 48 to 0x4142000000000000, below "ABC"
    // at 0x4142430000000000.
    return i < 8 ? key << (8 * (8 - i)) : key;
}
