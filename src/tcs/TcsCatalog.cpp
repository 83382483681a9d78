// TcsCatalog: catalogs in TCS mode and the one-object searches.
#include "tcs/TcsCatalog.h"

#include <memory>

#include "catalogs/AstroQuery.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"
#include "tcs/TcsLocalCatalog.h"
#include "tcs/TcsQueryResult.h"

namespace {

/*
 * firstObject --
 *   Runs q on cat into a new TCS result and copies its first object into
 *   obj. Returns 0; 1 after a failed query, or after reporting notFound
 *   (followed by detail) when there are no rows.
 */
int firstObject(TcsCatalog& cat, AstroQuery& q, TcsCatalogObject& obj, const char* notFound,
                const char* detail) {
    TcsQueryResult result;
    int n = cat.query(q, nullptr, result);
    if (n < 0) return 1;
    if (n == 0) return error(notFound, detail);
    return result.getObj(0, obj);
}

}  // namespace

TcsCatalog::TcsCatalog(CatalogInfoEntry* entry) : AstroCatalog(entry) {}

TcsCatalog* TcsCatalog::open(const char* name) {
    CatalogInfoEntry* e = CatalogInfo::lookup(name);
    if (!e) return nullptr;
    std::unique_ptr<TcsCatalog> cat(sameText(e->servType(), "local") ? new TcsLocalCatalog(e)
                                                                      : new TcsCatalog(e));
    if (cat->status() != 0) return nullptr;
    return cat.release();
}

int TcsCatalog::numCols() { return TcsCatalogObject::numCols(); }
char** TcsCatalog::colNames() { return TcsCatalogObject::colNames(); }
const char* TcsCatalog::colName(int col) { return TcsCatalogObject::colName(col); }
int TcsCatalog::colIndex(const char* name) { return TcsCatalogObject::colIndex(name); }

int TcsCatalog::getObject(const char* id, TcsCatalogObject& obj) {
    AstroQuery q;
    if (q.id(id) || q.maxRows(1)) return 1;
    return firstObject(*this, q, obj, "object not found: ", id ? id : "");
}

int TcsCatalog::searchClosestStar(const WorldCoords& pos, double mag1, double mag2,
                                  TcsCatalogObject& obj) {
    AstroQuery q;
    if (q.pos(WorldOrImageCoords(pos)) || q.mag(mag1, mag2) || q.maxRows(1)) return 1;
    return firstObject(*this, q, obj, "no objects found", "");
}
