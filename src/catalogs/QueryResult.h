// QueryResult: a tab table bound to the catalog configuration entry of the
// catalog that produced it, and the centre of the query that filled it.
//
// Through the entry it knows the identifier, position (world: ra/dec, or
// image: x/y) and other columns of its rows and their equinox; it turns rows
// into positions, writes its entry into the preamble when saved, and runs
// an AstroQuery (identifier, or position and radius, magnitude range, column
// conditions, sorting, row limit) over a table held in memory.
//
// Results without an entry of their own are bound to one shared, empty
// default entry (equinox 2000, no columns given: id 0, ra 1, dec 2), created
// when the library is loaded and never released. Bound entries belong to
// their owner, who must keep them alive as long as the result uses them.
//
// Positions of a searched table. The first radius search over a QueryResult
// parses the position cells of the rows it visits and keeps them with that
// table, keyed by stored row (so sorting keeps them valid), for the columns
// and equinox of the searching entry; the positions are dropped whenever the
// table's rows are replaced (init, clear). Later searches over the same table
// only compare cached positions with the query's centre. A radius search also
// leaves the positions of the rows it found with its result, so that getPos
// there reads them without parsing. Subclasses that override init or clear
// must call these versions. A plain TabTable searched by a result has nowhere
// to keep positions: its cells are parsed anew on every search (still
// without allocating).
//
// Likewise the searches keep, per column they read, the numbers of its
// cells (magnitude, numeric conditions) and short keys of its texts (text
// conditions), and an index of the kept positions for radius searches;
// all are dropped with the positions. The results are those of reading
// the cells: rows the kept values cannot decide are read as before.
//
// Radius results are exactly those of WorldCoords::dist (arcminutes) or
// ImageCoords::dist (pixels) from the query's centre, bounds inclusive: a
// cheap test on cached unit vectors decides only the rows that lie clearly
// inside or outside the radius, with a margin far above its rounding error;
// every row near a bound is decided with the exact distance.
#pragma once

#include <iosfwd>
#include <memory>
#include <typeinfo>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/WorldOrImageCoords.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

class CatalogInfoEntry;
class ColumnCache;

class QueryResult : public TabTable {
public:
    // Each form binds the shared default entry and leaves the centre null.
    QueryResult();
    // Parses text as a whole tab table (heading, dashes, rows), no row limit.
    explicit QueryResult(const char* text);
    // Parses text as data rows under the given column names, no row limit.
    QueryResult(int numCols, const char* const* colNames, const char* text);
    ~QueryResult() override;

    // The row test of circularSearch: 0 when logical row `row` of table
    // satisfies q, tested in this order: magnitude (column magCol, when not
    // -1 and q's range is not 0 to 0), radius (when the entry has
    // coordinates and q's radius range is not 0 to 0), then the conditions
    // (searchColIndexes[i]: the column of condition i in table, -1 when
    // absent). All bounds inclusive. Returns 1 at the first part that fails.
    virtual int circularCompareRow(const TabTable& table, int row, const AstroQuery& q, int magCol,
                                   int* searchColIndexes);
    // Refills this result with table's columns and the first maxRows rows of
    // table (in its logical order) that satisfy q. Leaves centerPos_ alone.
    // Returns 0, or 1 after reporting ("too many search columns", or a
    // failure to refill).
    virtual int circularSearch(const TabTable& table, const AstroQuery& q, int maxRows);

    // The position of logical row `row`: world coordinates when the entry has
    // them (ra_col/dec_col texts, the entry's equinox, a plain decimal right
    // ascension in degrees), else image coordinates (x_col/y_col numbers),
    // else "This catalog does not have coordinates". A position column that
    // the table lacks is named with its keyword and the catalog. pos gets the
    // built position in every case that reaches it; returns 1 when it is not
    // valid.
    virtual int getPos(int row, WorldOrImageCoords& pos) const;
    // The world position of row `row`; "catalog does not support world
    // coordinates" when the entry has none.
    virtual int getPos(int row, WorldCoords& pos) const;
    // The J2000 position of row `row` of a result with world coordinates as
    // numbers (hours, degrees): what getPos would hold, without building
    // it. Returns getPos's status (a position it refuses is reported).
    int worldPosition(int row, double& raHours, double& decDeg) const;

    // Fills this result with the rows of table that satisfy q: the rows whose
    // identifier column matches q's identifier when q has one (centre null),
    // else circularSearch (centre from q); then sorted by q's sort columns,
    // cut to q's maxRows (more = 1 when rows were cut, else 0) and saved to
    // outfile when it is not null. Sort columns that table does not have are
    // refused (see checkColumns) before anything changes; search columns of a
    // search without identifier after the search, which leaves this result
    // empty. Returns 0, or 1 after reporting.
    virtual int query(const AstroQuery& q, const TabTable& table, const char* outfile, int& more);

    // Binds e (the default entry when e is null). When text is not null,
    // its keyword lines above the dashes line are applied to e itself, in the
    // header-update mode of CatalogInfo::updateConfigEntry.
    virtual void entry(CatalogInfoEntry* e, const char* text = nullptr);
    // The end of text's header that entry reads: just behind the first line
    // that begins with '-' (a line short enough for the configuration reader
    // to see it), else the end of the text.
    static const char* headerEnd(const char* text);

    // The bound entry's values, unchanged.
    virtual const char* symbol() const;
    virtual const char* copyright() const;
    virtual const char* help() const;
    virtual const char* shortName() const;
    virtual const char* longName() const;
    virtual int id_col() const;
    virtual int ra_col() const;
    virtual int dec_col() const;
    virtual int x_col() const;
    virtual int y_col() const;
    virtual double equinox() const;
    virtual int isWcs() const;
    virtual int isPix() const;

    // Writes the title ("QueryResult" when null) and, when the entry has a
    // serv_type, the entry between "# Config entry for original catalog
    // server:" and "# End config entry".
    int printTableTop(std::ostream& out, const char* title = nullptr) override;
    // These also drop the cached positions of the rows they replace.
    int clear() override;
    int init(const char* text, int maxRows = 0, int owner = 0) override;
    int init(int numCols, const char* const* colNames, const char* text, int maxRows = 0,
             int owner = 0) override;

    // The bound entry (never null) and the centre of the last query.
    CatalogInfoEntry* entry() const { return entry_; }
    const WorldOrImageCoords& centerPos() const { return centerPos_; }

    // The shared default entry.
    static CatalogInfoEntry* defaultEntry();

    // The cell reader of radius searches and getPos, exposed for the tests:
    // WorldCoords::Reader(equinox).read with the degrees flag 1, the J2000
    // values that WorldCoords(ra, dec, equinox, 1) would hold. Returns 0, or
    // 1 where WorldCoords would fail (nothing is reported).
    static int readWorldCells(const char* ra, const char* dec, double equinox, double& raHours,
                              double& decDeg);

protected:
    // The centre of the query that produced the rows; null otherwise.
    WorldOrImageCoords centerPos_;
    // The bound entry, not owned; never null.
    CatalogInfoEntry* entry_;

private:
    struct PositionCache;
    struct SearchPlan;

    // True when this is exactly a QueryResult, no subclass overriding get
    // or circularCompareRow: only then may the fast paths read its cells
    // straight from the arrays, use the positions kept for its rows, and
    // skip circularCompareRow for rows that the kept positions rule out.
    bool usesOwnRowAccess() const { return typeid(*this) == typeid(QueryResult); }

    // Drops the cached positions and column values of this table's rows.
    void dropPositions();
    // The kept column values of this table's rows, made (empty) on first
    // use; null when memory ran out or the table has no rows.
    ColumnCache* columnCache() const;
    // After a search has refilled this table: keeps, for its rows, the
    // positions that from (the searched table's) holds of the stored rows
    // foundStored (row i of this table was found at foundStored[i]).
    void keepPositions(const PositionCache& from, const std::vector<int>& foundStored);
    // The J2000 position kept for logical row `row` (read the entry's way);
    // 0, or 1 when none is kept.
    int keptWorldPosition(int row, double& raHours, double& decDeg) const;
    // Returns 0 unless row is a row of this table and col, the entry's
    // column called keyword ("ra_col", ...), is not one of its columns; then
    // 1 after reporting that, naming the catalog.
    int missingEntryColumn(int row, int col, const char* keyword) const;
    // The world position of row `row` when it needs no WorldCoords: 0 with
    // the position; -1 when only WorldCoords can read the cells, which are
    // then in ra and dec; 1 after reporting a bad row.
    int quickWorldPosition(int row, char*& ra, char*& dec, double& raHours, double& decDeg) const;
    // Prepares the parts of q that do not change from row to row.
    void prepare(SearchPlan& plan, const TabTable& table, const AstroQuery& q, int magCol,
                 const int* searchColIndexes, bool inSearch) const;
    // The cached positions of this table for the given reading, made (empty)
    // when there are none or they were read another way.
    PositionCache* positionsFor(int kind, int col1, int col2, double equinox) const;
    // The row test under a prepared plan.
    int testRow(const SearchPlan& plan, const TabTable& table, int row,
                const int* searchColIndexes) const;
    int radiusFails(const SearchPlan& plan, const TabTable& table, int row) const;

    // Positions of this table's stored rows, filled by searches over it.
    mutable std::unique_ptr<PositionCache> positions_;
    // Column values of this table's stored rows, read by searches over it.
    mutable std::unique_ptr<ColumnCache> columns_;
    // The plan of the circularSearch under way (null otherwise).
    SearchPlan* plan_ = nullptr;
    // The column whose kept numbers the search under way hands on from the
    // searched table to the rows found (the query's first sort column), or -1.
    int handOnColumn_ = -1;
};

// Returns 0 when each of the n names is a column of table (its colIndex),
// else 1 after reporting "no such column: <name>" for the first that is not.
// Inline, so that the query path calls nothing through the dynamic linker.
inline int checkColumns(const TabTable& table, int n, const char* const* names) {
    for (int i = 0; i < n; i++) {
        const char* name = names ? names[i] : nullptr;
        if (table.colIndex(name) < 0) return error("no such column: ", name ? name : "");
    }
    return 0;
}
