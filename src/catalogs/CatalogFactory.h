// CatalogFactory: the kind of catalog that a configuration entry calls for.
// AstroCatalog::open (declared in AstroCatalog.h) is defined here too.
#pragma once

class AstroCatalog;
class CatalogInfoEntry;

// Returns a new catalog for e (owned by the caller; e is not owned): a
// LocalCatalog for local catalogs and local name servers, else an
// AstroCatalog. The entry's kind is not checked; the catalog's status() is 1
// when it could not be made (the reason reported).
AstroCatalog* makeCatalog(CatalogInfoEntry* e);
