// TabTable: parsing, cell access and printing.
#include "tables/TabTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/InputFile.h"
#include "platform/LargeBlock.h"
#include "platform/ParallelParts.h"
#include "platform/StringArray.h"
#include "tables/CellNumber.h"

namespace {

// The cell of every field missing from a short row; never written to.
char emptyCell[] = "";

const char noMemory[] = "could not allocate enough memory for TabTable";

// Returns a copy of text (of "" when text is null) in a block from
// allocateLargeBlock, or null.
char* copyText(const char* text) {
    if (!text) text = "";
    size_t bytes = strlen(text) + 1;
    char* copy = static_cast<char*>(allocateLargeBlock(bytes));
    if (copy) memcpy(copy, text, bytes);
    return copy;
}

}  // namespace

TabTable::TabTable(char sep) : sep_(sep) {}

TabTable::TabTable(const char* text, int maxRows, char sep) : sep_(sep) {
    status_ = init(text, maxRows, 0);
}

TabTable::TabTable(int numCols, const char* const* colNames, const char* text, int maxRows,
                   char sep)
    : sep_(sep) {
    status_ = init(numCols, colNames, text, maxRows, 0);
}

TabTable::~TabTable() { clear(); }

// Frees the four allocations and empties the table; returns 0. Keeps
// status_ and sep_.
int TabTable::clear() {
    cells_.clear();
    free(index_);
    free(colNames_);
    text_.reset();
    index_ = nullptr;
    colNames_ = nullptr;
    buf_ = nullptr;
    numRows_ = numCols_ = storedRows_ = 0;
    storedOrder_ = true;
    countedText_ = nullptr;
    return 0;
}

int TabTable::adoptText(char* text) {
    if (!text) return error(noMemory);
    try {
        text_.reset(text, free);
    } catch (const std::bad_alloc&) {  // the text is freed
        return error(noMemory);
    }
    buf_ = text;
    return 0;
}

// Parses a whole table text (preamble, heading, dashes, rows). With owner
// non-zero the table takes text, which must come from malloc; otherwise it
// parses a copy. Returns 0, or 1 after reporting.
int TabTable::init(const char* text, int maxRows, int owner) {
    clear();
    if (adoptText(owner && text ? const_cast<char*>(text) : copyText(text))) return 1;
    char* dataStart;
    if (scanTable(maxRows, dataStart)) return 1;
    return fillTable(dataStart);
}

// Fills the table from a text of data rows only, with numCols columns
// named by colNames (copied first, so the table's own names may be given).
// Returns 0, or 1 after reporting.
int TabTable::init(int numCols, const char* const* colNames, const char* text, int maxRows,
                   int owner) {
    char* copy = owner && text ? const_cast<char*>(text) : copyText(text);
    if (!copy) return error(noMemory);
    if (numCols < 0) numCols = 0;
    for (int i = 0; i < numCols; i++) {
        if (!colNames || !colNames[i]) {
            free(copy);
            return fmt_error("missing name of column %d", i + 1);
        }
    }
    char** names = copyArray(numCols, colNames);
    if (numCols > 0 && !names) {
        free(copy);
        return error(noMemory);
    }
    clear();
    if (adoptText(copy)) {
        free(names);
        return 1;
    }
    numRows_ = getNumLines(buf_, maxRows);
    numCols_ = numCols;
    colNames_ = names;
    return fillTable(buf_);
}

// Finds the dashes line of buf_, takes the line above it as the heading and
// counts the rows behind it. Sets dataStart to the first row (null when
// there is no dashes line). Returns 0, or 1 after reporting.
int TabTable::scanTable(int maxRows, char*& dataStart) {
    dataStart = nullptr;
    char* previous = nullptr;
    for (char* line = buf_;;) {
        char* newline = strchr(line, '\n');
        if (!newline) return 0;
        if (*line == '-') {
            dataStart = newline + 1;
            if (!previous) return 0;
            if (splitHeading(previous)) return 1;
            numRows_ = getNumLines(dataStart, maxRows);
            return 0;
        }
        *newline = '\0';
        previous = line;
        line = newline + 1;
    }
}

// Cuts the heading line at every separator into a new colNames_ array of
// exactly as many names as there are fields. Returns 0, or 1 after
// reporting.
int TabTable::splitHeading(char* line) {
    size_t count = 1;
    for (const char* p = line; (p = strchr(p, sep_)); p++) count++;
    if (count > INT32_MAX) return error("too many columns in table heading");
    colNames_ = static_cast<char**>(malloc(count * sizeof(char*)));
    if (!colNames_) return error(noMemory);
    numCols_ = static_cast<int>(count);
    return TabTable::splitList(line, colNames_);
}

namespace {

// Returns the number of newline-ended lines of text, stopping before a line
// that begins with "[EOD]" (which is cut off) and after maxRows lines when
// maxRows > 0 (the text is cut there). Changes only the text.
int countLines(char* text, int maxRows) {
    int count = 0;
    for (char* line = text;;) {
        char* newline = strchr(line, '\n');
        if (!newline) return count;
        if (maxRows > 0 && count == maxRows) {
            *line = '\0';
            return count;
        }
        if (isEndOfData(line)) {
            *line = '\0';
            return count;
        }
        count++;
        line = newline + 1;
    }
}

// A part of a text that begins at a line start: [begin, end), its lines
// (ended by a newline) and whether an end-of-data line follows them there.
struct LinePart {
    char* begin;
    char* end;
    int lines;
    bool endMark;
};

// Cuts [text, end) at line starts into at most parts parts, none empty.
std::vector<LinePart> cutAtLines(char* text, char* end, int parts) {
    std::vector<LinePart> cut;
    const size_t bytes = static_cast<size_t>(end - text);
    char* begin = text;
    for (int p = 1; p <= parts && begin < end; p++) {
        char* stop = p == parts ? end : text + bytes / static_cast<size_t>(parts) * p;
        if (stop <= begin) continue;
        if (stop < end) {
            void* newline = memchr(stop - 1, '\n', static_cast<size_t>(end - stop + 1));
            stop = newline ? static_cast<char*>(newline) + 1 : end;
        }
        cut.push_back({begin, stop, 0, false});
        begin = stop;
    }
    return cut;
}

// Counts the lines of part up to its first end-of-data line.
void countPartLines(LinePart& part) {
    for (char* line = part.begin; line < part.end;) {
        void* newline = memchr(line, '\n', static_cast<size_t>(part.end - line));
        if (!newline) return;
        if (isEndOfData(line)) {
            part.endMark = true;
            return;
        }
        part.lines++;
        line = static_cast<char*>(newline) + 1;
    }
}

// Counts the newlines of part.
void countNewlines(LinePart& part) {
    size_t n = 0;
    for (const char* p = part.begin; p < part.end; p++) n += *p == '\n';
    part.lines = static_cast<int>(n);
}

}  // namespace

// countLines, in parts on threads when parseInParts allows: only the part
// where the text is cut is counted again from its start.
int TabTable::getNumLines(char* text, int maxRows) {
    countedText_ = nullptr;
    const size_t bytes = partBytes_ ? strlen(text) : 0;
    const int parts = partBytes_ ? partsFor(bytes, partBytes_) : 1;
    if (parts < 2) return countLines(text, maxRows);
    std::vector<LinePart> cut = cutAtLines(text, text + bytes, parts);
    runParts(static_cast<int>(cut.size()), [&cut](int p) { countPartLines(cut[size_t(p)]); });
    int total = 0;
    countedText_ = text;
    countedEnd_ = text + bytes;
    for (const LinePart& part : cut) {
        if (part.endMark || (maxRows > 0 && total + part.lines >= maxRows)) {
            total += countLines(part.begin, maxRows > 0 ? maxRows - total : 0);
            countedEnd_ = part.begin + strlen(part.begin);  // the text was cut near here
            return total;
        }
        total += part.lines;
    }
    return total;
}

// Builds cells_ and index_ from the numRows_ lines at text (in buf_). A
// table without columns has no rows. The fields missing from a short row
// are the empty text at its end. Returns 0, or 1 after reporting; after a
// failure the table holds the rows read so far.
int TabTable::fillTable(char* text) {
    if (numCols_ == 0) numRows_ = 0;
    if (numRows_ == 0) return 0;
    char* end = text == countedText_ ? countedEnd_ : text + strlen(text);
    countedText_ = nullptr;
    bool cells = cells_.allocate(static_cast<size_t>(numRows_), numCols_, buf_,
                                 static_cast<size_t>(end - buf_));
    index_ = static_cast<int*>(allocateLargeBlock(static_cast<size_t>(numRows_) * sizeof(int)));
    std::unique_ptr<char*[]> row(new (std::nothrow) char*[static_cast<size_t>(numCols_)]);
    if (!cells || !index_ || !row) {
        cells_.clear();
        free(index_);
        index_ = nullptr;
        numRows_ = 0;
        return error(noMemory);
    }
    const int wanted = numRows_;
    if (fillInParts(text, end)) {
        storedRows_ = numRows_;
        return numRows_ == wanted ? 0 : 1;
    }
    bool noNewline = false;
    storedRows_ = fillRows(text, end, 0, numRows_, row.get(), noNewline);
    if (storedRows_ == numRows_) return 0;
    if (noNewline) fmt_error("expected %d rows, but found %d", numRows_, storedRows_);
    numRows_ = storedRows_;
    return 1;
}

int TabTable::fillRows(char* line, const char* end, int first, int count, char** row,
                       bool& noNewline) {
    for (int i = first; i < first + count; i++) {
        index_[i] = i;
        char* newline = static_cast<char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!newline) {
            noNewline = true;
            return i - first;
        }
        *newline = '\0';
        if (splitList(line, row)) return i - first;
        for (int col = 0; col < numCols_; col++)
            cells_.set(static_cast<size_t>(i), col, row[col] == emptyCell ? newline : row[col]);
        line = newline + 1;
    }
    return count;
}

bool TabTable::fillInParts(char* text, char* end) {
    const int parts = partBytes_ ? partsFor(static_cast<size_t>(end - text), partBytes_) : 1;
    if (parts < 2) return false;
    std::vector<LinePart> cut = cutAtLines(text, end, parts);
    const int n = static_cast<int>(cut.size());
    runParts(n, [&cut](int p) { countNewlines(cut[size_t(p)]); });
    std::vector<int> first(cut.size()), count(cut.size());
    std::vector<std::unique_ptr<char*[]>> rows(cut.size());
    int total = 0;
    for (size_t p = 0; p < cut.size(); p++) {
        first[p] = total;
        count[p] = std::min(cut[p].lines, numRows_ - total);
        total += count[p];
        rows[p].reset(new (std::nothrow) char*[static_cast<size_t>(numCols_)]);
        if (!rows[p]) return false;
    }
    if (total < numRows_) return false;
    std::vector<int> done(cut.size());
    runParts(n, [&](int p) {
        bool noNewline = false;
        const size_t i = size_t(p);
        done[i] = fillRows(cut[i].begin, cut[i].end, first[i], count[i], rows[i].get(), noNewline);
    });
    // Every line counted has its newline, and TabTable's splitList does not
    // fail: a part falls short only where a caller broke the rule of
    // parseInParts.
    for (size_t p = 0; p < cut.size(); p++) {
        if (done[p] < count[p]) {
            numRows_ = first[p] + done[p];
            fmt_error("expected %d rows, but found %d", total, numRows_);
            return true;
        }
    }
    return true;
}

int TabTable::shareRows(const TabTable& source, const int* rows, int n) {
    char** names = copyArray(source.numCols_, source.colNames_);
    if (source.numCols_ > 0 && !names) return error(noMemory);
    clear();
    colNames_ = names;
    numCols_ = source.numCols_;
    text_ = source.text_;
    buf_ = source.buf_;
    if (numCols_ == 0 || n <= 0) return 0;
    index_ = static_cast<int*>(allocateLargeBlock(static_cast<size_t>(n) * sizeof(int)));
    if (!index_ || !cells_.allocateLike(static_cast<size_t>(n), source.cells_)) {
        free(index_);
        index_ = nullptr;
        return error(noMemory);
    }
    // The rows lie anywhere in the source's index: ask for them early.
    auto stored = [&source, rows](int i) {
        return static_cast<size_t>(source.storedOrder_ ? rows[i] : source.index_[rows[i]]);
    };
    constexpr int ahead = 16;
    for (int i = 0; i < n; i++) {
        if (i + ahead < n) source.cells_.prefetchRow(stored(i + ahead));
        index_[i] = i;
        cells_.copyRow(static_cast<size_t>(i), source.cells_, stored(i));
    }
    numRows_ = storedRows_ = n;
    return 0;
}

bool TabTable::canShareRows(const TabTable& source, const std::type_info& plain) {
    return (typeid(source) == typeid(TabTable) || typeid(source) == plain) &&
           source.sep_ == '\t' && (source.numRows_ == 0 || source.cells_);
}

// Cuts line at every separator into numCols_ trimmed cells; missing
// fields get the empty cell, extra fields are left unread. Returns 0.
int TabTable::splitList(char* line, char** cells) {
    char* p = line;
    for (int col = 0; col < numCols_; col++) {
        char* start = p;
        p = strchrnul(p, sep_);
        if (!*p) {
            cells[col] = trimSpan(start, p);
            for (col++; col < numCols_; col++) cells[col] = emptyCell;
            return 0;
        }
        *p = '\0';
        cells[col] = trimSpan(start, p);
        p++;
    }
    return 0;
}

// Reports a bad row or column number; returns 1.
int TabTable::rangeError(const char* what, int index, int count) {
    return fmt_error("%s index %d out of range (max %d)", what, index, count - 1);
}

// Returns 0 when (row, col) is a cell of the table, else 1 after
// reporting the row first.
int TabTable::checkTableIndex(int row, int col) const {
    if (row < 0 || row >= numRows_) return rangeError("row", row, numRows_);
    if (col < 0 || col >= numCols_) return rangeError("column", col, numCols_);
    return 0;
}

int TabTable::checkRow(int row) const {
    return row < 0 || row >= numRows_ ? rangeError("row", row, numRows_) : 0;
}

// Reports a cell that does not convert to the expected type; returns 1.
int TabTable::tab_error(int row, int col, const char* expected, const char* found) const {
    return fmt_error("error in tab table input: row %d, col %d, expected %s, but found '%s'",
                     row + 1, col + 1, expected, found);
}

// Sets value to the cell of logical row `row`, column col (owned by the
// table). Returns 0, or 1 after reporting a bad index.
int TabTable::get(int row, int col, char*& value) const {
    if (checkTableIndex(row, col)) return 1;
    value = cells_.cell(static_cast<size_t>(index_[row]), col);
    return 0;
}

template <class T>
int TabTable::getConverted(int row, int col, T& value, const char* word,
                           int (*convert)(const char*, T&)) const {
    char* cell;
    if (get(row, col, cell)) return 1;
    return convert(cell, value) ? 0 : tab_error(row, col, word, cell);
}

namespace {

int readCellDouble(const char* text, double& value) { return readCellNumber(text, value); }

// The first byte of the cell; never fails.
int readCellChar(const char* text, char& value) {
    value = *text;
    return 1;
}

}  // namespace

int TabTable::get(int row, int col, int& value) const {
    return getConverted(row, col, value, "int", readCellInt);
}

int TabTable::get(int row, int col, double& value) const {
    return getConverted(row, col, value, "double", readCellDouble);
}

int TabTable::get(int row, int col, float& value) const {
    return getConverted(row, col, value, "float", readCellFloat);
}

int TabTable::get(int row, int col, short& value) const {
    return getConverted(row, col, value, "short", readCellShort);
}

int TabTable::get(int row, int col, char& value) const {
    return getConverted(row, col, value, "char", readCellChar);
}

template <class T>
int TabTable::getByName(int row, const char* colName, T& value) const {
    int col = inputColIndex(colName);
    if (col < 0) return error("invalid result column: ", colName ? colName : "");
    return TabTable::get(row, col, value);
}

int TabTable::get(int row, const char* colName, char*& value) const {
    return getByName(row, colName, value);
}

int TabTable::get(int row, const char* colName, int& value) const {
    return getByName(row, colName, value);
}

int TabTable::get(int row, const char* colName, double& value) const {
    return getByName(row, colName, value);
}

int TabTable::get(int row, const char* colName, float& value) const {
    return getByName(row, colName, value);
}

int TabTable::get(int row, const char* colName, short& value) const {
    return getByName(row, colName, value);
}

int TabTable::get(int row, const char* colName, char& value) const {
    return getByName(row, colName, value);
}

// Returns the first column named name, ignoring case, or -1.
int TabTable::colIndex(const char* name) const {
    for (int i = 0; i < numCols_; i++)
        if (sameTextIgnoringCase(colNames_[i], name)) return i;
    return -1;
}

// Returns the column a caller's name refers to; here colIndex.
int TabTable::inputColIndex(const char* name) const { return colIndex(name); }

// Returns the name of column col, or null when there is no such column.
const char* TabTable::colName(int col) const {
    return col < 0 || col >= numCols_ ? nullptr : colNames_[col];
}

int TabTable::hasCol(const char* name) const { return colIndex(name) >= 0; }

// Shrinks the visible rows to n when 0 <= n < numRows_; returns 0.
int TabTable::numRows(int n) {
    if (n >= 0 && n < numRows_) numRows_ = n;
    return 0;
}

// Writes the title line ("TabTable" when title is null); returns 0.
int TabTable::printTableTop(std::ostream& out, const char* title) {
    out << (title ? title : "TabTable") << '\n';
    return 0;
}

// Writes the title, heading, dashes line and rows; "no data to save" for
// a table without columns. Returns printRows' status.
int TabTable::save(std::ostream& out) {
    int n = numCols();
    if (n == 0) return error("no data to save");
    printTableTop(out, nullptr);
    for (int i = 0; i < n; i++) {
        const char* name = colName(i);
        if (i) out << '\t';
        out << (name ? name : "");
    }
    out << '\n';
    for (int i = 0; i < n; i++) {
        const char* name = colName(i);
        if (i) out << '\t';
        out << std::string(name ? strlen(name) : 0, '-');
    }
    out << '\n';
    return printRows(out);
}

// Writes every visible row with the virtual printRow; returns 0, or 1 when
// a row fails.
int TabTable::printRows(std::ostream& out) const {
    for (int i = 0; i < numRows_; i++)
        if (printRow(out, i)) return 1;
    return 0;
}

// Writes the cells of logical row `row`, tab-separated, and a newline.
// Returns 0, or 1 after reporting a bad row.
int TabTable::printRow(std::ostream& out, int row) const {
    if (checkRow(row)) return 1;
    RowCells cells = cells_.row(static_cast<size_t>(index_[row]));
    for (int col = 0; col < numCols_; col++) {
        if (col) out.put('\t');
        out.write(cells[col], static_cast<std::streamsize>(strlen(cells[col])));
    }
    out.put('\n');
    return 0;
}

// Opens fileName (null reads as "") for reading; see platform/InputFile.h.
int TabTable::openForReading(const char* fileName, std::ifstream& in) {
    return ::openForReading(fileName ? fileName : "", in);
}

// Gathers the lines of in, each with a newline, up to and including the
// first that begins with '-', and parses them into table (columns, no
// rows). Lines may be of any length. Returns table.init's status.
int TabTable::head(std::istream& in, TabTable& table) {
    std::string text, line;
    while (std::getline(in, line)) {
        text += line;
        text += '\n';
        if (!line.empty() && line[0] == '-') break;
    }
    return table.init(text.c_str(), 0, 0);
}

int TabTable::head(const char* fileName, TabTable& table) {
    std::ifstream in;
    if (openForReading(fileName, in)) return 1;
    return head(in, table);
}
