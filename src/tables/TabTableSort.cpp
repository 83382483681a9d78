// TabTable: sorting rows by columns.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ErrorRecord.h"
#include "tables/CellNumber.h"
#include "tables/TabTable.h"

int TabTable::sortStatus_ = 0;
int TabTable::sortOrder_ = 1;
int* TabTable::sortColIndexes_ = nullptr;
const char* const* TabTable::sortCols_ = nullptr;
int TabTable::numSortCols_ = 0;

namespace {

// The table being sorted.
TabTable* thisPtr_ = nullptr;

// The column numbers behind TabTable::sortColIndexes_.
std::vector<int> sortColumns;

// The sort keys of the first sort columns of the table being sorted, read
// once per cell: key of stored row r in sort column i is keys[i * stride + r].
struct SortKeys {
    const TabTable* table = nullptr;
    int numCols = 0;
    size_t stride = 0;
    std::vector<uint64_t> keys;
};
SortKeys sortKeys;

// Sort columns whose keys are read in advance; later ones (consulted only
// among rows equal in these) are read when compared.
constexpr int keyedSortCols = 4;

// Returns the column to compare for sort column number col in a table of
// numCols columns: col itself, or column 0 when the table is narrower than
// the one the sort columns were looked up in.
int columnFor(int col, int numCols) { return col < numCols ? col : 0; }

// The comparison handed to qsort: the rows of two index entries.
int compareQsort(const void* a, const void* b) {
    return thisPtr_->compareRows(*static_cast<const int*>(a), *static_cast<const int*>(b));
}

// Reads the keys of the first sort columns of table for the life of the
// scope.
class KeyScope {
public:
    KeyScope(const TabTable& table, const CellIndex& cells, int numCols, int storedRows,
             int numSortCols, const double* firstNumbers) {
        sortKeys.table = &table;
        sortKeys.numCols = numSortCols < keyedSortCols ? numSortCols : keyedSortCols;
        sortKeys.stride = static_cast<size_t>(storedRows);
        sortKeys.keys.resize(sortKeys.stride * sortKeys.numCols);
        uint64_t* key = sortKeys.keys.data();
        for (int i = 0; i < sortKeys.numCols; i++) {
            int col = columnFor(sortColumns[i], numCols);
            const double* numbers = i == 0 ? firstNumbers : nullptr;
            for (int row = 0; row < storedRows; row++) {
                const double v = numbers ? numbers[row] : NAN;
                *key++ = v == v ? numberSortKey(v)
                                : cellSortKey(cells.cell(static_cast<size_t>(row), col));
            }
        }
    }
    ~KeyScope() {
        sortKeys.table = nullptr;
        sortKeys.numCols = 0;
        std::vector<uint64_t>().swap(sortKeys.keys);
    }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;
};

// A row of the presort: its key in the first sort column and its place
// before the sort, which orders rows of equal keys (ties keep their order).
struct KeyedRow {
    uint64_t key;
    int place;
};

// Orders rows[0..n) by the keys of the first sort column (decreasing when
// order is negative; ties in their former order), then orders by the
// virtual compareRows, keeping ties, each run of equal keys whose rows
// later sort columns or longer texts may still tell apart. With first
// between 0 and n only the rows that come first are ordered so: the first
// `first` ones and those equal in key to the last of them; the others
// follow in no set order. Returns how many rows are in their place.
int presortByKeys(int* rows, int n, int order, bool moreColumns, int first) {
    std::vector<KeyedRow> keyed(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) keyed[i] = {sortKeys.keys[rows[i]], i};
    auto before = [order](const KeyedRow& a, const KeyedRow& b) {
        if (a.key != b.key) return order < 0 ? a.key > b.key : a.key < b.key;
        return a.place < b.place;
    };
    int placed = n;
    if (first > 0 && first < n) {
        std::partial_sort(keyed.begin(), keyed.begin() + first, keyed.end(), before);
        // The rows equal in key to the last one placed join it, in order.
        const uint64_t last = keyed[first - 1].key;
        auto tail = std::partition(keyed.begin() + first, keyed.end(),
                                   [last](const KeyedRow& r) { return r.key == last; });
        std::sort(keyed.begin() + first, tail, before);
        placed = static_cast<int>(tail - keyed.begin());
    } else {
        std::sort(keyed.begin(), keyed.end(), before);
    }
    std::vector<int> former(rows, rows + n);
    for (int i = 0; i < n; i++) rows[i] = former[keyed[i].place];
    auto less = [](int a, int b) { return thisPtr_->compareRows(a, b) < 0; };
    for (int begin = 0, end; begin < placed; begin = end) {
        for (end = begin + 1; end < placed && keyed[end].key == keyed[begin].key; end++) continue;
        if (end - begin > 1 && (moreColumns || textContinues(keyed[begin].key)))
            std::stable_sort(rows + begin, rows + end, less);
    }
    return placed;
}

// Returns true when no neighbours of rows[0..placed) are out of order for
// the virtual compareRows of the table being sorted, and no row of
// rows[placed..n) comes before the last of them.
bool inCompareRowsOrder(const int* rows, int placed, int n) {
    for (int i = 1; i < placed; i++)
        if (thisPtr_->compareRows(rows[i - 1], rows[i]) > 0) return false;
    for (int i = placed; i < n; i++)
        if (thisPtr_->compareRows(rows[placed - 1], rows[i]) > 0) return false;
    return true;
}

// True when rows[0..n) are 0 to n - 1.
bool inStoredOrder(const int* rows, int n) {
    for (int i = 0; i < n; i++)
        if (rows[i] != i) return false;
    return true;
}

}  // namespace

// Orders the visible rows by the named columns, increasing (sortOrder >= 0)
// or decreasing, by permuting the row index. Sets the class-wide sort
// state. Returns sortStatus_: 0, or 1 when a comparison failed.
int TabTable::sort(int numSortCols, const char* const* sortCols, int sortOrder) {
    const int first = sortFirst_;
    sortFirst_ = 0;
    thisPtr_ = this;
    numSortCols_ = numSortCols > 0 ? numSortCols : 0;
    sortOrder_ = sortOrder < 0 ? -1 : 1;
    sortStatus_ = 0;
    sortCols_ = sortCols;
    sortColumns.assign(static_cast<size_t>(numSortCols_), 0);
    for (int i = 0; i < numSortCols_; i++) {
        int col = colIndex(sortCols ? sortCols[i] : nullptr);
        sortColumns[i] = col < 0 ? 0 : col;
    }
    sortColIndexes_ = sortColumns.data();
    int n = numRows() < numRows_ ? numRows() : numRows_;
    if (n > 1 && numSortCols_ > 0) {
        // The keys give the order of the base comparison at once; the
        // virtual compareRows has the last word, so that a subclass's
        // comparison is what orders the rows.
        KeyScope keys(*this, cells_, numCols_, storedRows_, numSortCols_, sortNumbers_);
        int placed = presortByKeys(index_, n, sortOrder_, numSortCols_ > 1, first);
        if (!inCompareRowsOrder(index_, placed, n))
            qsort(index_, static_cast<size_t>(n), sizeof(int), compareQsort);
        storedOrder_ = inStoredOrder(index_, n);
    }
    return sortStatus_;
}

int TabTable::sortFirst(int numSortCols, const char* const* sortCols, int sortOrder, int first) {
    sortFirst_ = first;
    int status = sort(numSortCols, sortCols, sortOrder);
    sortFirst_ = 0;
    return status;
}

// Compares stored rows row1 and row2 by the sort columns: in each column a
// number sorts before a NaN, which sorts before a text; numbers compare by
// value, texts by strcmp; equal cells defer to the next sort column (the
// order of cellSortKey).
// Returns a negative, zero or positive value, times sortOrder_. A bad row
// number sets sortStatus_ and compares equal.
int TabTable::compareRows(int row1, int row2) {
    if (row1 < 0 || row1 >= storedRows_ || row2 < 0 || row2 >= storedRows_) {
        sortStatus_ = 1;
        rangeError("row", row1 < 0 || row1 >= storedRows_ ? row1 : row2, storedRows_);
        return 0;
    }
    bool keyed = sortKeys.table == this;
    for (int i = 0; i < numSortCols_; i++) {
        int col = columnFor(sortColIndexes_[i], numCols_);
        auto cell = [&](int row) { return cells_.cell(static_cast<size_t>(row), col); };
        uint64_t key1, key2;
        if (keyed && i < sortKeys.numCols) {
            key1 = sortKeys.keys[i * sortKeys.stride + row1];
            key2 = sortKeys.keys[i * sortKeys.stride + row2];
        } else {
            key1 = cellSortKey(cell(row1));
            key2 = cellSortKey(cell(row2));
        }
        if (key1 != key2) return key1 < key2 ? -sortOrder_ : sortOrder_;
        if (textContinues(key1)) {
            int c = strcmp(cell(row1) + textKeyBytes, cell(row2) + textKeyBytes);
            if (c) return c < 0 ? -sortOrder_ : sortOrder_;
        }
    }
    return 0;
}
