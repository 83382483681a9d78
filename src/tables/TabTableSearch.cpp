// TabTable: searching by column conditions, finding rows, comparing
// headings and appending to table files.
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/FileReplacement.h"
#include "tables/CellNumber.h"
#include "tables/NullBytes.h"
#include "tables/TabTable.h"

namespace {

// One bound of a condition: its text (null when open) and, when the text
// reads as a number other than NaN, that number.
struct Bound {
    const char* text = nullptr;
    bool numeric = false;
    double number = 0;
};

// Reads a bound text; returns the bound.
Bound readBound(const char* text) {
    Bound bound;
    bound.text = text;
    double v;
    if (text && readCellNumber(text, v) && !std::isnan(v)) {
        bound.numeric = true;
        bound.number = v;
    }
    return bound;
}

// Returns 1 when value lies outside [lower, upper], else 0. With a numeric
// bound and a numeric value the test is numeric (a non-numeric bound is
// then open, and a NaN value is outside); otherwise both bounds are
// compared as texts in byte order.
int outsideBounds(const char* value, const Bound& lower, const Bound& upper) {
    double v;
    if ((lower.numeric || upper.numeric) && readCellNumber(value, v)) {
        if (std::isnan(v)) return 1;
        return (lower.numeric && v < lower.number) || (upper.numeric && v > upper.number);
    }
    return (lower.text && strcmp(lower.text, value) > 0) ||
           (upper.text && strcmp(upper.text, value) < 0);
}

}  // namespace

// The conditions of one search, read once: the column of each condition
// and its bounds, and the scratch space for cutting lines.
struct TabTable::SearchPlan {
    int numConds;
    const char* const* searchCols;
    const char* const* minValues;
    const char* const* maxValues;
    std::vector<int> columns;
    std::vector<Bound> lower, upper;
    int current = -1;  // the condition compareCol is testing, or -1
    std::string line;
    std::vector<char*> cells;

    // Returns true when the arrays are the ones this plan was read from.
    bool matches(int n, const char* const* cols, const char* const* mins,
                 const char* const* maxs) const {
        return n == numConds && cols == searchCols && mins == minValues && maxs == maxValues;
    }
};

// Installs a plan in a table for the life of the scope; the columns come
// from the table's virtual inputColIndex.
class TabTable::PlanScope {
public:
    PlanScope(TabTable& table, int n, const char* const* cols, const char* const* mins,
              const char* const* maxs)
        : table_(table), previous_(table.plan_) {
        plan_.numConds = n;
        plan_.searchCols = cols;
        plan_.minValues = mins;
        plan_.maxValues = maxs;
        for (int i = 0; i < n; i++) {
            plan_.columns.push_back(table.inputColIndex(cols ? cols[i] : nullptr));
            plan_.lower.push_back(readBound(mins ? mins[i] : nullptr));
            plan_.upper.push_back(readBound(maxs ? maxs[i] : nullptr));
        }
        table.plan_ = &plan_;
    }
    ~PlanScope() { table_.plan_ = previous_; }
    PlanScope(const PlanScope&) = delete;
    PlanScope& operator=(const PlanScope&) = delete;

private:
    TabTable& table_;
    SearchPlan* previous_;
    SearchPlan plan_;
};

// Returns 0 when value lies within the bounds (both inclusive, either may
// be null), else 1. Bounds of the search under way are not read again.
int TabTable::compareCol(const char* value, const char* minValue, const char* maxValue) {
    const SearchPlan* plan = plan_ && plan_->current >= 0 ? plan_ : nullptr;
    bool cached = plan && plan->lower[plan->current].text == minValue &&
                  plan->upper[plan->current].text == maxValue;
    if (cached) return outsideBounds(value ? value : "", plan->lower[plan->current],
                                     plan->upper[plan->current]);
    return outsideBounds(value ? value : "", readBound(minValue), readBound(maxValue));
}

template <class CellReader>
int TabTable::testConditions(int numSearchCols, const char* const* searchCols,
                             const char* const* minValues, const char* const* maxValues,
                             CellReader cellOf) {
    SearchPlan* plan =
        plan_ && plan_->matches(numSearchCols, searchCols, minValues, maxValues) ? plan_ : nullptr;
    for (int i = 0; i < numSearchCols; i++) {
        int col = plan ? plan->columns[i] : inputColIndex(searchCols ? searchCols[i] : nullptr);
        const char* cell;
        if (col < 0 || cellOf(col, cell)) return 1;
        if (plan) plan->current = i;
        int failed = compareCol(cell, minValues ? minValues[i] : nullptr,
                                maxValues ? maxValues[i] : nullptr);
        if (plan) plan->current = -1;
        if (failed) return 1;
    }
    return 0;
}

// Returns 0 when the cells (in this table's column order) satisfy every
// condition, else 1.
int TabTable::compareRow(char** cells, int numSearchCols, const char* const* searchCols,
                         const char* const* minValues, const char* const* maxValues) {
    return testConditions(numSearchCols, searchCols, minValues, maxValues,
                          [&](int col, const char*& cell) {
                              if (col >= numCols_) return 1;
                              cell = cells[col];
                              return 0;
                          });
}

// Returns 0 when a copy of the line, cut into cells, satisfies every
// condition, else 1. The line is not changed.
int TabTable::compareRow(const char* line, int numSearchCols, const char* const* searchCols,
                         const char* const* minValues, const char* const* maxValues) {
    std::string localLine;
    std::vector<char*> localCells;
    std::string& copy = plan_ ? plan_->line : localLine;
    std::vector<char*>& cells = plan_ ? plan_->cells : localCells;
    copy.assign(line ? line : "");
    cells.resize(static_cast<size_t>(numCols_));
    if (splitList(&copy[0], cells.data())) return 1;
    return compareRow(cells.data(), numSearchCols, searchCols, minValues, maxValues);
}

// Returns 0 when logical row `row` of table satisfies every condition
// (columns looked up in this table), else 1.
int TabTable::compareRow(const TabTable& table, int row, int numSearchCols,
                         const char* const* searchCols, const char* const* minValues,
                         const char* const* maxValues) {
    return testConditions(numSearchCols, searchCols, minValues, maxValues,
                          [&](int col, const char*& cell) {
                              char* text;
                              if (table.get(row, col, text)) return 1;
                              cell = text;
                              return 0;
                          });
}

// Replaces the rows with the lines of in that satisfy the conditions, at
// most maxRows of them, reading up to a line that begins with "[EOD]".
// Keeps the columns; maxRows below 1 gives no rows. Returns 0, or 1 after
// reporting.
int TabTable::search(std::istream& in, int numSearchCols, const char* const* searchCols,
                     const char* const* minValues, const char* const* maxValues, int maxRows) {
    std::string kept;
    {
        PlanScope scope(*this, numSearchCols, searchCols, minValues, maxValues);
        std::string line;
        for (int count = 0, lineNo = 1; count < maxRows && std::getline(in, line); lineNo++) {
            if (in.eof() || isEndOfData(line.c_str())) break;
            if (line.find('\0') != std::string::npos)
                return nullByteError(lineNo, sourceName_ ? sourceName_ : "table input");
            if (compareRow(line.c_str(), numSearchCols, searchCols, minValues, maxValues)) continue;
            kept += line;
            kept += '\n';
            count++;
        }
    }
    return init(numCols_, colNames_, kept.c_str(), maxRows, 0);
}

// Replaces the rows with those of table (logical order) that satisfy the
// conditions, at most maxRows; this table must have table's columns.
// maxRows below 1 gives no rows. Returns 0, or 1 after reporting.
int TabTable::search(const TabTable& table, int numSearchCols, const char* const* searchCols,
                     const char* const* minValues, const char* const* maxValues, int maxRows) {
    std::ostringstream kept;
    {
        PlanScope scope(*this, numSearchCols, searchCols, minValues, maxValues);
        int rows = table.numRows();
        for (int row = 0, count = 0; row < rows && count < maxRows; row++) {
            if (compareRow(table, row, numSearchCols, searchCols, minValues, maxValues)) continue;
            if (table.printRow(kept, row)) return 1;
            count++;
        }
    }
    return init(numCols_, colNames_, kept.str().c_str(), maxRows, 0);
}

// The table search for the rows whose column colName equals value.
int TabTable::search(const TabTable& table, const char* colName, const char* value,
                     int maxRows) {
    const char* cols[] = {colName};
    const char* values[] = {value};
    return search(table, 1, cols, values, values, maxRows);
}

// Gives this table the columns of table and the rows whose column col
// equals value. Returns 0, or 1 after reporting ("table contains no
// columns", a bad column number).
int TabTable::search(const TabTable& table, int col, const char* value, int maxRows) {
    int n = table.numCols();
    if (n == 0) return error("table contains no columns");
    if (col < 0 || col >= n) return rangeError("column", col, n);
    if (maxRows <= 0) return init(n, table.colNames(), "", 0, 0);
    std::string name = table.colName(col) ? table.colName(col) : "";
    if (&table != this && init(n, table.colNames(), "", 0, 0)) return 1;
    return search(table, name.c_str(), value, maxRows);
}

// Gives this table the columns of the file and its rows that satisfy the
// conditions, at most maxRows (none when maxRows is below 1). Returns 0,
// or 1 after reporting.
int TabTable::search(const char* fileName, int numSearchCols, const char* const* searchCols,
                     const char* const* minValues, const char* const* maxValues, int maxRows) {
    std::ifstream in;
    if (openForReading(fileName, in) || head(in, *this)) return 1;
    if (maxRows < 1 || numCols_ == 0) return 0;
    sourceName_ = fileName;
    int status = search(in, numSearchCols, searchCols, minValues, maxValues, maxRows);
    sourceName_ = nullptr;
    return status;
}

// The file search for the rows whose column colName equals value.
int TabTable::search(const char* fileName, const char* colName, const char* value, int maxRows) {
    const char* cols[] = {colName};
    const char* values[] = {value};
    return search(fileName, 1, cols, values, values, maxRows);
}

// The file search for the rows whose column col equals value; "no id
// column" for a file without columns. Returns 0, or 1 after reporting.
int TabTable::search(const char* fileName, int col, const char* value, int maxRows) {
    std::ifstream in;
    if (openForReading(fileName, in) || head(in, *this)) return 1;
    if (maxRows <= 0) return 0;
    if (numCols_ == 0) return error("no id column");
    if (col < 0 || col >= numCols_) return rangeError("column", col, numCols_);
    std::string name = colNames_[col];
    const char* cols[] = {name.c_str()};
    const char* values[] = {value};
    sourceName_ = fileName;
    int status = search(in, 1, cols, values, values, maxRows);
    sourceName_ = nullptr;
    return status;
}

// Returns the stored number of the first row (in stored order) whose cell
// in column col equals, byte for byte, field col of line; -1 when there is
// none or col is not a column (reported).
int TabTable::findRow(const char* line, int col) {
    if (col < 0 || col >= numCols_) {
        rangeError("column", col, numCols_);
        return -1;
    }
    std::string copy(line ? line : "");
    std::vector<char*> cells(static_cast<size_t>(numCols_));
    if (splitList(&copy[0], cells.data())) return -1;
    const char* key = cells[col];
    auto matches = [&](int stored) {
        return strcmp(key, cells_.cell(static_cast<size_t>(stored), col)) == 0;
    };
    if (numRows_ == storedRows_) {
        for (int stored = 0; stored < storedRows_; stored++)
            if (matches(stored)) return stored;
        return -1;
    }
    // Only some stored rows are visible: the lowest visible match.
    int found = -1;
    for (int i = 0; i < numRows_; i++)
        if ((found < 0 || index_[i] < found) && matches(index_[i])) found = index_[i];
    return found;
}

// Returns 0 when other has the same column names in the same order
// (case-sensitive), else 1.
int TabTable::compareHeadings(const TabTable& other) {
    int n = numCols();
    if (n != other.numCols()) return 1;
    for (int i = 0; i < n; i++) {
        const char* mine = colName(i);
        const char* theirs = other.colName(i);
        if (strcmp(mine ? mine : "", theirs ? theirs : "") != 0) return 1;
    }
    return 0;
}

// Appends this table's rows to the table file fileName, whose heading must
// equal this table's. A file whose rows end at an "[EOD]" line is refused
// (rows behind it would be lost to readers); a last line without newline
// gets one first. While the file is being replaced (an edit or a save of
// another process), the append waits for it. Returns 0, or 1 after
// reporting.
int TabTable::append(const char* fileName) {
    if (numRows() == 0 || numCols() == 0) return error("no data to append");
    // Replacements of the file hold its lock: the rows must not go to a file
    // that is being replaced.
    FileLock lock;
    if (lock.acquire(fileName, fileName)) return 1;
    bool unterminated = false;
    {
        std::ifstream in;
        TabTable temp;
        if (openForReading(fileName, in) || head(in, temp)) return 1;
        if (compareHeadings(temp)) return error("tables have different columns");
        std::string line;
        while (std::getline(in, line)) {
            if (isEndOfData(line.c_str()))
                return error("can't append behind the end-of-data line of file: ", fileName);
            unterminated = in.eof();
        }
    }
    std::ofstream out(fileName, std::ios::out | std::ios::app | std::ios::binary);
    if (!out) return sys_error("can't append to file: ", fileName);
    if (unterminated) out.put('\n');
    if (printRows(out)) return 1;
    out.close();
    if (out.fail()) return sys_error("can't append to file: ", fileName);
    return 0;
}
