// TcsCatalog: a catalog used in TCS mode. Its column view is the fixed TCS
// column set (no catalog information is fetched for it), and it adds two
// searches that deliver one TCS object. Queries fill a TcsQueryResult as
// any QueryResult; the result converts the rows.
#pragma once

#include "catalogs/AstroCatalog.h"

class TcsCatalogObject;
class WorldCoords;

class TcsCatalog : public AstroCatalog {
public:
    explicit TcsCatalog(CatalogInfoEntry* entry);

    // The TCS catalog for the directory entry or file called name (owned by
    // the caller): a TcsLocalCatalog for a "local" entry, else a
    // TcsCatalog. Null after reporting (not found, or the catalog could
    // not be made).
    static TcsCatalog* open(const char* name);

    // The column view of TcsCatalogObject.
    int numCols() override;
    char** colNames() override;
    const char* colName(int col) override;
    int colIndex(const char* name) override;

    using AstroCatalog::getObject;
    using AstroCatalog::searchClosestStar;
    // The object whose id is id. Returns 0, or 1 after reporting (a failed
    // query, or "object not found: <id>").
    virtual int getObject(const char* id, TcsCatalogObject& obj);
    // The first object the catalog gives for pos and the magnitude range
    // (no radius). Returns 0, or 1 after reporting ("no objects found").
    virtual int searchClosestStar(const WorldCoords& pos, double mag1, double mag2,
                                  TcsCatalogObject& obj);
};
