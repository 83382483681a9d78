// CatalogFactory: making the catalog for a directory entry.
#include "catalogs/CatalogFactory.h"

#include <memory>

#include "catalogs/AstroCatalog.h"
#include "catalogs/LocalCatalog.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

AstroCatalog* makeCatalog(CatalogInfoEntry* e) {
    if (AstroCatalog::isLocalCatalog(e) || AstroCatalog::isLocalNameServer(e))
        return new LocalCatalog(e);
    return new AstroCatalog(e);
}

/*
 * AstroCatalog::open --
 *   Returns a new catalog (owned by the caller) for the directory entry or
 *   file called name, as makeCatalog makes it; only catalogs, archives, name
 *   servers and image servers are opened. Null after reporting.
 */
AstroCatalog* AstroCatalog::open(const char* name) {
    CatalogInfoEntry* e = CatalogInfo::lookup(name);
    if (!e) return nullptr;
    if (!isCatalog(e) && !isImageServer(e)) {
        fmt_error("'%s' is of type '%s', not a catalog, archive or image server", name,
                  e->servType() ? e->servType() : "");
        return nullptr;
    }
    std::unique_ptr<AstroCatalog> cat(makeCatalog(e));
    if (cat->status() != 0) return nullptr;
    return cat.release();
}
