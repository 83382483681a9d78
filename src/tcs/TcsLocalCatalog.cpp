// TcsLocalCatalog: local tab-table files as TCS catalogs.
#include "tcs/TcsLocalCatalog.h"

TcsLocalCatalog::TcsLocalCatalog(CatalogInfoEntry* entry) : TcsCatalog(entry), file_(entry) {
    // A failure already recorded by the base constructor is kept; otherwise the file's own status
    // decides.
    if (status_ == 0) status_ = file_.status();
}

int TcsLocalCatalog::check_table(const char* file) { return LocalCatalog::check_table(file); }

int TcsLocalCatalog::getInfo() { return file_.getInfo(); }

int TcsLocalCatalog::checkInfo() { return file_.checkInfo(); }

int TcsLocalCatalog::query(AstroQuery& q, const char* outFile, QueryResult& result) {
    int n = file_.query(q, outFile, result);
    // Copied after failed queries as well, so this catalog's more flag follows file_'s.
    more_ = file_.more();
    return n;
}
