// CatQueryOutput: the rows that catquery writes and the three forms it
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

#include "cli/CatQueryOptions.h"

class AstroQuery;
class CatalogInfoEntry;
class QueryResult;

class CatQueryOutput {
public:
    CatQueryOutput();
    ~CatQueryOutput();

    // Copies the rows of result for query q; 0, or 1 after reporting a
    // wanted column that the result does not have.
    int build(const QueryResult& result, const AstroQuery& q);

    int numRows() const { return numRows_; }

    // Writes the rows: a tab table that the library reads back as a local
    // catalog (the result's entry, its columns renumbered, in the preamble);
    // CSV by RFC 4180 (heading line, CRLF line ends, fields quoted when
    // they hold a comma, a quote or a line end); a JSON array of objects,
    // one per row, a cell that the library reads as a finite number written
    // as a number when its text is a JSON number, the others as strings
    // (bytes that are not UTF-8 read as Latin-1). 0, or 1 after reporting.
    int write(CatQueryFormat format, std::ostream& out) const;

private:
    int writeTab(std::ostream& out) const;
    void writeCsv(std::ostream& out) const;
    void writeJson(std::ostream& out) const;
    const std::string& cell(int row, int col) const {
        return cells_[size_t(row) * names_.size() + size_t(col)];
    }
    // The result's columns to write (-columns, else all); 0 or 1.
    int chooseColumns(const QueryResult& result, const AstroQuery& q, std::vector<int>& from);
    // The entry of the tab form: result's, its columns renumbered by from.
    void renumberEntry(const QueryResult& result, const std::vector<int>& from);
    // Appends distance (and pa) to the rows, from q's centre.
    void addDistances(const QueryResult& result, const AstroQuery& q);

    std::vector<std::string> names_;
    std::vector<std::string> cells_;  // row by row
    int numRows_ = 0;
    std::unique_ptr<CatalogInfoEntry> entry_;
};
