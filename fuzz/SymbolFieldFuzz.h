// The symbol field fuzz entry: a catalog's symbol field, read entry by
// entry as "imgplot" reads it (SkySearch::read_symbol_entry) for a small
// result, and each entry's expressions evaluated for every row in their
// safe interpreter, as plotting does before it draws.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "extension/SkySearch.h"
#include "extension/SymbolExpressions.h"
#include "CatInterp.h"

// The rows the fields are read for.
inline const char* const SYMBOL_FIELD_ROWS =
    "id\tra\tdec\tmag\tname\n"
    "--\t--\t--\t---\t----\n"
    "1\t10:00:00\t+20:00:00\t5.5\tfirst star\n"
    "2\t10:01:00\t-20:00:00\t-1\t{[exec ls]}\n"
    "3\t10:02:00\t+21:00:00\t\t$mag\n";

// An interpreter with the Cat package and the "astrocat" object that reads
// the fields.
struct Plotting {
    Tcl_Interp* interp = newCatInterp();
    SkySearch* search = new SkySearch(interp, "astrocat", "fuzzcat");
    CatalogInfoEntry entry;
    QueryResult result;

    Plotting() {
        entry.servType("catalog");
        if (result.init(SYMBOL_FIELD_ROWS, 0, 0) != 0) abort();
        result.entry(&entry, nullptr);
    }
};

inline Plotting& plotting() {
    static Plotting* p = new Plotting;
    return *p;
}

// Evaluates entry's expressions for every row of p's result, as plot_row
// does, up to the first failure; a value outside what the expressions
// promise aborts. Returns the Tcl status.
inline int evaluate(Plotting& p, const SymbolEntry& entry) {
    SymbolExpressions expressions(p.interp, entry.condition, entry.size, entry.ratio, entry.angle,
                                  entry.label);
    for (int row = 0; row < p.result.numRows(); row++) {
        if (p.search->set_column_variables(p.result, row, entry.colNames.size(),
                                           entry.colNames.items(), entry.colIndexes.data(),
                                           expressions) != TCL_OK)
            return TCL_ERROR;
        int draw = 0;
        double size = 0, ratio = 0, angle = 0;
        std::string label;
        if (expressions.condition(draw) != TCL_OK) return TCL_ERROR;
        if (!draw) continue;
        if (expressions.size(size) != TCL_OK || expressions.ratio(ratio) != TCL_OK ||
            expressions.angle(angle) != TCL_OK || expressions.label(label) != TCL_OK)
            return TCL_ERROR;
        if (!(size >= 0) || !(ratio > 0) || !std::isfinite(angle)) abort();
    }
    return TCL_OK;
}

// Reads field and evaluates each entry as plotting does, without drawing.
// Returns the Tcl status, the message in p's interpreter result.
inline int plotWithoutDrawing(Plotting& p, const std::string& field) {
    Tcl_ResetResult(p.interp);
    for (const std::string& text : symbolFieldEntries(field)) {
        SymbolEntry entry;
        if (p.search->read_symbol_entry(p.result, text, entry) != TCL_OK) return TCL_ERROR;
        if (entry.given && evaluate(p, entry) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

// The input read as a symbol field and plotted without drawing.
inline void fuzzSymbolField(const uint8_t* data, size_t size) {
    std::string field(reinterpret_cast<const char*>(data), size);
    if (field.find('\0') != std::string::npos) return;
    plotWithoutDrawing(plotting(), field);
}
