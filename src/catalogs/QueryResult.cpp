// QueryResult: tab tables bound to a catalog entry, and queries over them.
#include "catalogs/QueryResult.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "catalogs/ColumnCache.h"
#include "catalogs/PositionCache.h"
#include "catalogs/SearchPlan.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/HMS.h"

// ---------------------------------------------------------------------------
// The shared default entry: made when the library is loaded, never released.

namespace {

CatalogInfoEntry* sharedDefaultEntry() {
    static CatalogInfoEntry* const entry = new CatalogInfoEntry();
    return entry;
}

[[maybe_unused]] CatalogInfoEntry* const defaultEntryAtLoad = sharedDefaultEntry();

}  // namespace

CatalogInfoEntry* QueryResult::defaultEntry() { return sharedDefaultEntry(); }

// ---------------------------------------------------------------------------
// Helpers: stream buffers.

namespace {

// An output buffer that collects text in one block from malloc.
class TextBuffer : public std::streambuf {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() override { free(base_); }

    // The text collected (terminated, owned by the caller, null when memory
    // ran out); the buffer is empty afterwards.
    char* release() {
        size_t used = this->used();
        if (failed_ || !reserve(used + 1)) {
            free(base_);
            base_ = nullptr;
            cap_ = 0;
            setp(nullptr, nullptr);
            return nullptr;
        }
        base_[used] = '\0';
        char* text = base_;
        base_ = nullptr;
        cap_ = 0;
        setp(nullptr, nullptr);
        return text;
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (!reserve(used() + 1)) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize count) override {
        if (count <= 0) return 0;
        size_t n = static_cast<size_t>(count);
        if (static_cast<size_t>(epptr() - pptr()) < n && !reserve(used() + n)) return 0;
        memcpy(pptr(), s, n);
        advance(n);
        return count;
    }

private:
    size_t used() const { return static_cast<size_t>(pptr() - pbase()); }

    void advance(size_t n) {
        while (n > 0) {
            int step = n > size_t(INT_MAX) ? INT_MAX : static_cast<int>(n);
            pbump(step);
            n -= static_cast<size_t>(step);
        }
    }

    bool reserve(size_t need) {
        if (need <= cap_) return true;
        size_t used = this->used();
        size_t cap = std::max({cap_ * 2, need, size_t(1) << 16});
        char* block = static_cast<char*>(realloc(base_, cap));
        if (!block) {
            failed_ = true;
            return false;
        }
        base_ = block;
        cap_ = cap;
        setp(block, block + cap);
        advance(used);
        return true;
    }

    char* base_ = nullptr;
    size_t cap_ = 0;
    bool failed_ = false;
};

// An input buffer over a text that is not copied.
class TextReader : public std::streambuf {
public:
    TextReader(const char* begin, const char* end) {
        char* b = const_cast<char*>(begin);
        setg(b, b, const_cast<char*>(end));
    }
};

}  // namespace

const char* QueryResult::headerEnd(const char* text) {
    for (const char* line = text;;) {
        const char* newline = strchr(line, '\n');
        if (*line == '-') {
            const char* end = newline ? newline + 1 : line + strlen(line);
            if (end - line < 1024) return end;
        }
        if (!newline) return line + strlen(line);
        line = newline + 1;
    }
}

int QueryResult::readWorldCells(const char* ra, const char* dec, double equinox,
                                double& raHours, double& decDeg) {
    return WorldCoords::Reader(equinox).read(ra, dec, 1, raHours, decDeg) !=
           WorldCoords::Reader::NONE;
}

// ---------------------------------------------------------------------------
// Construction, binding, accessors.

QueryResult::QueryResult() : TabTable('\t'), entry_(defaultEntry()) {}

QueryResult::QueryResult(const char* text) : TabTable(text, 0, '\t'), entry_(defaultEntry()) {}

QueryResult::QueryResult(int numCols, const char* const* colNames, const char* text)
    : TabTable(numCols, colNames, text, 0, '\t'), entry_(defaultEntry()) {}

QueryResult::~QueryResult() = default;

void QueryResult::entry(CatalogInfoEntry* e, const char* text) {
    entry_ = e ? e : defaultEntry();
    if (text && e) {
        TextReader reader(text, headerEnd(text));
        std::istream in(&reader);
        CatalogInfo::updateConfigEntry(in, e);
    }
}

const char* QueryResult::symbol() const { return entry_->symbol(); }
const char* QueryResult::copyright() const { return entry_->copyright(); }
const char* QueryResult::help() const { return entry_->help(); }
const char* QueryResult::shortName() const { return entry_->shortName(); }
const char* QueryResult::longName() const { return entry_->longName(); }
int QueryResult::id_col() const { return entry_->id_col(); }
int QueryResult::ra_col() const { return entry_->ra_col(); }
int QueryResult::dec_col() const { return entry_->dec_col(); }
int QueryResult::x_col() const { return entry_->x_col(); }
int QueryResult::y_col() const { return entry_->y_col(); }
double QueryResult::equinox() const { return entry_->equinox(); }
int QueryResult::isWcs() const { return entry_->isWcs(); }
int QueryResult::isPix() const { return entry_->isPix(); }

int QueryResult::clear() {
    dropPositions();
    return TabTable::clear();
}

int QueryResult::init(const char* text, int maxRows, int owner) {
    dropPositions();
    return TabTable::init(text, maxRows, owner);
}

int QueryResult::init(int numCols, const char* const* colNames, const char* text, int maxRows,
                      int owner) {
    dropPositions();
    return TabTable::init(numCols, colNames, text, maxRows, owner);
}

// ---------------------------------------------------------------------------
// Positions and writing.

int QueryResult::missingEntryColumn(int row, int col, const char* keyword) const {
    if (row < 0 || row >= numRows_ || (col >= 0 && col < numCols_)) return 0;
    const char* name = entry_->longName() ? entry_->longName() : entry_->shortName();
    return fmt_error("%s %d is not a column of %s (columns 0 to %d)", keyword, col,
                     name ? name : "the table", numCols_ - 1);
}

int QueryResult::quickWorldPosition(int row, char*& ra, char*& dec, double& raHours,
                                    double& decDeg) const {
    // A kept position and the quick reader give exactly what WorldCoords
    // would hold; only a cell the reader refuses needs WorldCoords, which
    // reports why. A kept position belongs to a valid row.
    if (keptWorldPosition(row, raHours, decDeg) == 0) return 0;
    if (missingEntryColumn(row, entry_->ra_col(), "ra_col") ||
        missingEntryColumn(row, entry_->dec_col(), "dec_col") ||
        get(row, entry_->ra_col(), ra) || get(row, entry_->dec_col(), dec))
        return 1;
    return readWorldCells(ra, dec, entry_->equinox(), raHours, decDeg) == 0 ? 0 : -1;
}

int QueryResult::worldPosition(int row, double& raHours, double& decDeg) const {
    char* ra;
    char* dec;
    int quick = quickWorldPosition(row, ra, dec, raHours, decDeg);
    if (quick >= 0) return quick;
    WorldCoords wc(ra, dec, entry_->equinox(), 1);
    raHours = wc.ra().val();
    decDeg = wc.dec().val();
    return wc.status() != 0;
}

int QueryResult::getPos(int row, WorldOrImageCoords& pos) const {
    if (entry_->isWcs()) {
        char* ra;
        char* dec;
        double raHours, decDeg;
        int quick = quickWorldPosition(row, ra, dec, raHours, decDeg);
        if (quick == 1) return 1;
        if (quick == 0) {
            pos = WorldOrImageCoords(
                WorldCoords(HMS(raHours, HMS::RA), HMS(decDeg, HMS::DEC), 2000.0));
            return 0;
        }
        WorldCoords wc(ra, dec, entry_->equinox(), 1);
        pos = WorldOrImageCoords(wc);
        return wc.status() != 0;
    }
    if (entry_->isPix()) {
        double x, y;
        if (missingEntryColumn(row, entry_->x_col(), "x_col") ||
            missingEntryColumn(row, entry_->y_col(), "y_col") || get(row, entry_->x_col(), x) ||
            get(row, entry_->y_col(), y))
            return 1;
        ImageCoords ic(x, y);
        pos = WorldOrImageCoords(ic);
        return ic.status() != 0;
    }
    return error("This catalog does not have coordinates");
}

int QueryResult::getPos(int row, WorldCoords& pos) const {
    if (!entry_->isWcs()) return error("catalog does not support world coordinates");
    WorldOrImageCoords p;
    if (getPos(row, p)) return 1;
    pos = p.wc();
    return 0;
}

int QueryResult::printTableTop(std::ostream& out, const char* title) {
    TabTable::printTableTop(out, title ? title : "QueryResult");
    if (entry_->servType()) {
        out << "\n# Config entry for original catalog server:\n";
        out << *entry_;
        out << "# End config entry\n\n";
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Searching.

namespace {

// A plain table with table's columns and a copy of its rows (logical
// order), for searching a table into itself; null after reporting.
std::unique_ptr<TabTable> copyOfRows(const TabTable& table) {
    TextBuffer buf;
    std::ostream out(&buf);
    table.printRows(out);
    char* text = buf.release();
    if (!text) {
        error("could not allocate enough memory for QueryResult");
        return nullptr;
    }
    std::unique_ptr<TabTable> copy(new TabTable(table.numCols(), table.colNames(), text, 0, '\t'));
    free(text);
    if (copy->status()) return nullptr;
    return copy;
}

// The column of table that sort orders by for the sort column named name.
int sortColumn(const TabTable& table, const char* name) {
    const int col = table.colIndex(name);
    return col < 0 ? 0 : col;
}

// Sets a plan pointer for a scope.
template <class T>
class CurrentPlan {
public:
    CurrentPlan(T*& slot, T* plan) : slot_(slot) { slot_ = plan; }
    ~CurrentPlan() { slot_ = nullptr; }
    CurrentPlan(const CurrentPlan&) = delete;
    CurrentPlan& operator=(const CurrentPlan&) = delete;

private:
    T*& slot_;
};

}  // namespace

int QueryResult::circularSearch(const TabTable& table, const AstroQuery& q, int maxRows) {
    if (&table == this) {  // search a copy: init below empties this table
        std::unique_ptr<TabTable> copy = copyOfRows(*this);
        return copy ? circularSearch(*copy, q, maxRows) : 1;
    }
    // 1. This table's columns become table's, with no rows.
    if (init(table.numCols(), table.colNames(), "", 0, 0)) return 1;
    // 2.
    if (maxRows <= 0) return 0;
    // 3.
    int magCol = inputColIndex("mag");
    // 4.
    int n = q.numSearchCols();
    if (n > 255) return error("too many search columns");
    int searchColIndexes[256];
    for (int i = 0; i < n; i++)
        searchColIndexes[i] = inputColIndex(q.searchCols() ? q.searchCols()[i] : nullptr);
    // 5. Rows of a table that prints them plainly are shared (see
    // shareRows) with a plain result; others are printed and parsed again
    // (init makes what a subclass keeps of its rows).
    const bool share = usesOwnRowAccess() && canShareRows(table, typeid(QueryResult));
    std::vector<int> foundRows;
    TextBuffer buf;
    std::ostream out(&buf);
    // The stored rows of table that were found, when their kept positions
    // are handed on to this result (see keepPositions).
    std::vector<int> foundStored;
    const PositionCache* from = nullptr;
    // The searched table's kept column values and its row index, when the
    // numbers of handOnColumn_ are handed on.
    const ColumnCache* fromColumns = nullptr;
    const int* fromIndex = nullptr;
    {
        SearchPlan plan;
        prepare(plan, table, q, magCol, searchColIndexes, true);
        CurrentPlan scope(plan_, &plan);
        if (share && plan.ownCells && handOnColumn_ >= 0) {
            fromColumns = plan.source->columns_.get();
            fromIndex = plan.index;
        }
        const int rows = table.numRows();
        if (usesOwnRowAccess() && plan.readsKeptPositions(rows)) {
            from = plan.cache;
            foundStored.reserve(size_t(std::min(rows, maxRows)));
        }
        int found = 0;
        // Takes logical row j of table.
        auto take = [&](int j) {
            if (share)
                foundRows.push_back(j);
            else
                table.printRow(out, j);
            if (from) foundStored.push_back(plan.index[j]);
            found++;
        };
        // Tests logical row j and takes it when it passes.
        auto test = [&](int j) {
            if (circularCompareRow(table, j, q, magCol, searchColIndexes) == 0) take(j);
        };
        std::vector<int32_t> near;
        if (usesOwnRowAccess() && plan.screensBlocks(rows) && plan.nearRows(maxRows, near)) {
            for (size_t k = 0; k < near.size() && found < maxRows; k++) test(near[k]);
        } else if (usesOwnRowAccess() && plan.screensValues(rows)) {
            int candidates[SearchPlan::BLOCK];
            for (int start = 0; start < rows && found < maxRows; start += SearchPlan::BLOCK) {
                int n = plan.screenValues(start, std::min(rows, start + SearchPlan::BLOCK),
                                          candidates);
                for (int k = 0; k < n && found < maxRows; k++) {
                    if (plan.passesByKeptValues(candidates[k]))
                        take(candidates[k]);
                    else
                        test(candidates[k]);
                }
            }
        } else if (usesOwnRowAccess() && plan.screensBlocks(rows)) {
            plan.readDeclinations();
            int candidates[SearchPlan::BLOCK];
            for (int start = 0; start < rows && found < maxRows; start += SearchPlan::BLOCK) {
                int n = plan.screen(start, std::min(rows, start + SearchPlan::BLOCK), candidates);
                for (int k = 0; k < n && found < maxRows; k++) test(candidates[k]);
            }
        } else {
            for (int j = 0; j < rows && found < maxRows; j++) test(j);
        }
    }
    // 6. The rows found become this table's.
    if (share) {
        if (shareRows(table, foundRows.data(), static_cast<int>(foundRows.size()))) return 1;
        ColumnCache* columns = fromColumns ? columnCache() : nullptr;
        if (columns) {
            for (int& row : foundRows) row = fromIndex[row];
            columns->keepNumbers(*fromColumns, handOnColumn_, foundRows);
        }
    } else {
        char* text = buf.release();
        if (!text) return error("could not allocate enough memory for QueryResult");
        if (init(numCols_, colNames_, text, maxRows, 1)) return 1;  // the text is handed over
    }
    if (from) keepPositions(*from, foundStored);
    return 0;
}

int QueryResult::query(const AstroQuery& q, const TabTable& table, const char* outfile,
                       int& more) {
    if (&table == this) {  // query a copy: the searches empty this table first
        std::unique_ptr<TabTable> copy = copyOfRows(*this);
        return copy ? query(q, *copy, outfile, more) : 1;
    }
    if (checkColumns(table, q.numSortCols(), q.sortCols()) != 0) return 1;
    // 1. The search limit.
    const int maxRows = q.maxRows();
    const bool sorting = q.numSortCols() > 0;
    int limit;
    if (!sorting && maxRows != 0)
        limit = maxRows == INT_MAX ? INT_MAX : maxRows + 1;
    else
        limit = table.numRows();
    // 2. The search.
    int status;
    const char* id = q.id();
    if (id && *id) {
        centerPos_.setNull();
        status = search(table, entry_->id_col(), id, limit);
    } else {
        centerPos_ = q.pos();
        handOnColumn_ = sorting ? sortColumn(table, q.sortCols()[0]) : -1;
        status = circularSearch(table, q, limit);
        handOnColumn_ = -1;
        // A search column that table does not have fails every row, so only
        // an empty result needs the names checked.
        if (status == 0 && numRows() == 0)
            status = checkColumns(table, q.numSearchCols(), q.searchCols());
    }
    if (status) return 1;
    // 3. Sorting: of the rows shown.
    if (sorting) {
        sortNumbers_ = columns_ ? columns_->keptNumbers(sortColumn(*this, q.sortCols()[0])) : nullptr;
        sortFirst(q.numSortCols(), q.sortCols(), q.sortOrder(), maxRows > 0 ? maxRows : 0);
        sortNumbers_ = nullptr;
    }
    // 4. The row limit.
    if (maxRows != 0 && numRows() > maxRows) {
        more = 1;
        numRows(maxRows);
    } else {
        more = 0;
    }
    // 5.
    if (outfile && save(outfile)) return 1;
    return 0;
}
