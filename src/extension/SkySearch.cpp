// SkySearch: the extension's "astrocat" command class and its subcommand
// "imgplot".
#include "extension/SkySearch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "catalogs/AstroCatalog.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "extension/Nevalo.h"
#include "extension/SymbolExpressions.h"
#include "tcl/TclList.h"

namespace {

/*
 * rowPosition --
 *   The position of row: its image pixels when result has them (image
 *   coordinates win over world ones), else its world position in degrees.
 *   Returns 0, or 1 when the row's cells hold no position.
 */
int rowPosition(const QueryResult& result, int row, double& x, double& y) {
    const CatalogInfoEntry& e = *result.entry();
    if (result.isPix()) return result.get(row, e.x_col(), x) || result.get(row, e.y_col(), y);
    WorldOrImageCoords pos;
    if (result.getPos(row, pos) != 0) return 1;
    x = pos.ra_deg();
    y = pos.dec_deg();
    return 0;
}

/*
 * rowTags --
 *   The tag list of a row's items: "{<prefix><id>} <instance>
 *   <instance>.<kind> row#<row> objects".
 */
std::string rowTags(const char* prefix, const char* id, const std::string& instance,
                    const char* kind, int row) {
    return "{" + std::string(prefix) + id + "} " + instance + " " + instance + "." + kind +
           " row#" + std::to_string(row) + " objects";
}

}  // namespace

SkySearch::SkySearch(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclAstroCat(interp, cmdName, instanceName) {}

SkySearch::~SkySearch() = default;

int SkySearch::astroCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                           const char* argv[]) {
    // The catalog library's command gives the usage message.
    if (argc != 2) return TclAstroCat::astroCatCmd(clientData, interp, argc, argv);
    SkySearch* cmd = new SkySearch(interp, argv[0], argv[1]);
    return cmd->status();
}

int SkySearch::call(const char* name, int len, int argc, const char* argv[]) {
    if (len > 0 && strncmp(name, "imgplot", len) == 0) return imgplotCmd(argc, argv);
    return TclAstroCat::call(name, len, argc, argv);
}

void SkySearch::subcommandNames(std::vector<const char*>& names) const {
    TclAstroCat::subcommandNames(names);
    auto before = [](const char* a, const char* b) { return strcmp(a, b) < 0; };
    names.insert(std::upper_bound(names.begin(), names.end(), "imgplot", before), "imgplot");
}

/*
 * imgplotCmd --
 *   "imgplot image ?rows? ?equinox? ?headings?": plots the last query
 *   result, or the given rows (headings: the open catalog's columns when
 *   not given), on image as the open catalog's symbol field says.
 */
int SkySearch::imgplotCmd(int argc, const char* argv[]) {
    if (!cat_) return error("no catalog is currently open");
    if (argc < 1 || argc > 4) return error("wrong number of args for astrocat imgplot subcommand");
    Nevalo* image = Nevalo::getInstance(argv[0]);
    if (!image) return TCL_ERROR;
    int status;
    if (argc == 1) {
        if (!result_) return error("no previous data to plot");
        // Held here while plotting: code run by the plot (a trace on a
        // column variable) may query again, which replaces result_.
        std::unique_ptr<QueryResult> plotted(result_);
        result_ = nullptr;
        status = plot(image, *plotted);
        if (!result_) result_ = plotted.release();
    } else {
        TclList words;
        int numCols = 0;
        char** colNames = nullptr;
        if (rowHeadings(argc, argv, 3, words, numCols, colNames) != TCL_OK) return TCL_ERROR;
        QueryResult result;
        if (fillGivenRows(result, numCols, colNames, argv[1], argc >= 3 ? argv[2] : nullptr) !=
            TCL_OK)
            return TCL_ERROR;
        status = plot(image, result);
    }
    return status == TCL_OK ? reset_result() : status;
}

std::vector<std::string> symbolFieldEntries(const std::string& field) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t colon = field.find(':', start);
        entries.push_back(
            field.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return entries;
        start = colon + 1;
    }
}

/*
 * plot --
 *   Plots result with each entry of its symbol field (empty ones skipped),
 *   each entry read just before it is plotted. Returns the Tcl status.
 */
int SkySearch::plot(Nevalo* image, QueryResult& result) {
    if (!result.isWcs() && !result.isPix()) return TCL_OK;
    const char* symbol = result.symbol();
    if (!symbol || !*symbol) return TCL_OK;
    // A copy: code run by the plot may change the entry's field.
    for (const std::string& text : symbolFieldEntries(symbol)) {
        SymbolEntry entry;
        if (read_symbol_entry(result, text, entry) != TCL_OK) return TCL_ERROR;
        if (!entry.given) continue;
        int status = plot_objects(image, result, entry);
        if (status != TCL_OK) return status;
    }
    return TCL_OK;
}

/*
 * read_symbol_entry --
 *   Splits text into {columns} {symbol} {size} (an entry of fewer than
 *   three parts is refused, a blank one not given), finds the columns in
 *   result and reads the symbol list and the size. Returns the Tcl status.
 */
int SkySearch::read_symbol_entry(QueryResult& result, const std::string& text,
                                 SymbolEntry& entry) {
    TclList parts;
    if (parts.split(interp_, text.c_str()) != TCL_OK) return TCL_ERROR;
    if (parts.size() == 0) return TCL_OK;
    if (parts.size() < 3) return error("invalid symbol entry in config file: ", text.c_str());
    entry.given = true;

    if (entry.colNames.split(interp_, parts[0]) != TCL_OK) return TCL_ERROR;
    entry.colIndexes.resize(entry.colNames.size());
    for (int i = 0; i < entry.colNames.size(); i++) {
        entry.colIndexes[i] = result.inputColIndex(entry.colNames[i]);
        if (entry.colIndexes[i] < 0) return error("invalid plot column: ", entry.colNames[i]);
    }

    TclList symbolList;
    if (symbolList.split(interp_, parts[1]) != TCL_OK) return TCL_ERROR;
    int status = parse_symbol(result, symbolList.size(), symbolList.items(), entry.shape,
                              entry.fg, entry.bg, entry.ratio, entry.angle, entry.label,
                              entry.condition);
    if (status != TCL_OK) return status;

    TclList sizeList;
    if (sizeList.split(interp_, parts[2]) != TCL_OK) return TCL_ERROR;
    if (sizeList.size() == 0 || !*sizeList[0]) return error("invalid symbol expression: ", parts[2]);
    entry.size = sizeList[0];
    if (sizeList.size() > 1 && *sizeList[1]) entry.sizeUnits = sizeList[1];
    return TCL_OK;
}

/*
 * plot_objects --
 *   Plots every row of result whose position can be read with the symbol
 *   entry. Rows are read as the catalog delivered them: the entry's columns
 *   by inputColIndex, the id and the position from the entry's columns, so
 *   that a result with a column view of its own (a TCS result) plots as the
 *   plain result of the same query. Returns the Tcl status.
 */
int SkySearch::plot_objects(Nevalo*& image, QueryResult& result, const SymbolEntry& entry) {
    const int numRows = result.numRows();
    if (numRows <= 0) return TCL_OK;
    const char* xyUnits = result.isPix() ? "image" : result.isWcs() ? "deg" : nullptr;
    if (!xyUnits) return error("no wcs or image coordinates to plot");
    const char* sizeUnits = entry.sizeUnits.c_str();
    if (checkUnits(image, xyUnits, sizeUnits) != TCL_OK) return TCL_ERROR;

    // Every row to plot is sent to the evaluator at once; code run by the
    // plot cannot change result's cells.
    struct PlotRow {
        int row;
        char* id;
        double x, y;
    };
    std::vector<PlotRow> rows;
    std::vector<const char*> values;
    for (int row = 0; row < numRows; row++) {
        char* id = nullptr;
        if (result.get(row, result.entry()->id_col(), id) != 0) return recordedError();
        double x, y;
        if (rowPosition(result, row, x, y) != 0) continue;
        rows.push_back({row, id, x, y});
        if (column_values(result, row, entry, values) != TCL_OK) return TCL_ERROR;
    }
    if (rows.empty()) return TCL_OK;
    SymbolExpressions expressions(interp_, entry.condition, entry.size, entry.ratio, entry.angle,
                                  entry.label);
    if (expressions.start(entry.colNames.size(), entry.colNames.items(), int(rows.size()),
                          values.data()) != TCL_OK)
        return TCL_ERROR;
    for (const PlotRow& r : rows) {
        int status = plot_row(image, result, r.row, r.id, r.x, r.y, xyUnits,
                              entry.colNames.size(), entry.colNames.items(),
                              entry.colIndexes.data(), entry.shape.c_str(), entry.bg.c_str(),
                              entry.fg.c_str(), expressions, sizeUnits);
        if (status != TCL_OK) return status;
    }
    return TCL_OK;
}

/*
 * column_values --
 *   Appends the row's cells of the entry's columns to values. Returns the
 *   Tcl status.
 */
int SkySearch::column_values(QueryResult& result, int row, const SymbolEntry& entry,
                             std::vector<const char*>& values) {
    for (int col : entry.colIndexes) {
        char* value = nullptr;
        if (result.get(row, col, value) != 0) return recordedError();
        values.push_back(value);
    }
    return TCL_OK;
}

/*
 * parse_symbol --
 *   Reads the symbol list "shape ?colour? ?ratio? ?angle? ?label?
 *   ?condition?"; absent or empty elements keep the values passed in.
 *   Returns the Tcl status.
 */
int SkySearch::parse_symbol(QueryResult&, int argc, char** argv, std::string& shape,
                            std::string& fg, std::string& bg, std::string& ratio,
                            std::string& angle, std::string& label, std::string& condition) {
    if (argc <= 0) return error("empty plot symbol");
    shape = argv[0];
    if (!Nevalo::isShape(argv[0])) return error("invalid plot symbol");
    auto given = [&](int i) { return argc > i && *argv[i]; };
    if (given(1)) fg = bg = argv[1];
    if (given(2)) ratio = argv[2];
    if (given(3)) angle = argv[3];
    if (given(4)) label = argv[4];
    if (given(5)) condition = argv[5];
    return TCL_OK;
}

/*
 * set_column_variables --
 *   Sets the variable of each named column to the row's cell, in the scope
 *   of the code that called "imgplot" (flags 0), and takes the status of
 *   its setting in the evaluator of the expressions. Variables set before
 *   a failure stay set. Returns the Tcl status.
 */
int SkySearch::set_column_variables(QueryResult& result, int row, int numCols, char** colNames,
                                    const int* colIndexes, SymbolExpressions& expressions) {
    for (int i = 0; i < numCols; i++) {
        char* value = nullptr;
        if (result.get(row, colIndexes[i], value) != 0) return recordedError();
        if (!Tcl_SetVar(interp_, colNames[i], value, TCL_LEAVE_ERR_MSG)) return TCL_ERROR;
        if (expressions.setVariable(i) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

/*
 * plot_row --
 *   Takes the evaluator's answer for row (its condition, size, ratio,
 *   angle and label) and, when the condition holds, draws its symbol.
 *   Nothing is drawn for a row whose evaluation fails. Returns the Tcl
 *   status.
 */
int SkySearch::plot_row(Nevalo*& image, QueryResult& result, int row, const char* id, double x,
                        double y, const char* xy_units, int numCols, char** colNames,
                        const int* colIndexes, const char* shape, const char* bg, const char* fg,
                        SymbolExpressions& expressions, const char* sizeUnits) {
    const std::string imageName(image->instname());
    expressions.nextRow();
    if (set_column_variables(result, row, numCols, colNames, colIndexes, expressions) != TCL_OK)
        return TCL_ERROR;
    int draw = 0;
    double size = 0.0, ratio = 1.0, angle = 0.0;
    std::string label;
    if (expressions.condition(draw) != TCL_OK) return TCL_ERROR;
    if (draw && (expressions.size(size) != TCL_OK || expressions.ratio(ratio) != TCL_OK ||
                 expressions.angle(angle) != TCL_OK || expressions.label(label) != TCL_OK))
        return TCL_ERROR;
    image = Nevalo::getInstance(imageName.c_str());
    if (!image) return error("image deleted while plotting: ", imageName.c_str());
    if (!draw) return TCL_OK;
    return plot_symbol(image, shape, id, row, x, y, xy_units, size, sizeUnits, bg, fg, ratio,
                       angle, label.c_str()) == TCL_OK
               ? TCL_OK
               : TCL_ERROR;
}

/*
 * plot_symbol --
 *   Draws the row's symbol with its tags (and its label's, when it has a
 *   label). Returns the status of draw_symbol.
 */
int SkySearch::plot_symbol(Nevalo* image, const char* shape, const char* id, int row, double x,
                           double y, const char* xy_units, double size, const char* sizeUnits,
                           const char* bg, const char* fg, double ratio, double angle,
                           const char* label) {
    const std::string instance(instname());
    const std::string symbolTags = rowTags("cat", id, instance, "objects", row);
    const std::string labelTags =
        label && *label ? rowTags("label", id, instance, "labels", row) : std::string();
    return image->draw_symbol(shape, x, y, xy_units, size, sizeUnits, bg, fg, symbolTags.c_str(),
                              ratio, angle, label, labelTags.c_str());
}

/*
 * checkUnits --
 *   Returns TCL_OK when image can place positions in xyUnits and sizes in
 *   sizeUnits on its canvas; else TCL_ERROR after reporting which it
 *   cannot.
 */
int SkySearch::checkUnits(Nevalo* image, const char* xyUnits, const char* sizeUnits) {
    if (strcmp(xyUnits, "deg") == 0 && !image->isWcs())
        return error("image has no world coordinates for positions in deg: ", image->instname());
    double dx = 1.0, dy = 1.0;
    if (image->convertCoords(1, dx, dy, sizeUnits, "canvas") == 0) return TCL_OK;
    if (strcmp(sizeUnits, "deg") == 0 && !image->isWcs())
        return error("image has no world coordinates for sizes in deg: ", image->instname());
    return error("invalid symbol size units: ", sizeUnits);
}

int SkySearch::recordedError() {
    reset_result();
    return TCL_ERROR;
}
