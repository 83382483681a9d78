// CatQueryOutput: the rows that catquery writes and the four forms it
// writes them in.
//
// The rows are those of a query result, with the columns that -columns
// asked for (all when none), followed, when the query had a centre, by
// "distance" (arcminutes from the centre, or pixels for image coordinates)
// and, for world coordinates, "pa" (the position angle of the row seen from
// the centre, degrees east of north).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/WorldOrImageCoords.h"
#include "cli/CatQueryOptions.h"

class AstroQuery;
class CatalogInfoEntry;
class QueryResult;

class CatQueryOutput {
public:
    CatQueryOutput();
    ~CatQueryOutput();

    // Takes the rows of result for query q; result is read again by write,
    // so it must stay as it is until then. 0, or 1 after reporting a
    // wanted column that the result does not have.
    int build(const QueryResult& result, const AstroQuery& q);

    int numRows() const;

    // Writes the rows: a tab table that the library reads back as a local
    // catalog (the result's entry, its columns renumbered, in the preamble);
    // CSV by RFC 4180 (heading line, CRLF line ends, fields quoted when
    // they hold a comma, a quote or a line end); a JSON array of objects,
    // one per row, a cell that the library reads as a finite number (the
    // whole cell) written as a number, the others as strings (bytes that
    // are not UTF-8 read as Latin-1); a VOTable as VOTableWriter.h writes
    // one (the entry's columns giving the UCDs). 0, or 1 after reporting.
    int write(CatQueryFormat format, std::ostream& out) const;

private:
    // The texts of one output row: pointers to the result's cells and to
    // the distance and angle texts, which the row holds.
    struct Row {
        std::vector<const char*> cells;
        std::string distance, angle;
    };
    // Fills row with the cells of output row i.
    void readRow(int i, Row& row) const;

    // The result's columns to write (-columns, else all); 0 or 1.
    int chooseColumns(const AstroQuery& q);
    // The entry of the tab form: the result's, its columns renumbered.
    void renumberEntry();

    int writeTab(std::ostream& out) const;
    int writeVOTableForm(std::ostream& out) const;
    void writeCsv(std::ostream& out) const;
    void writeJson(std::ostream& out) const;
    // The output column names as C strings.
    std::vector<const char*> columnNames() const;

    const QueryResult* result_ = nullptr;
    std::vector<int> from_;           // the result's column of each output column
    std::vector<std::string> names_;  // the output columns, distance and pa included
    WorldOrImageCoords centre_;       // null: no distance column
    std::unique_ptr<CatalogInfoEntry> entry_;
};
