// TclAstroCat: the class behind the "astrocat" Tcl command. Each instance is
// a Tcl command of its own that holds at most one open catalog and the
// result of its last query; its subcommands are dispatched through a table
// sorted by name.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <tcl.h>

#include "catalogs/WorldOrImageCoords.h"
#include "tclplatform/FeedbackChannel.h"
#include "tclplatform/TclCommand.h"
#include "tcl/AstroQueryOptions.h"

class AstroCatalog;
class CatalogInfoEntry;
class QueryResult;
class TclList;

class TclAstroCat : public TclCommand {
public:
    // Creates the instance command instanceName (see TclCommand) with no
    // catalog and no result.
    TclAstroCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    // Deletes the open catalog and the last query result.
    ~TclAstroCat() override;

    // Dispatches the subcommand name through subcmds_ (binary search by
    // strcmp); names not in the table go to TclCommand::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // The Tcl command procedure of "astrocat": "astrocat instanceName".
    static int astroCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                           const char* argv[]);

    // Appends the message of a creating command ("astrocat", "tcscat")
    // called without exactly one instance name; returns TCL_ERROR.
    static int instanceArgsError(Tcl_Interp* interp, const char* cmdName);

    // Fills result from rows, a Tcl list of rows of numCols values each,
    // whose positions are in the given equinox; they are stored in the
    // result's own equinox. Returns the Tcl status.
    virtual int getQueryResult(int numCols, char** colNames, const char* rows,
                               const char* equinox, QueryResult& result);
    // Writes rows (as for getQueryResult, bound to the open catalog's entry
    // when one is open) to file: inserted by the open catalog's id column
    // (column 0 without a catalog) when insert is non-zero, else the file
    // is replaced by them. Returns the Tcl status; the file is left as it
    // was when the rows are refused.
    virtual int saveQueryResult(const char* file, int numCols, char** colNames, const char* rows,
                                int insert, const char* equinox);
    // Removes the lines of the table file whose column 0 matches that of
    // one of rows (read as for saveQueryResult). Returns the Tcl status.
    virtual int removeQueryResult(const char* file, int numCols, char** colNames,
                                  const char* rows, const char* equinox);

    // Conversions between configuration values and Tcl lists; each returns
    // the Tcl status. The append forms add to the interpreter result:
    // appendKeyVal " {key value}" (nothing for a null value);
    // appendKeyListVal " {key { {part words} ...}}" (nothing for a null or
    // empty value); appendListVal " {part words}" per colon-separated part.
    virtual int appendKeyVal(const char* key, const char* val);
    virtual int appendKeyListVal(const char* key, const char* val);
    virtual int appendListVal(const char* val);
    // The stream forms write configuration text: the items of a list joined
    // by " : "; one "keyword: value" line for a {keyword value} pair; one
    // line per pair of a list of pairs.
    virtual int tclListToConfigStreamValue(const char* list, std::ostream& os);
    virtual int tclListToConfigStreamLine(const char* pair, std::ostream& os);
    virtual int tclListToConfigStream(const char* list, std::ostream& os);

    // Subcommands: each takes the words after the subcommand word and
    // returns the Tcl status.
    virtual int authorizeCmd(int argc, const char* argv[]);
    virtual int checkCmd(int argc, const char* argv[]);
    virtual int checkrowCmd(int argc, const char* argv[]);
    virtual int closeCmd(int argc, const char* argv[]);
    virtual int copyrightCmd(int argc, const char* argv[]);
    virtual int helpCmd(int argc, const char* argv[]);
    virtual int dec_colCmd(int argc, const char* argv[]);
    virtual int entryCmd(int argc, const char* argv[]);
    virtual int feedbackCmd(int argc, const char* argv[]);
    virtual int getcolCmd(int argc, const char* argv[]);
    virtual int getidposCmd(int argc, const char* argv[]);
    virtual int getimageCmd(int argc, const char* argv[]);
    virtual int getpreviewCmd(int argc, const char* argv[]);
    virtual int hascolCmd(int argc, const char* argv[]);
    virtual int headingsCmd(int argc, const char* argv[]);
    virtual int id_colCmd(int argc, const char* argv[]);
    virtual int infoCmd(int argc, const char* argv[]);
    virtual int is_tcsCmd(int argc, const char* argv[]);
    virtual int iswcsCmd(int argc, const char* argv[]);
    virtual int ispixCmd(int argc, const char* argv[]);
    virtual int loadCmd(int argc, const char* argv[]);
    virtual int longnameCmd(int argc, const char* argv[]);
    virtual int moreCmd(int argc, const char* argv[]);
    virtual int openCmd(int argc, const char* argv[]);
    virtual int plotCmd(int argc, const char* argv[]);
    virtual int queryCmd(int argc, const char* argv[]);
    virtual int queryposCmd(int argc, const char* argv[]);
    virtual int ra_colCmd(int argc, const char* argv[]);
    virtual int reloadCmd(int argc, const char* argv[]);
    virtual int removeCmd(int argc, const char* argv[]);
    virtual int rootCmd(int argc, const char* argv[]);
    virtual int saveCmd(int argc, const char* argv[]);
    virtual int searchcolsCmd(int argc, const char* argv[]);
    virtual int servtypeCmd(int argc, const char* argv[]);
    virtual int shortnameCmd(int argc, const char* argv[]);
    virtual int showcolsCmd(int argc, const char* argv[]);
    virtual int sortcolsCmd(int argc, const char* argv[]);
    virtual int sortorderCmd(int argc, const char* argv[]);
    virtual int symbolCmd(int argc, const char* argv[]);
    virtual int urlCmd(int argc, const char* argv[]);
    virtual int x_colCmd(int argc, const char* argv[]);
    virtual int y_colCmd(int argc, const char* argv[]);

    // Resolves a directory path (a name, or a Tcl list of names from the top)
    // to a "directory" entry; an empty path is the root. Returns null after
    // reporting why.
    CatalogInfoEntry* lookupCatalogDirectoryEntry(const char* path);

    // One row of the subcommand table (name, member, bounds, argument words).
    using SubCmd = SubcommandRow<TclAstroCat>;
    static const SubCmd subcmds_[];
    static const int numSubcmds_;

protected:
    // The names of subcmds_, in their order.
    void subcommandNames(std::vector<const char*>& names) const override;

    // A text value of an entry, and a setter for it.
    using EntryText = const char* (CatalogInfoEntry::*)() const;
    using EntrySetter = void (CatalogInfoEntry::*)(const char*);

    // Deletes the open catalog, if any; cat_ becomes null.
    void closeCatalog();
    // The directory for path (as lookupCatalogDirectoryEntry) with its
    // entries read; null after reporting.
    CatalogInfoEntry* loadedDirectory(const char* path);
    // The entry called name in the directory of path (the root when path is
    // null), or the open catalog's entry when name is null; null after
    // reporting "can't find catalog entry for: <name>" or "no catalog is
    // open".
    CatalogInfoEntry* findEntry(const char* name, const char* path);
    // "servtype", "longname", "shortname", "url": the text value of the open
    // catalog's entry, or of the entry called argv[0] (in the directory
    // argv[1]). Returns the Tcl status.
    int entryTextCmd(int argc, const char* argv[], EntryText value);
    // "symbol", "searchcols", "sortcols", "sortorder", "showcols": without
    // an argument, the open catalog's value (as a list of lists when
    // listForm); with one, stores it in the open catalog's entry.
    int entrySettingCmd(int argc, const char* argv[], EntryText value, EntrySetter setter,
                        bool listForm);
    // A column index of the open catalog (none when no catalog is open).
    int columnIndexCmd(int (AstroCatalog::*column)() const);
    // Appends the pairs of "entry get" for e to the result.
    int appendEntry(const CatalogInfoEntry* e);
    // The entry operations set, update and add (argv[0] names it).
    int entryChangeCmd(int argc, const char* argv[]);
    // Sets the result to the first n rows of result_ (world positions in
    // the equinox of the last query).
    int setRowsResult(int n);
    // The key column of rows inserted into a file: the open catalog's id
    // column, or 0 without a catalog.
    virtual int insertKeyColumn() const;
    // The column names of rows given to "save" and "remove": the Tcl list
    // argv[index] split into words when argc > index, else the open
    // catalog's columns ("no catalog is currently open" without one).
    // Returns the Tcl status.
    int rowHeadings(int argc, const char* argv[], int index, TclList& words, int& numCols,
                    char**& colNames);
    // Binds result to the open catalog's entry (when one is open) and fills
    // it with getQueryResult. Returns the Tcl status.
    int fillGivenRows(QueryResult& result, int numCols, char** colNames, const char* rows,
                      const char* equinox);

    AstroCatalog* cat_ = nullptr;
    WorldOrImageCoords pos1_;
    WorldOrImageCoords pos2_;
    char equinox_[QUERY_EQUINOX_SIZE];
    FILE* feedback_ = nullptr;
    QueryResult* result_ = nullptr;

private:
    // Where feedback_ comes from; it sets feedback_ and the open catalog's
    // stream whenever the stream changes (also when the channel closes).
    FeedbackChannel feedbackChannel_;
};
