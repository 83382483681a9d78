// UrlTemplate: the expansion of a catalog's URL template for a query.
//
// Codes, matched in this order after a '%' (the first match wins; text after
// the matched characters is copied as it is):
//   %%  one '%'             %id  the id               %ra %dec  the position
//   %x %y  image position   %r1 %r2  radii            %m1 %m2  magnitudes
//   %n  row limit + 1       %w %h  box size           %cols  wanted columns
//   %sortorder  increasing/decreasing                 %sort  sort columns
//   %cond  col=min[,max]&...                          %mime-type
// Any other character after '%' is copied without the '%'. Image servers
// (AstroImage) know only %ra %dec %x %y %w %h %mime-type, by the same rule:
// there a '%' before any other text, even a second '%', is dropped. The texts that a
// query supplies (the id, column names, condition bounds) are percent-encoded;
// positions and numbers are written as they are, numbers in general notation
// with six significant digits.
#pragma once

#include <string>

class AstroQuery;

// An expanded template: the URL and which kinds of codes the template used.
struct UrlExpansion {
    std::string url;
    bool usedId = false;     // %id
    bool usedWorld = false;  // %ra or %dec
    bool usedImage = false;  // %x or %y
};

// The codes a template may use: those of catalogs, or of image servers.
enum class TemplateLanguage { Catalog, Image };

// Returns urlTemplate (null reads as "") expanded for q. Changes nothing.
UrlExpansion expandUrlTemplate(const char* urlTemplate, const AstroQuery& q,
                               TemplateLanguage language = TemplateLanguage::Catalog);

// Returns the URL of a simple cone search for q: base (null reads as "")
// followed by '?' (or '&' when base has a query already; nothing when it
// ends in '?' or '&') and "RA=<deg>&DEC=<deg>&SR=<deg>": q's J2000 position
// and outer radius in decimal degrees (ten significant digits; SR=0 when q
// gives no radius). A query without a world position writes no parameters:
// usedWorld tells whether it was written. Changes nothing.
UrlExpansion expandConeSearchUrl(const char* base, const AstroQuery& q);

// Returns the kind of search of q that the expanded template cannot express
// ("id", "World Coordinates" or "image coordinates"), or null when it can
// express q: a query with an id needs %id and nothing else; one with a
// position needs the codes of that position's kind.
const char* unexpressedSearch(const UrlExpansion& e, const AstroQuery& q);
