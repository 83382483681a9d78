// genAstroQuery: turns the option/value words of a Tcl query command
// ("-pos {ra dec} -radius 10 ...") into an AstroQuery, by the rules of
// catalogs/QueryOptionRules.h.
#pragma once

#include <cstdio>
#include <tcl.h>

#include "catalogs/QueryOptionRules.h"

class AstroQuery;
class CatalogInfoEntry;
class WorldOrImageCoords;

// Size of the equinox text that genAstroQuery fills, terminator included.
constexpr int QUERY_EQUINOX_SIZE = QUERY_EQUINOX_TEXT_SIZE;

// Reads argc words of argv as option/value pairs and fills query. pos1 and
// pos2 receive the positions given ("-pos", "-name"; null when none),
// equinox the "-equinox" text ("2000" when none); feedback is handed to
// name resolution; entry (the catalog's entry) tells whether positions are
// world or image coordinates. Unknown options are ignored, but a word in an
// option's place that does not begin with '-' is refused. "-name" without
// an earlier "-nameserver" asks the first name server at the top level of
// the catalog directory. Returns 0, or 1 after reporting why the options
// were refused.
int genAstroQuery(Tcl_Interp* interp, int argc, const char* argv[], AstroQuery& query,
                  WorldOrImageCoords& pos1, WorldOrImageCoords& pos2,
                  char (&equinox)[QUERY_EQUINOX_SIZE], FILE* feedback, CatalogInfoEntry* entry);
