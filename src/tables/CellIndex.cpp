// CellIndex: where the cells of a table's stored rows lie in its text.
#include "tables/CellIndex.h"

#include <cstdlib>

#include "platform/LargeBlock.h"

bool CellIndex::allocate(size_t rows, int numCols, char* text, size_t textBytes) {
    clear();
    size_t cols = numCols > 0 ? static_cast<size_t>(numCols) : 0;
    // Dividing by the wider entry size covers both widths, so neither byte count below can wrap:
    // with a 64-bit size_t and 4 columns, up to 2^59 - 1 rows pass.
    if (cols != 0 && rows > SIZE_MAX / sizeof(uint64_t) / cols) return false;
    size_t cells = rows * cols;
    if (textBytes <= UINT32_MAX)
        narrow_ = static_cast<uint32_t*>(allocateLargeBlock(cells * sizeof(uint32_t)));
    else
        wide_ = static_cast<uint64_t*>(allocateLargeBlock(cells * sizeof(uint64_t)));
    if (!narrow_ && !wide_) return false;
    text_ = text;
    numCols_ = numCols;
    return true;
}

bool CellIndex::allocateLike(size_t rows, const CellIndex& other) {
    // The sizes 0 and SIZE_MAX only select the entry width: copyRow copies raw entries, so both
    // indexes must use the same one.
    return allocate(rows, other.numCols_, other.text_, other.narrow_ ? 0 : SIZE_MAX);
}

void CellIndex::clear() {
    free(narrow_);
    free(wide_);
    narrow_ = nullptr;
    wide_ = nullptr;
    text_ = nullptr;
    numCols_ = 0;
}
