// TcsQueryResult: a query result that also holds its rows as TCS objects.
//
// Two views of one result. The table view is the table as the catalog
// delivered it: its text and cells, numRows(), the row order, the typed get
// operations and the lookups of columns by name for searching and reading
// (inputColIndex). The column view is the TCS column set of
// TcsCatalogObject: numCols() is 16, the names and colIndex (case matters)
// are those of the object, id, ra and dec are columns 0, 1 and 2, there are
// no image columns; printing rows, saving and sorting use the objects.
//
// Every fill (init) converts all rows into objects, with the bound entry's
// position columns and equinox and the optional columns found by name; a
// result whose rows cannot all be converted fails to fill (it then keeps
// its rows but has no objects). Bind the entry before filling.
//
// Saved, the result is a TCS table file: the title and entry block of a
// QueryResult, the fixed TCS header, the sixteen names and one row per
// object.
#pragma once

#include <iosfwd>
#include <memory>

#include "catalogs/QueryResult.h"
#include "tcs/TcsCatalogObject.h"

class TcsQueryResult : public QueryResult {
public:
    // An empty result without objects, bound to the default entry.
    TcsQueryResult();
    ~TcsQueryResult() override;

    // Sets value to the number in the cell (row, col) of the table view:
    // TCS_NULL for an empty cell. Returns 0, or 1 after reporting a bad
    // index or (tab_error) a cell that is not a number.
    virtual int getDouble(int row, int col, double& value);
    // Converts every stored row, in stored order, into objects_ (none for
    // an empty table). Returns 0, or 1 after reporting; then no objects.
    virtual int make_objects();
    // Fills obj from logical row `row` of the table view (see the file
    // comment of TcsQueryResult.cpp for the order). Returns 0, or 1 after
    // reporting the first value refused; obj is then partly filled.
    virtual int getObjFromTable(int row, TcsCatalogObject& obj);
    // Copies the object of logical row `row` into obj. Returns 0, or 1
    // after reporting a bad row or "empty TCS result".
    virtual int getObj(int row, TcsCatalogObject& obj) const;
    // The object of logical row `row`; null after reporting, as above.
    const TcsCatalogObject* getObj(int row) const;

    using QueryResult::entry;
    // Binds e as QueryResult::entry does; when a text's header lines moved
    // the id or position columns or the equinox of a filled result, its
    // rows are converted again (a failure is reported; then no objects).
    void entry(CatalogInfoEntry* e, const char* text = nullptr) override;
    // The table view's column called name (ignoring case); for "distance"
    // also the column "d'". -1 when none.
    int inputColIndex(const char* name) const override;
    // QueryResult's top ("TcsQueryResult" when title is null), then the TCS
    // header. Returns 0.
    int printTableTop(std::ostream& out, const char* title = nullptr) override;
    // Empties the table and drops the objects. Returns 0.
    int clear() override;
    // QueryResult's fill, then make_objects; the status of the first that
    // fails.
    int init(const char* text, int maxRows = 0, int owner = 0) override;
    int init(int numCols, const char* const* colNames, const char* text, int maxRows = 0,
             int owner = 0) override;

    // The column view.
    int colIndex(const char* name) const override;
    const char* colName(int col) const override;
    int numCols() const override;
    char** colNames() const override;
    int id_col() const override;
    int ra_col() const override;
    int dec_col() const override;
    int x_col() const override;
    int y_col() const override;

    // Orders stored rows row1 and row2 by their objects in the sort
    // columns, times the sort order; a row without an object sets the sort
    // status after reporting "sort row index out of range".
    int compareRows(int row1, int row2) override;
    // Writes the object of logical row `row` as a table row; 1 when there
    // is none (reported).
    int printRow(std::ostream& out, int row) const override;
    // The lowest stored row among the visible ones whose object's cell in
    // TCS column col (as printRow writes it) equals field col of line (a
    // line of a TCS table file); -1 when none, or after reporting a bad col.
    int findRow(const char* line, int col) override;

private:
    // Fills the optional columns of obj that the table view has.
    int getOptionalColumns(int row, TcsCatalogObject& obj);
    // Sets distance and pa of obj from the centre, when there is one.
    void setFromCenter(TcsCatalogObject& obj) const;

    // One object per stored row; null when the rows are not converted.
    std::unique_ptr<TcsCatalogObject[]> objects_;
    int numObjects_ = 0;
};
