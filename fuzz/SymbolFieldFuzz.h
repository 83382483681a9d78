// The symbol field fuzz entry: a catalog's symbol field, read entry by
// entry as "imgplot" reads it (SkySearch::read_symbol_entry) for a small
// result, and each entry's expressions evaluated for every row by the
// evaluator program, as plotting does before it draws. The evaluator may
// hold NEVALO_SYMBOL_MEMORY_MB megabytes (128 unless set), so that code
// that fills memory is stopped soon.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
        setenv("NEVALO_SYMBOL_MEMORY_MB", "128", 0);
        entry.servType("catalog");
        if (result.init(SYMBOL_FIELD_ROWS, 0, 0) != 0) abort();
        result.entry(&entry, nullptr);
    }
};

inline Plotting& plotting() {
    static Plotting* p = new Plotting;
    return *p;
}

// Takes the row's answer from expressions as plot_row does, without
// drawing. Returns the Tcl status.
inline int evaluateRow(Plotting& p, const SymbolEntry& entry, int row,
                       SymbolExpressions& expressions) {
    if (p.search->set_column_variables(p.result, row, entry.colNames.size(),
                                       entry.colNames.items(), entry.colIndexes.data(),
                                       expressions) != TCL_OK)
        return TCL_ERROR;
    int draw = 0;
    double size = 0, ratio = 0, angle = 0;
    std::string label;
    if (expressions.condition(draw) != TCL_OK) return TCL_ERROR;
    if (!draw) return TCL_OK;
    if (expressions.size(size) != TCL_OK || expressions.ratio(ratio) != TCL_OK ||
        expressions.angle(angle) != TCL_OK || expressions.label(label) != TCL_OK)
        return TCL_ERROR;
    if (!(size >= 0) || !(ratio > 0) || !std::isfinite(angle)) abort();
    return TCL_OK;
}

// Evaluates entry's expressions for every row of p's result, as
// plot_objects and plot_row do, up to the first failure; a value outside
// what the expressions promise, or an evaluator that fails by a fault of
// its own, aborts. Returns the Tcl status.
inline int evaluate(Plotting& p, const SymbolEntry& entry) {
    const int numRows = p.result.numRows();
    std::vector<const char*> values;
    for (int row = 0; row < numRows; row++)
        if (p.search->column_values(p.result, row, entry, values) != TCL_OK) return TCL_ERROR;
    SymbolExpressions expressions(p.interp, entry.condition, entry.size, entry.ratio, entry.angle,
                                  entry.label);
    if (expressions.start(entry.colNames.size(), entry.colNames.items(), numRows, values.data()) !=
        TCL_OK)
        abort();
    for (int row = 0; row < numRows; row++) {
        expressions.nextRow();
        int status = evaluateRow(p, entry, row, expressions);
        if (status == TCL_OK) continue;
        if (expressions.evaluatorFailed()) abort();
        return status;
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
