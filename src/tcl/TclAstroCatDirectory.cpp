// TclAstroCat: the catalog directory subcommands (open, load, the entry
// values and "entry") and the conversion between configuration values and
// Tcl lists of {keyword value} pairs.
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/AstroCatalog.h"
#include "catalogs/CatalogFactory.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tcl/TclAstroCat.h"
#include "tcl/TclList.h"
#include "tclplatform/ChoiceList.h"

namespace {

// True for the keywords whose values are lists of colon-separated parts.
bool isPartsKeyword(const char* keyword) {
    return strcmp(keyword, "symbol") == 0 || strcmp(keyword, "search_cols") == 0;
}

/*
 * checkConfigLine --
 *   A keyword and value must make exactly one configuration line: no line
 *   break in either, no colon in the keyword, no backslash at the end of the
 *   value (it would join the next line). Returns 0, or 1 after reporting.
 */
int checkConfigLine(const char* keyword, const char* value) {
    if (strpbrk(keyword, ":\n\r")) return error("astrocat: bad config keyword: ", keyword);
    size_t len = strlen(value);
    if (strpbrk(value, "\n\r") || (len > 0 && value[len - 1] == '\\'))
        return fmt_error("astrocat: config value of %s must be one line not ending in "
                         "a backslash: %s",
                         keyword, value);
    return 0;
}

// The operations of "entry": word counts after "entry" and their usage.
struct EntryOperation {
    const char* name;
    int minWords;
    int maxWords;
    const char* usage;
};

const EntryOperation entryOperations[] = {
    {"add", 2, 3, "add entryInfo ?directoryPath?"},
    {"get", 1, 3, "get ?catalogName? ?directoryPath?"},
    {"remove", 2, 2, "remove catalogName"},
    {"set", 2, 4, "set entryInfo ?catalogName? ?directoryPath?"},
    {"update", 2, 4, "update entryInfo ?catalogName? ?directoryPath?"},
};

// The row of entryOperations for word, or null.
const EntryOperation* findEntryOperation(const char* word) {
    for (const EntryOperation& op : entryOperations)
        if (strcmp(op.name, word) == 0) return &op;
    return nullptr;
}

}  // namespace

/*
 * openCmd --
 *   "open name ?directory?": closes the open catalog and opens the catalog
 *   called name, at the top level or in the directory given. A catalog made
 *   from a directory's entry whose status is bad stays open, and the command
 *   fails. Returns the Tcl status.
 */
int TclAstroCat::openCmd(int argc, const char* argv[]) {
    closeCatalog();
    if (argc == 1 || !*argv[1]) {
        cat_ = AstroCatalog::open(argv[0]);
        if (!cat_) return TCL_ERROR;
    } else {
        CatalogInfoEntry* dir = loadedDirectory(argv[1]);
        if (!dir) return TCL_ERROR;
        CatalogInfoEntry* e = CatalogInfo::lookup(dir, argv[0]);
        if (!e)
            return fmt_error("catalog entry for '%s' not found under '%s': ", argv[0], argv[1]);
        cat_ = makeCatalog(e);
        if (cat_->status() != 0) return TCL_ERROR;
    }
    if (feedback_) cat_->feedback(feedback_);
    return TCL_OK;
}

/*
 * loadCmd --
 *   "load file ?longName?": adds the entries of the configuration file as a
 *   new top-level directory (CatalogInfo::loadFile). Returns the Tcl status.
 */
int TclAstroCat::loadCmd(int argc, const char* argv[]) {
    return CatalogInfo::loadFile(argv[0], argc == 2 ? argv[1] : nullptr);
}

/*
 * findEntry --
 *   The entry called name among the entries of the directory of path (the
 *   root when path is null or empty), or the open catalog's entry when name
 *   is null. Null after reporting.
 */
CatalogInfoEntry* TclAstroCat::findEntry(const char* name, const char* path) {
    if (!name) {
        if (!cat_) error("no catalog is open");
        return cat_ ? cat_->entry() : nullptr;
    }
    CatalogInfoEntry* dir = path ? loadedDirectory(path) : CatalogInfo::root();
    if (!dir) return nullptr;
    CatalogInfoEntry* e = CatalogInfo::lookup(dir, name);
    if (!e) ::error("can't find catalog entry for: ", name);
    return e;
}

/*
 * entryTextCmd --
 *   Sets the result to a text value of the open catalog's entry (no
 *   argument; no result when no catalog is open) or of the entry called
 *   argv[0] in the root or the directory argv[1] (no result when there is
 *   no such entry). Returns the Tcl status.
 */
int TclAstroCat::entryTextCmd(int argc, const char* argv[], EntryText value) {
    if (argc == 0) return cat_ ? set_result((cat_->entry()->*value)()) : TCL_OK;
    CatalogInfoEntry* dir = argc == 2 ? loadedDirectory(argv[1]) : CatalogInfo::root();
    if (!dir) return TCL_ERROR;
    CatalogInfoEntry* e = CatalogInfo::lookup(dir, argv[0]);
    return e ? set_result((e->*value)()) : TCL_OK;
}

int TclAstroCat::servtypeCmd(int argc, const char* argv[]) {
    return entryTextCmd(argc, argv, &CatalogInfoEntry::servType);
}

int TclAstroCat::longnameCmd(int argc, const char* argv[]) {
    return entryTextCmd(argc, argv, &CatalogInfoEntry::longName);
}

int TclAstroCat::shortnameCmd(int argc, const char* argv[]) {
    return entryTextCmd(argc, argv, &CatalogInfoEntry::shortName);
}

int TclAstroCat::urlCmd(int argc, const char* argv[]) {
    return entryTextCmd(argc, argv, &CatalogInfoEntry::url);
}

/*
 * is_tcsCmd --
 *   "is_tcs ?name? ?boolean?": the TCS flag ("0" or "1") of the open catalog
 *   or of the catalog called name; with a boolean, sets the named entry's
 *   flag and the result is "0". Returns the Tcl status.
 */
int TclAstroCat::is_tcsCmd(int argc, const char* argv[]) {
    if (argc == 0) return set_result(cat_ && cat_->is_tcs() ? 1 : 0);
    CatalogInfoEntry* e = CatalogInfo::lookup(argv[0]);
    if (!e) return TCL_ERROR;
    if (argc == 1) return set_result(e->is_tcs() ? 1 : 0);
    int flag = 0;
    if (Tcl_GetBoolean(interp_, argv[1], &flag) != TCL_OK) return TCL_ERROR;
    e->is_tcs(flag);
    return set_result(0);
}

/*
 * entrySettingCmd --
 *   Without an argument: the open catalog's value (a list of lists, one per
 *   colon-separated part, when listForm); nothing when no catalog is open.
 *   With one: stores the text as it is in the open catalog's entry, or
 *   fails with "no catalog is open". Returns the Tcl status.
 */
int TclAstroCat::entrySettingCmd(int argc, const char* argv[], EntryText value,
                                 EntrySetter setter, bool listForm) {
    if (argc == 1) {
        if (!cat_) return error("no catalog is open");
        (cat_->entry()->*setter)(argv[0]);
        return TCL_OK;
    }
    if (!cat_) return TCL_OK;
    const char* text = (cat_->entry()->*value)();
    return listForm ? appendListVal(text) : set_result(text);
}

int TclAstroCat::symbolCmd(int argc, const char* argv[]) {
    return entrySettingCmd(argc, argv, &CatalogInfoEntry::symbol, &CatalogInfoEntry::symbol, true);
}

int TclAstroCat::searchcolsCmd(int argc, const char* argv[]) {
    return entrySettingCmd(argc, argv, &CatalogInfoEntry::searchCols,
                           &CatalogInfoEntry::searchCols, true);
}

int TclAstroCat::sortcolsCmd(int argc, const char* argv[]) {
    return entrySettingCmd(argc, argv, &CatalogInfoEntry::sortCols, &CatalogInfoEntry::sortCols,
                           false);
}

int TclAstroCat::sortorderCmd(int argc, const char* argv[]) {
    return entrySettingCmd(argc, argv, &CatalogInfoEntry::sortOrder,
                           &CatalogInfoEntry::sortOrder, false);
}

/*
 * entryCmd --
 *   "entry get|set|update|add|remove ...": reads, changes, adds or removes
 *   catalog configuration entries. Returns the Tcl status.
 */
int TclAstroCat::entryCmd(int argc, const char* argv[]) {
    if (!CatalogInfo::root()) return TCL_ERROR;
    reset_result();
    const EntryOperation* op = findEntryOperation(argv[0]);
    if (!op) {
        std::vector<const char*> names;
        for (const EntryOperation& known : entryOperations) names.push_back(known.name);
        return error("unknown astrocat entry subcommand: ",
                     (std::string(argv[0]) + ": must be " + choiceList(names)).c_str());
    }
    if (argc < op->minWords) return error("missing catalog entry argument");
    if (argc > op->maxWords) {
        std::string usage = std::string("wrong # args: should be \"") + instname() + " entry " +
                            op->usage + "\"";
        return error(usage.c_str());
    }
    if (strcmp(op->name, "get") == 0) {
        CatalogInfoEntry* e = findEntry(argc > 1 ? argv[1] : nullptr, argc > 2 ? argv[2] : nullptr);
        return e ? appendEntry(e) : TCL_ERROR;
    }
    if (strcmp(op->name, "remove") == 0) {
        CatalogInfoEntry* e = CatalogInfo::lookup(argv[1]);
        return e ? CatalogInfo::remove(e) : TCL_ERROR;
    }
    return entryChangeCmd(argc, argv);
}

/*
 * entryChangeCmd --
 *   "entry set|update info ?name? ?directory?" and "entry add info
 *   ?directory?": writes info as configuration text and applies it to the
 *   target entry (set: all values, update: as a table header would) or adds
 *   the entries it describes at the top level. Returns the Tcl status.
 */
int TclAstroCat::entryChangeCmd(int argc, const char* argv[]) {
    bool adding = strcmp(argv[0], "add") == 0;
    const char* path = adding ? (argc == 3 ? argv[2] : nullptr) : (argc == 4 ? argv[3] : nullptr);
    if (path && !loadedDirectory(path)) return TCL_ERROR;

    std::ostringstream os;
    if (tclListToConfigStream(argv[1], os) != TCL_OK) return TCL_ERROR;
    if (!os) return error("internal error writing config entry");
    std::istringstream is(os.str());

    if (adding) {
        CatalogInfoEntry* entries = CatalogInfo::load(is, "internal");
        if (!entries) return TCL_ERROR;
        // Each entry goes in on its own, so that each is checked for its name.
        while (entries) {
            CatalogInfoEntry* e = entries;
            entries = e->next();
            e->next(nullptr);
            if (CatalogInfo::append(e) != 0) {
                delete entries;
                return TCL_ERROR;
            }
        }
        return TCL_OK;
    }

    CatalogInfoEntry* target = findEntry(argc > 2 ? argv[2] : nullptr, path);
    if (!target) return TCL_ERROR;
    if (strcmp(argv[0], "update") == 0) {
        CatalogInfo::updateConfigEntry(is, target);
        return TCL_OK;
    }
    std::unique_ptr<CatalogInfoEntry> fresh(CatalogInfo::load(is, "internal"));
    if (!fresh) return TCL_ERROR;
    if (fresh->next()) return error("astrocat: entry set takes one catalog entry, not several: ",
                                    argv[1]);
    *target = *fresh;
    return TCL_OK;
}

/*
 * appendEntry --
 *   Appends the {keyword value} pairs of e to the result: the texts that are
 *   set, then the equinox and the column numbers that differ from their
 *   defaults and the TCS flag when set. Returns the Tcl status.
 */
int TclAstroCat::appendEntry(const CatalogInfoEntry* e) {
    appendKeyVal("serv_type", e->servType());
    appendKeyVal("long_name", e->longName());
    appendKeyVal("short_name", e->shortName());
    appendKeyVal("url", e->url());
    appendKeyVal("backup1", e->backup1());
    appendKeyVal("backup2", e->backup2());
    if (appendKeyListVal("symbol", e->symbol()) != TCL_OK) return TCL_ERROR;
    if (appendKeyListVal("search_cols", e->searchCols()) != TCL_OK) return TCL_ERROR;
    appendKeyVal("sort_cols", e->sortCols());
    appendKeyVal("sort_order", e->sortOrder());
    appendKeyVal("show_cols", e->showCols());
    appendKeyVal("copyright", e->copyright());
    appendKeyVal("help", e->help());

    char buf[64];
    if (e->equinox() != 2000.0) {
        snprintf(buf, sizeof buf, "%lg", e->equinox());
        appendKeyVal("equinox", buf);
    }
    const struct {
        const char* key;
        int value;
        int defaultValue;
    } numbers[] = {
        {"id_col", e->id_col(), 0},  {"ra_col", e->ra_col(), 1}, {"dec_col", e->dec_col(), 2},
        {"x_col", e->x_col(), -1},   {"y_col", e->y_col(), -1},  {"is_tcs", e->is_tcs(), 0},
    };
    for (const auto& n : numbers) {
        if (n.value == n.defaultValue) continue;
        snprintf(buf, sizeof buf, "%d", n.value);
        appendKeyVal(n.key, buf);
    }
    return TCL_OK;
}

int TclAstroCat::appendKeyVal(const char* key, const char* val) {
    if (!val) return TCL_OK;
    append_result(" {");
    append_element(key);
    append_element(val);
    return append_result("}");
}

int TclAstroCat::appendKeyListVal(const char* key, const char* val) {
    if (!val || !*val) return TCL_OK;
    append_result(" {");
    append_element(key);
    append_result(" {");
    if (appendListVal(val) != TCL_OK) return TCL_ERROR;
    return append_result("}}");
}

int TclAstroCat::appendListVal(const char* val) {
    if (!val) return TCL_OK;
    std::string parts(val);
    size_t start = 0;
    for (;;) {
        size_t colon = parts.find(':', start);
        std::string part = parts.substr(start, colon == std::string::npos ? std::string::npos
                                                                          : colon - start);
        TclList words;
        if (words.split(interp_, part.c_str()) != TCL_OK) {
            // Leave only Tcl's message as the result.
            reset_result();
            words.split(interp_, part.c_str());
            return TCL_ERROR;
        }
        append_result(" {");
        for (int i = 0; i < words.size(); i++) append_element(words[i]);
        append_result("}");
        if (colon == std::string::npos) return TCL_OK;
        start = colon + 1;
    }
}

int TclAstroCat::tclListToConfigStreamValue(const char* list, std::ostream& os) {
    TclList items;
    if (items.split(interp_, list) != TCL_OK) return TCL_ERROR;
    for (int i = 0; i < items.size(); i++) {
        if (i > 0) os << " : ";
        os << items[i];
    }
    return TCL_OK;
}

int TclAstroCat::tclListToConfigStreamLine(const char* pair, std::ostream& os) {
    TclList kv;
    if (kv.split(interp_, pair) != TCL_OK) return TCL_ERROR;
    if (kv.size() != 2) return error("astrocat: expected {keyword value} list, not: ", pair);
    const char* keyword = kv[0];
    if (isPartsKeyword(keyword)) {
        std::ostringstream value;
        if (tclListToConfigStreamValue(kv[1], value) != TCL_OK) return TCL_ERROR;
        if (checkConfigLine(keyword, value.str().c_str()) != 0) return TCL_ERROR;
        os << keyword << ": " << value.str();
    } else {
        if (checkConfigLine(keyword, kv[1]) != 0) return TCL_ERROR;
        os << keyword << ": " << kv[1];
    }
    os << std::endl;
    return TCL_OK;
}

int TclAstroCat::tclListToConfigStream(const char* list, std::ostream& os) {
    TclList pairs;
    if (pairs.split(interp_, list) != TCL_OK) return TCL_ERROR;
    for (int i = 0; i < pairs.size(); i++)
        if (tclListToConfigStreamLine(pairs[i], os) != TCL_OK) return TCL_ERROR;
    return TCL_OK;
}
