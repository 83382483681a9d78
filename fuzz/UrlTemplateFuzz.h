// The URL template fuzz entry. Input lines: the template, then the id, a
// wanted column, a sort column, and a condition's column, minimum and
// maximum; the template is expanded for a query by id and for one by
// position, in both template languages.
#pragma once

#include "FuzzInput.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/UrlTemplate.h"

inline void expandEveryWay(const char* urlTemplate, const AstroQuery& q) {
    for (TemplateLanguage language : {TemplateLanguage::Catalog, TemplateLanguage::Image}) {
        UrlExpansion e = expandUrlTemplate(urlTemplate, q, language);
        unexpressedSearch(e, q);
    }
}

inline void fuzzUrlTemplate(const uint8_t* data, size_t size) {
    std::vector<std::string> f = fuzzLines(data, size, 7);
    char* col[] = {f[2].data()};
    char* sortCol[] = {f[3].data()};
    char* condCol[] = {f[4].data()};
    char* condMin[] = {f[5].data()};
    char* condMax[] = {f[6].data()};

    AstroQuery byId;
    byId.id(f[1].c_str());
    byId.colNames(1, col);
    byId.sort(1, sortCol);
    byId.sortOrder(-1);
    byId.condition(1, condCol, condMin, condMax);
    byId.maxRows(50);
    expandEveryWay(f[0].c_str(), byId);

    AstroQuery byPos;
    byPos.pos(WorldCoords(12.5, -30.25));
    byPos.radius(0.5, 2.0);
    byPos.mag(-1.0, 12.5);
    byPos.dim(3.0, 4.0);
    byPos.condition(1, condCol, condMin, condMax);
    expandEveryWay(f[0].c_str(), byPos);
}
