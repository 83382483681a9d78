// TcsLocalCatalog: a TCS catalog whose data is a tab-table file on this
// machine, such as a saved TCS table file.
//
// The file is read, kept in memory and queried exactly as a LocalCatalog
// of the same entry does it (read again when it changes; its header lines
// update the entry); this class gives it the TCS column view, so that a
// TcsQueryResult converts the selected rows into TCS objects.
#pragma once

#include "catalogs/LocalCatalog.h"
#include "tcs/TcsCatalog.h"

class TcsLocalCatalog : public TcsCatalog {
public:
    // Reads the file named by the entry's url; status() is 1 when it could
    // not be read (the reason reported).
    explicit TcsLocalCatalog(CatalogInfoEntry* entry);

    // 0 when file begins with a table heading and dashes line, else 1 after
    // reporting why (see LocalCatalog::check_table).
    static int check_table(const char* file);

    // Read and re-read the file (see LocalCatalog); 0, or 1 after reporting.
    int getInfo() override;
    int checkInfo() override;
    // Selects the rows of the file that satisfy q into result, bound to the
    // entry (sorted, cut with more() set, saved to outFile when given).
    // Returns the number of rows, or -1 after reporting.
    int query(AstroQuery& q, const char* outFile, QueryResult& result) override;

    const char* filename() const { return file_.filename(); }

private:
    // The file in memory and its queries.
    LocalCatalog file_;
};
