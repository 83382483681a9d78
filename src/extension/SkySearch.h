// SkySearch: the extension's "astrocat" command class, a TclAstroCat with
// the subcommand "imgplot", which draws the rows of a query result on an
// image as the catalog's "symbol" field says.
//
// The symbol field: entries separated by ':', each a Tcl list
//   {columns} {shape ?colour? ?ratio? ?angle? ?label? ?condition?} {size ?units?}
// whose expressions (condition, size, ratio, angle) and label (subst) are
// evaluated for every row with the named columns' values as variables. They
// are evaluated in a safe interpreter in a process of their own, under a
// time and a memory limit (the field comes from servers and files): they
// can compute but run no command that reaches files, processes or the
// network. The column variables are also set in the caller's scope. The
// evaluator belongs to one symbol entry's plot (a SymbolExpressions made
// by plot_objects and passed down), so SkySearch keeps no state of its own.
#pragma once

#include <string>
#include <vector>

#include "tcl/TclAstroCat.h"
#include "tcl/TclList.h"

class Nevalo;
class QueryResult;
class SymbolExpressions;

// The texts of a symbol field's entries: field cut at every ':'.
std::vector<std::string> symbolFieldEntries(const std::string& field);

// One entry of a symbol field as read for a result: the named columns
// (their indexes in the rows as the catalog delivered them), the symbol's
// shape and colours, the texts of its expressions and the size's units.
struct SymbolEntry {
    bool given = false;  // false for a blank entry, which plots nothing
    TclList colNames;
    std::vector<int> colIndexes;
    std::string shape, fg = "white", bg = "black", ratio = "1", angle = "0", label,
                condition = "1";
    std::string size, sizeUnits = "image";
};

class SkySearch : public virtual TclAstroCat {
public:
    SkySearch(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    ~SkySearch() override;

    // The Tcl command procedure of the extension's "astrocat".
    static int astroCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                           const char* argv[]);

    // "imgplot" and its abbreviations run imgplotCmd; other names go to
    // TclAstroCat::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // Plots every entry of result's symbol field on image; the Tcl status.
    virtual int plot(Nevalo* image, QueryResult& result);
    // Plots every row of result with one symbol entry (image as for
    // plot_row). An image that cannot place the rows' positions ("deg"
    // without world coordinates) or the entry's size units is refused
    // before anything is drawn.
    virtual int plot_objects(Nevalo*& image, QueryResult& result, const SymbolEntry& entry);
    // Reads the entry text "{columns} {symbol} {size}" for result into
    // entry (a blank text gives an entry not given). Returns the Tcl
    // status, after reporting what is wrong with the entry.
    int read_symbol_entry(QueryResult& result, const std::string& text, SymbolEntry& entry);
    // Reads a symbol list into its parts (preset with their defaults).
    virtual int parse_symbol(QueryResult& result, int argc, char** argv, std::string& shape,
                             std::string& fg, std::string& bg, std::string& ratio,
                             std::string& angle, std::string& label, std::string& condition);
    // Appends the row's cells of the entry's columns to values (what
    // SymbolExpressions::start takes, row after row).
    int column_values(QueryResult& result, int row, const SymbolEntry& entry,
                      std::vector<const char*>& values);
    // Sets the variables of the named columns to the row's cells, in the
    // scope of the code that called "imgplot", with the status of their
    // setting in the safe interpreter of expressions.
    virtual int set_column_variables(QueryResult& result, int row, int numCols, char** colNames,
                                     const int* colIndexes, SymbolExpressions& expressions);
    // Takes the next answer of expressions (the rows started are those
    // plotted, in order), gives its evaluations for one row and draws it. image is
    // looked up again by its name once the row's code has run (code outside
    // the plot, such as a trace on a column variable, may delete it); it is
    // null after "image deleted while plotting: <name>".
    virtual int plot_row(Nevalo*& image, QueryResult& result, int row, const char* id, double x,
                         double y, const char* xy_units, int numCols, char** colNames,
                         const int* colIndexes, const char* shape, const char* bg,
                         const char* fg, SymbolExpressions& expressions,
                         const char* sizeUnits);
    // Draws one symbol with the row's tags.
    virtual int plot_symbol(Nevalo* image, const char* shape, const char* id, int row, double x,
                            double y, const char* xy_units, double size, const char* sizeUnits,
                            const char* bg, const char* fg, double ratio, double angle,
                            const char* label);
    // "imgplot image ?rows? ?equinox? ?headings?".
    virtual int imgplotCmd(int argc, const char* argv[]);

protected:
    // TclAstroCat's subcommand names and "imgplot", in strcmp order.
    void subcommandNames(std::vector<const char*>& names) const override;

private:
    // Returns TCL_OK when image can place positions in xyUnits and sizes in
    // sizeUnits on its canvas; else TCL_ERROR after reporting why not.
    int checkUnits(Nevalo* image, const char* xyUnits, const char* sizeUnits);
    // Clears the interpreter result, so that the error record's message
    // becomes the command's; returns TCL_ERROR.
    int recordedError();
};
