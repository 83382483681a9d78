// ColumnCache: values read from a table's cells, kept per column by the
// searches over the table (see QueryResult.h), so that later searches
// compare them without reading the texts again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tables/CellIndex.h"

class ColumnCache {
public:
    // The cells of the table: rows stored rows of numCols cells each. The
    // cache holds no cell; it must be dropped with the cells.
    ColumnCache(const CellIndex& cells, int numCols, int rows);

    // Per stored row, the number readCellNumber reads from the cell of
    // column col, NaN where it reads none (or reads NaN): read on first use.
    // Null when col is no column or memory ran out.
    const double* numbers(int col);
    // Those numbers rounded to float (NaN kept), for a quick screen: as
    // rounding keeps order, a number within [lo, hi] rounds to within
    // [float(lo), float(hi)]. Null as for numbers.
    const float* roughNumbers(int col);
    // The numbers of column col when they are kept already, else null.
    const double* keptNumbers(int col) const;
    // Keeps for this table's stored rows the numbers that from keeps of
    // column col of a table whose stored row stored[s] has the cells of
    // stored row s here (nothing when from keeps none).
    void keepNumbers(const ColumnCache& from, int col, const std::vector<int>& stored);
    // Per stored row, textKey of the cell of column col, made on first use;
    // null when col is no column or memory ran out.
    const uint64_t* textKeys(int col);

    // The first 8 bytes of text (zeros after its end) as a big-endian
    // number: keys that differ order their texts as strcmp does; equal keys
    // leave it open.
    static uint64_t textKey(const char* text);

private:
    // The values read from the cells of column col, kept in kept.
    template <class T, class Read>
    const T* values(std::map<int, std::unique_ptr<T[]>>& kept, int col, Read read);

    const CellIndex& cells_;
    int numCols_, rows_;
    std::map<int, std::unique_ptr<double[]>> numbers_;
    std::map<int, std::unique_ptr<uint64_t[]>> keys_;
    std::map<int, std::unique_ptr<float[]>> rough_;
};
