// TclAstroCat: the "astrocat" command frame and the directory listing
// subcommands root, info and reload.
#include "tcl/TclAstroCat.h"

#include <cstring>

#include "catalogs/AstroCatalog.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tcl/TclList.h"

// Sorted by strcmp order of the names: call() relies on it, and the message
// for an unknown subcommand lists them in this order.
const TclAstroCat::SubCmd TclAstroCat::subcmds_[] = {
    {"authorize", &TclAstroCat::authorizeCmd, 0, 4, "?username password ?realm server??"},
    {"check", &TclAstroCat::checkCmd, 1, 1, "fileName"},
    {"checkrow", &TclAstroCat::checkrowCmd, 1, 1, "row"},
    {"close", &TclAstroCat::closeCmd, 0, 0, ""},
    {"copyright", &TclAstroCat::copyrightCmd, 0, 0, ""},
    {"dec_col", &TclAstroCat::dec_colCmd, 0, 0, ""},
    {"entry", &TclAstroCat::entryCmd, 1, 4, "get|set|update|add|remove ?arg ...?"},
    {"feedback", &TclAstroCat::feedbackCmd, 1, 1, "channelId"},
    {"getcol", &TclAstroCat::getcolCmd, 2, 2, "columnName row"},
    {"getidpos", &TclAstroCat::getidposCmd, 1, 1, "row"},
    {"getimage", &TclAstroCat::getimageCmd, 0, 99, "?option value ...?"},
    {"getpreview", &TclAstroCat::getpreviewCmd, 2, 4, "-url url ?-tmpfile fileName?"},
    {"hascol", &TclAstroCat::hascolCmd, 1, 1, "columnName"},
    {"headings", &TclAstroCat::headingsCmd, 0, 0, ""},
    {"help", &TclAstroCat::helpCmd, 0, 0, ""},
    {"id_col", &TclAstroCat::id_colCmd, 0, 0, ""},
    {"info", &TclAstroCat::infoCmd, 1, 2, "servType ?directoryPath?"},
    {"is_tcs", &TclAstroCat::is_tcsCmd, 0, 2, "?catalogName? ?boolean?"},
    {"ispix", &TclAstroCat::ispixCmd, 0, 0, ""},
    {"iswcs", &TclAstroCat::iswcsCmd, 0, 0, ""},
    {"load", &TclAstroCat::loadCmd, 1, 2, "fileName ?longName?"},
    {"longname", &TclAstroCat::longnameCmd, 0, 2, "?catalogName? ?directoryPath?"},
    {"more", &TclAstroCat::moreCmd, 0, 0, ""},
    {"open", &TclAstroCat::openCmd, 1, 2, "catalogName ?directoryPath?"},
    {"plot", &TclAstroCat::plotCmd, 5, 5, "graph element fileName xVector yVector"},
    {"query", &TclAstroCat::queryCmd, 0, 99, "?option value ...?"},
    {"querypos", &TclAstroCat::queryposCmd, 0, 0, ""},
    {"ra_col", &TclAstroCat::ra_colCmd, 0, 0, ""},
    {"reload", &TclAstroCat::reloadCmd, 0, 0, ""},
    {"remove", &TclAstroCat::removeCmd, 1, 4, "fileName ?rows? ?equinox? ?headings?"},
    {"root", &TclAstroCat::rootCmd, 0, 0, ""},
    {"save", &TclAstroCat::saveCmd, 1, 5, "fileName ?insert? ?rows? ?equinox? ?headings?"},
    {"searchcols", &TclAstroCat::searchcolsCmd, 0, 1, "?searchColumns?"},
    {"servtype", &TclAstroCat::servtypeCmd, 0, 2, "?catalogName? ?directoryPath?"},
    {"shortname", &TclAstroCat::shortnameCmd, 0, 2, "?catalogName? ?directoryPath?"},
    {"showcols", &TclAstroCat::showcolsCmd, 0, 1, "?columnList?"},
    {"sortcols", &TclAstroCat::sortcolsCmd, 0, 1, "?columnList?"},
    {"sortorder", &TclAstroCat::sortorderCmd, 0, 1, "?increasing|decreasing?"},
    {"symbol", &TclAstroCat::symbolCmd, 0, 1, "?symbolSpec?"},
    {"url", &TclAstroCat::urlCmd, 0, 2, "?catalogName? ?directoryPath?"},
    {"x_col", &TclAstroCat::x_colCmd, 0, 0, ""},
    {"y_col", &TclAstroCat::y_colCmd, 0, 0, ""},
};
// Taken from the table itself, so a new row needs no count to be changed, only its place in the
// strcmp order.
const int TclAstroCat::numSubcmds_ = sizeof(subcmds_) / sizeof(subcmds_[0]);

// The callback captures this, so it depends on the object staying at its address. feedbackChannel_
// is the last member declared, which means cat_ and feedback_ already hold their null defaults
// when it is built.
TclAstroCat::TclAstroCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclCommand(interp, cmdName, instanceName), feedbackChannel_([this](FILE* stream) {
          // Kept even when no catalog is open, because openCmd hands feedback_ to the next catalog
          // it opens.
          feedback_ = stream;
          if (cat_) cat_->feedback(stream);
      }) {
    strcpy(equinox_, "2000");
}

TclAstroCat::~TclAstroCat() {
    delete cat_;
    delete result_;
}

int TclAstroCat::instanceArgsError(Tcl_Interp* interp, const char* cmdName) {
    // The argument list is variadic and ends at a null pointer, so the final cast must stay. For
    // "astrocat" the text ends in "astrocat instanceName".
    Tcl_AppendResult(interp, "wrong # args:  should be \"", cmdName, " instanceName\"",
                     (char*)nullptr);
    return TCL_ERROR;
}

int TclAstroCat::astroCatCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
    // argc counts the command word too, so 2 means exactly one instance name.
    if (argc != 2) return instanceArgsError(interp, argv[0]);
    TclAstroCat* cmd = new TclAstroCat(interp, argv[0], argv[1]);
    // A constructor can't return a Tcl status, so the outcome of creating the command is read back
    // from the object.
    return cmd->status();
}

// With 42 rows the first probe is row 20, "load". Looking up "info" then probes rows 9, 14, 17, 15
// and finds it at 16. A row out of order could be missed by this search and its name passed on to
// the base class.
int TclAstroCat::call(const char* name, int len, int argc, const char* argv[]) {
    int low = 0, high = numSubcmds_ - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int cmp = strcmp(name, subcmds_[mid].name);
        if (cmp < 0) {
            high = mid - 1;
        } else if (cmp > 0) {
            low = mid + 1;
        } else {
            const SubCmd& row = subcmds_[mid];
            // Handlers index argv on the strength of this check: infoCmd reads argv[0]
            // unconditionally because its row demands at least one word. The subcommand word
            // itself is not counted.
            if (check_args(name, argc, row.min_args, row.max_args, row.args) != TCL_OK)
                return TCL_ERROR;
            // The handlers are virtual, so calling through the member pointer runs a subclass's
            // override although the table names TclAstroCat's members.
            return (this->*row.fptr)(argc, argv);
        }
    }
    return TclCommand::call(name, len, argc, argv);
}

void TclAstroCat::subcommandNames(std::vector<const char*>& names) const {
    for (int i = 0; i < numSubcmds_; i++) names.push_back(subcmds_[i].name);
}

/*
 * closeCatalog --
 *   Deletes the open catalog, if any, and sets cat_ to null.
 */
void TclAstroCat::closeCatalog() {
    delete cat_;
    // Other methods test cat_ to see whether a catalog is open, and openCmd can return early after
    // closing, so a stale pointer must not remain here.
    cat_ = nullptr;
}

/*
 * rootCmd --
 *   "root": the long name of the root catalog directory.
 */
int TclAstroCat::rootCmd(int, const char*[]) {
    reset_result();
    CatalogInfoEntry* root = CatalogInfo::root();
    if (!root) return error("no catalogs are loaded");
    return set_result(root->longName());
}

/*
 * reloadCmd --
 *   "reload": reads the catalog configuration again and merges it into the
 *   directory tree.
 */
int TclAstroCat::reloadCmd(int, const char*[]) { return CatalogInfo::reload(); }

/*
 * infoCmd --
 *   "info serv_type ?directory?": the long names of the entries of one
 *   directory whose server type begins with serv_type. Temporary local
 *   catalogs (url under /tmp/) are left out.
 */
int TclAstroCat::infoCmd(int argc, const char* argv[]) {
    reset_result();
    CatalogInfoEntry* dir = nullptr;
    if (argc == 2) {
        // An empty path also ends up at the root, through lookupCatalogDirectoryEntry.
        dir = loadedDirectory(argv[1]);
        if (!dir) return TCL_ERROR;
    } else {
        dir = CatalogInfo::root();
        if (!dir) return error("can't find catalog info");
    }
    // A directory without entries is reported as an error, whereas one whose entries are all
    // filtered out below gives an empty result.
    if (!dir->link()) return error("can't find catalog info");

    // The loop only appends, so anything that resolving the directory put in the result has to go
    // first.
    reset_result();
    // An empty serv_type gives length 0, which matches every entry, even those with no server
    // type. "loc" would match "local".
    size_t prefixLen = strlen(argv[0]);
    for (CatalogInfoEntry* e = dir->link(); e; e = e->next()) {
        const char* type = e->servType() ? e->servType() : "";
        if (strncmp(type, argv[0], prefixLen) != 0) continue;
        // Only the exact type "local" is tested: a url of "/tmp/x" is skipped, while "/tmpdata/x"
        // or a null url stays listed.
        if (strcmp(type, "local") == 0 && e->url() && strncmp(e->url(), "/tmp/", 5) == 0) continue;
        append_element(e->longName());
    }
    return TCL_OK;
}

/*
 * loadedDirectory --
 *   Returns the directory entry for path with its entries read (they are
 *   fetched the first time), or null after reporting.
 */
CatalogInfoEntry* TclAstroCat::loadedDirectory(const char* path) {
    CatalogInfoEntry* dir = lookupCatalogDirectoryEntry(path);
    // The test is for missing entries, not for an earlier load, so a directory that is still empty
    // is loaded again on the next call.
    if (dir && !dir->link() && CatalogInfo::load(dir) != 0) return nullptr;
    return dir;
}

CatalogInfoEntry* TclAstroCat::lookupCatalogDirectoryEntry(const char* path) {
    if (!path || !*path) return CatalogInfo::root();
    // The whole path is tried as one name first, so a name containing spaces is found without list
    // quoting.
    CatalogInfoEntry* entry = CatalogInfo::lookup(path);
    if (!entry) {
        reset_result();
        TclList names;
        if (names.split(interp_, path) != TCL_OK) return nullptr;
        // A path of blanks splits into no names, hence the size test here and in the message.
        entry = names.size() > 0 ? CatalogInfo::lookup(names[0]) : nullptr;
        if (!entry) {
            ::error("catalog directory entry not found for: ", names.size() > 0 ? names[0] : path);
            return nullptr;
        }
        // For the list "A B C", B is looked up under A, then C under B.
        for (int i = 1; i < names.size() && entry; i++) {
            // A directory's children are read when a path first goes through it.
            if (!entry->link() && entry->isDirectory() && CatalogInfo::load(entry) != 0) return nullptr;
            CatalogInfoEntry* child = CatalogInfo::lookup(entry, names[i]);
            if (!child)
                fmt_error("catalog directory entry for '%s' not found under '%s'", names[i],
                          names[i - 1]);
            else if (!child->isDirectory())
                fmt_error("'%s' is not a catalog directory entry", names[i]);
            // Null ends the loop after a failed step, whose message is already reported, so the
            // check after the loop returns silently.
            entry = child && child->isDirectory() ? child : nullptr;
        }
        if (!entry) return nullptr;
    }
    // Still needed for a match on the whole path or a one-name list, which never went through the
    // loop's directory check.
    if (entry->isDirectory()) return entry;
    fmt_error("'%s' is not a catalog directory entry", entry->longName());
    return nullptr;
}
