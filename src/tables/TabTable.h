// TabTable: an in-memory tab-separated table.
//
// The text is one buffer, parsed in place and shared with the tables whose
// rows were taken from it (see shareRows): column names are pointers
// into it, the cells of stored row r are cells_.row(r) (see CellIndex), and
// logical row i is stored row index_[i]. Text format, in reading order: any preamble lines;
// the heading line (column names cut at the separator); the dashes line (the
// first line that begins with '-'); data rows up to a line that begins with
// "[EOD]" or the end of the text. Only lines ended by a newline count. Fields
// are trimmed of isspace() white space; short rows get empty cells, extra
// fields are dropped. Tables are always written with tabs.
//
// Operations return 0 on success and 1 after reporting the failure through
// the error record; row and column lookups return -1 for absence.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <typeinfo>
#include <memory>

#include "platform/Text.h"  // trim, for the users of tables
#include "tables/CellIndex.h"

class TabTable {
public:
    // An empty table: no rows, no columns, status 0.
    explicit TabTable(char sep = '\t');
    // status() is init(text, maxRows, 0).
    TabTable(const char* text, int maxRows = 0, char sep = '\t');
    // status() is init(numCols, colNames, text, maxRows, 0).
    TabTable(int numCols, const char* const* colNames, const char* text, int maxRows = 0,
             char sep = '\t');
    TabTable(const TabTable&) = delete;
    TabTable& operator=(const TabTable&) = delete;

protected:
    // The virtual operations, in their slot order (subclasses override them).
    // Parsing: scanTable finds the heading and dashes line of buf_ and sets
    // dataStart to the first row; splitList cuts one line into numCols_
    // trimmed cells; tab_error reports a cell of the wrong type; getNumLines
    // counts (and cuts) the rows of a text; fillTable builds cells_ and
    // index_. Each returns 0, or 1 after reporting (getNumLines: the count).
    virtual int scanTable(int maxRows, char*& dataStart);
    virtual int splitList(char* line, char** cells);
    virtual int tab_error(int row, int col, const char* expected, const char* found) const;
    virtual int getNumLines(char* text, int maxRows);
    virtual int fillTable(char* text);

public:
    // Replaces the rows with the remaining lines of in (positioned behind
    // the dashes line) that satisfy the conditions; at most maxRows.
    virtual int search(std::istream& in, int numSearchCols, const char* const* searchCols,
                       const char* const* minValues, const char* const* maxValues, int maxRows);
    // The condition tests: 0 when the line (cut into cells), the cells or
    // the value satisfy the conditions or bounds, else 1.
    virtual int compareRow(const char* line, int numSearchCols, const char* const* searchCols,
                           const char* const* minValues, const char* const* maxValues);
    virtual int compareRow(char** cells, int numSearchCols, const char* const* searchCols,
                           const char* const* minValues, const char* const* maxValues);
    virtual int compareCol(const char* value, const char* minValue, const char* maxValue);
    // The column that a caller's name refers to (colIndex here), or -1.
    virtual int inputColIndex(const char* name) const;
    // 0 when (row, col) is a cell, else 1 after reporting the bad index.
    virtual int checkTableIndex(int row, int col) const;
    // Writes the title line ("TabTable" when null); returns 0.
    virtual int printTableTop(std::ostream& out, const char* title = nullptr);
    virtual ~TabTable();
    // Frees everything and empties the table (keeps status and separator).
    virtual int clear();
    // Fills the table from a whole table text, or (second form) from data
    // rows with the given column names; owner non-zero hands over text,
    // which must come from malloc. Return 0, or 1 after reporting.
    virtual int init(const char* text, int maxRows = 0, int owner = 0);
    virtual int init(int numCols, const char* const* colNames, const char* text, int maxRows = 0,
                     int owner = 0);

    // Cell reads by logical row and column number or name: the text (owned
    // by the table) or the value converted as sscanf does; 0, or 1 after
    // reporting, value unchanged.
    virtual int get(int row, int col, char*& value) const;
    virtual int get(int row, int col, int& value) const;
    virtual int get(int row, int col, double& value) const;
    virtual int get(int row, int col, float& value) const;
    virtual int get(int row, int col, short& value) const;
    virtual int get(int row, int col, char& value) const;

    virtual int get(int row, const char* colName, char*& value) const;
    virtual int get(int row, const char* colName, int& value) const;
    virtual int get(int row, const char* colName, double& value) const;
    virtual int get(int row, const char* colName, float& value) const;
    virtual int get(int row, const char* colName, short& value) const;
    virtual int get(int row, const char* colName, char& value) const;

    // Column lookups: the first column named name ignoring case (or -1),
    // the name of a column (or null), 1 when the column exists.
    virtual int colIndex(const char* name) const;
    virtual const char* colName(int col) const;
    virtual int hasCol(const char* name) const;
    // 0 when other has the same column names in the same order, else 1.
    virtual int compareHeadings(const TabTable& other);
    // The order of two stored rows by the sort columns, times sortOrder_.
    virtual int compareRows(int row1, int row2);
    // Writing: the whole table to a file (replaced in one step once
    // written, see FileReplacement) or stream; the rows appended to a table
    // file; rows inserted into or removed from a table file by the key in
    // column col (see editFile). Return 0, or 1 after reporting.
    virtual int save(const char* fileName);
    virtual int save(std::ostream& out);
    virtual int append(const char* fileName);
    virtual int insert(const char* fileName, int col);
    virtual int remove(const char* fileName, int col);
    // The stored row whose cell in column col equals field col of line, -1
    // when none.
    virtual int findRow(const char* line, int col);
    // Orders the visible rows by the named columns; returns sortStatus_.
    virtual int sort(int numSortCols, const char* const* sortCols, int sortOrder = 1);

    // Searches replacing this table's rows (the by-number forms and the file
    // forms also set the columns): by condition arrays, by one column name
    // and value, by one column number and value. Return 0, or 1 after
    // reporting; maxRows below 1 gives no rows.

    virtual int search(const TabTable& table, int numSearchCols, const char* const* searchCols,
                       const char* const* minValues, const char* const* maxValues, int maxRows);
    virtual int search(const TabTable& table, const char* colName, const char* value, int maxRows);
    virtual int search(const TabTable& table, int col, const char* value, int maxRows);
    virtual int search(const char* fileName, int numSearchCols, const char* const* searchCols,
                       const char* const* minValues, const char* const* maxValues, int maxRows);
    virtual int search(const char* fileName, const char* colName, const char* value, int maxRows);
    virtual int search(const char* fileName, int col, const char* value, int maxRows);

    // Write the visible rows, or one logical row, tab-separated; 0, or 1
    // for a bad row.
    virtual int printRows(std::ostream& out) const;
    virtual int printRow(std::ostream& out, int row) const;

    // The stored cells of logical row `row` (numCols() of them) without the
    // virtual get, for code that reads whole rows of a plain table; false
    // for a row out of range.
    RowCells rowCells(int row) const {
        return row >= 0 && row < numRows_ ? cells_.row(static_cast<size_t>(index_[row]))
                                          : RowCells();
    }

    // Lets later parses of texts of at least 2 * minBytes cut them at line
    // starts into parts of at least minBytes, counted and parsed on threads
    // of their own (see ParallelParts.h), with the same result; 0 (the
    // default) parses on the calling thread. Only for a table whose parsing
    // operations (scanTable ... splitList) are TabTable's.
    void parseInParts(size_t minBytes) { partBytes_ = minBytes; }

    // numRows(n) shrinks the visible rows to n when 0 <= n < numRows().
    virtual int numRows() const { return numRows_; }
    virtual int numRows(int n);
    virtual int numCols() const { return numCols_; }
    virtual char** colNames() const { return colNames_; }
    virtual int status() const { return status_; }

    // Gives table the columns of the header read from in: lines up to and
    // including the first one that begins with '-'. Leaves in just behind
    // that line. Returns table.init's status.
    static int head(std::istream& in, TabTable& table);
    // The same for a file; "can't open file: <name>" when it can't be read.
    static int head(const char* fileName, TabTable& table);

    // The test of logical row `row` of another table against the conditions
    // (columns looked up in this table); 0 when every condition holds.
    int compareRow(const TabTable& table, int row, int numSearchCols,
                   const char* const* searchCols, const char* const* minValues,
                   const char* const* maxValues);

protected:
    // Opens fileName for reading into in; returns 1 after reporting
    // "can't open file: <name>: <reason>" (a directory counts as unreadable).
    static int openForReading(const char* fileName, std::ifstream& in);
    // Reports a bad row or column number with the text of checkTableIndex;
    // returns 1.
    static int rangeError(const char* what, int index, int count);
    // Replaces the rows and columns of this table with source's columns and
    // its logical rows rows[0..n), in that order, without copying or parsing
    // their text: the text stays shared (alive while either table holds it,
    // never written after the parse). Returns 0, or 1 after reporting.
    int shareRows(const TabTable& source, const int* rows, int n);
    // Whether rows of source can be shared: it is exactly a TabTable or
    // one of the given type (whose rows print as TabTable's), read with
    // tabs.
    static bool canShareRows(const TabTable& source, const std::type_info& plain);
    // Orders the first `first` visible rows as sort would (all when first is
    // 0), leaving the others in an order of its own; returns sortStatus_.
    // The sort of a caller that shows only the first rows.
    int sortFirst(int numSortCols, const char* const* sortCols, int sortOrder, int first);

    // Sort state shared by the whole class: only one sort runs at a time.
    static int sortStatus_;
    static int sortOrder_;
    static int* sortColIndexes_;
    static const char* const* sortCols_;
    static int numSortCols_;

    int numRows_ = 0;
    int numCols_ = 0;
    char** colNames_ = nullptr;
    char* buf_ = nullptr;
    CellIndex cells_;
    int* index_ = nullptr;
    // Logical row i is stored row i (no sort has moved a row).
    bool storedOrder_ = true;
    char sep_;
    int status_ = 0;

private:
    struct SearchPlan;
    class PlanScope;

    // Number of rows held in cells_ and index_ (numRows_ may be smaller).
    int storedRows_ = 0;
    // The owner of buf_, shared with the tables that share its rows.
    std::shared_ptr<char> text_;
    // Rows that the sort under way must order (0: all), set by sortFirst.
    int sortFirst_ = 0;
    // See parseInParts.
    size_t partBytes_ = 0;
    // The text that getNumLines counted in parts last and its end once cut
    // (or null), so that fillTable need not measure it again.
    const char* countedText_ = nullptr;
    char* countedEnd_ = nullptr;

protected:
    // Per stored row, the number of its cell in the first sort column (NaN:
    // read the cell), when the caller of a sort knows them; null otherwise.
    const double* sortNumbers_ = nullptr;

private:
    // The conditions of the search under way, read once (null otherwise).
    SearchPlan* plan_ = nullptr;
    // The file being searched, named in messages (null otherwise).
    const char* sourceName_ = nullptr;

    // Makes text (from malloc, or null) this table's buffer; returns 0, or 1
    // after reporting (text released).
    int adoptText(char* text);
    // Parses count lines from line on (none beyond end) into the stored rows
    // from first on, with row as room for the cells of one; returns the
    // rows parsed, fewer when splitList failed or (noNewline set) a line
    // lacks its newline.
    int fillRows(char* line, const char* end, int first, int count, char** row, bool& noNewline);
    // The rows of fillTable, from the lines [text, end), in parts on
    // threads; false, with nothing done, when the text makes one part only
    // or holds fewer lines than rows, or memory ran out.
    bool fillInParts(char* text, char* end);
    // Cuts the heading line into colNames_; returns 0, or 1 after reporting.
    int splitHeading(char* line);
    // Returns 0 when row is a visible row, else 1 after reporting.
    int checkRow(int row) const;
    // Reads the text cell with the virtual text get and converts it with
    // convert; on failure returns tab_error's result, value unchanged.
    template <class T>
    int getConverted(int row, int col, T& value, const char* word,
                     int (*convert)(const char*, T&)) const;
    // The get by column name behind every type; "invalid result column: ".
    template <class T>
    int getByName(int row, const char* colName, T& value) const;
    // Returns 0 when every condition holds for the cells that cellOf(col,
    // cell) gives (it returns 1 when a cell can't be read), else 1.
    template <class CellReader>
    int testConditions(int numSearchCols, const char* const* searchCols,
                       const char* const* minValues, const char* const* maxValues,
                       CellReader cellOf);
    // Rewrites fileName through a FileReplacement, keeping the old file as
    // ".BAK": the lines whose key in column col equals a row's key are
    // replaced by that row (insert non-zero) or dropped. Concurrent edits
    // of one file wait for each other. Returns 0, or 1 after reporting.
    int editFile(const char* fileName, int col, int insertRows, const char* noDataMessage);
};

// Whether a line (of a table text or file) is the end-of-data mark: it
// begins with "[EOD]". Rows end before it.
inline bool isEndOfData(const char* line) {
    return line[0] == '[' && std::strncmp(line, "[EOD]", 5) == 0;
}
