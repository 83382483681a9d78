// CatalogInfo: the process-wide directory tree of catalog entries.
//
// The root is a "directory" entry named "Default Catalog List" whose
// children come from the first root configuration that can be read:
// $CATLIB_CONFIG, $NEVALO_CONFIG, the default server's configuration URL, or
// the built-in text. Directory entries get children when their own
// configuration is loaded.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "config/ConfigPaths.h"
#include "config/NameIndex.h"
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"
#include "platform/InputFile.h"
#include "platform/StringArray.h"
#include "platform/Text.h"

#ifndef CAT_SERVER_HOST
#define CAT_SERVER_HOST "localhost"
#endif
#define CAT_SERVER "http://" CAT_SERVER_HOST

const char* const CatalogInfo::catlib_config_url_ = CAT_SERVER "/nevalo/nevalo2.0.cfg";

const char* const CatalogInfo::config_info_ =
    "serv_type:      catalog\n"
    "long_name:      Guide Star Catalog at ORN\n"
    "short_name:     gsc@orn\n"
    "url:            " CAT_SERVER
    "/nevalo/servers/gsc-server?%ra%dec&obj=%id&r=%r1,%r2&m=%m1,%m2&n=%n&f=8&s=R&F=*\n"
    "symbol:         mag circle 15-$mag\n"
    "search_cols:    mag \"Brightest (min)\" \"Faintest (max)\"\n"
    "serv_type:      imagesvr\n"
    "long_name:      Digitized Sky Server at ORN\n"
    "short_name:     dss@orn\n"
    "url:            " CAT_SERVER "/cgi-bin/dss?ra=%ra&dec=%dec&mime-type=%mime-type&x=%w&y=%h\n"
    "\n"
    "serv_type:      namesvr\n"
    "long_name:      SIMBAD Names\n"
    "short_name:     simbad_ns@orn\n"
    "url:            " CAT_SERVER "/cgi-bin/sim-server?&o=%id\n"
    "\n"
    "serv_type:      directory\n"
    "long_name:      ORN Catalogs\n"
    "short_name:     catalogs@orn\n"
    "url:            " CAT_SERVER "/nevalo/nevalo2.0.cfg\n";

CatalogInfoEntry* CatalogInfo::entries_ = nullptr;

namespace {

const char* const ROOT_LONG_NAME = "Default Catalog List";
const char* const DEFAULT_DIR_LONG_NAME = "ORN Catalogs";
const char* const DEFAULT_DIR_SHORT_NAME = "catalogs@orn";

/*
 * retired --
 *   Returns the entries that have left the tree but may still be pointed to
 *   by open catalogs. They are kept, owned here, until the process ends.
 */
std::vector<std::unique_ptr<CatalogInfoEntry>>& retired() {
    static std::vector<std::unique_ptr<CatalogInfoEntry>> entries;
    return entries;
}

/*
 * retire --
 *   Takes ownership of an entry (with its children and next entries) that
 *   has left the tree. An entry already held is not taken twice.
 */
void retire(CatalogInfoEntry* e) {
    if (!e) return;
    for (const auto& held : retired())
        if (held.get() == e) return;
    retired().emplace_back(e);
}

/*
 * reclaim --
 *   Gives up ownership of a retired entry that is going back into the tree.
 */
void reclaim(CatalogInfoEntry* e) {
    auto& held = retired();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->get() == e) {
            it->release();
            held.erase(it);
            return;
        }
    }
}

/*
 * inList --
 *   Returns true when e is one of the entries of list.
 */
bool inList(const CatalogInfoEntry* list, const CatalogInfoEntry* e) {
    for (; list; list = list->next())
        if (list == e) return true;
    return false;
}

/*
 * lastOf --
 *   Returns the last entry of the list beginning at list.
 */
CatalogInfoEntry* lastOf(CatalogInfoEntry* list) {
    while (list->next()) list = list->next();
    return list;
}

/*
 * hasDefaultDirectory --
 *   Returns true when an entry of list has "ORN Catalogs" or "catalogs@orn"
 *   as its long or short name.
 */
bool hasDefaultDirectory(const CatalogInfoEntry* list) {
    for (; list; list = list->next()) {
        for (const char* name : {list->longName(), list->shortName()}) {
            if (sameText(name, DEFAULT_DIR_LONG_NAME) || sameText(name, DEFAULT_DIR_SHORT_NAME))
                return true;
        }
    }
    return false;
}

/*
 * replaceChildren --
 *   Makes list the entry's child list. The old children are retired, not
 *   destroyed.
 */
void replaceChildren(CatalogInfoEntry* entry, CatalogInfoEntry* list) {
    retire(entry->link());
    entry->link(list);
}

/*
 * unlinkEntry --
 *   Unlinks entry from directory's child list or, recursively, from the
 *   child lists below it, and clears entry's next. Returns true when the
 *   entry was found.
 */
bool unlinkEntry(CatalogInfoEntry* entry, CatalogInfoEntry* directory) {
    if (directory->link() == entry) {
        directory->link(entry->next());
        entry->next(nullptr);
        return true;
    }
    for (CatalogInfoEntry* child = directory->link(); child; child = child->next()) {
        if (child->next() == entry) {
            child->next(entry->next());
            entry->next(nullptr);
            return true;
        }
        if (child->link() && unlinkEntry(entry, child)) return true;
    }
    return false;
}

}  // namespace

/*
 * CatalogInfo::root --
 *   Returns the root entry, building the tree first if there is none; null
 *   when building fails (the error has been reported).
 */
CatalogInfoEntry* CatalogInfo::root() {
    if (!entries_ && load() != 0) return nullptr;
    return entries_;
}

/*
 * CatalogInfo::first --
 *   Returns the first top-level entry, building the tree first if needed.
 */
CatalogInfoEntry* CatalogInfo::first() {
    CatalogInfoEntry* top = root();
    return top ? top->link() : nullptr;
}

/*
 * CatalogInfo::load --
 *   Retires any existing tree (open catalogs may still point into it) and
 *   builds the root from the root configuration. When that did not come
 *   from the default server, an "ORN Catalogs" directory for the default
 *   server is appended unless the top level already has one. Returns the
 *   status.
 */
int CatalogInfo::load() {
    retire(entries_);
    entries_ = loadRootConfig();
    if (!entries_) return 1;
    if (strcmp(entries_->url(), catlib_config_url_) == 0) return 0;
    if (hasDefaultDirectory(entries_->link())) return 0;
    CatalogInfoEntry* dir = new CatalogInfoEntry;
    dir->servType("directory");
    dir->url(catlib_config_url_);
    dir->longName(DEFAULT_DIR_LONG_NAME);
    dir->shortName(DEFAULT_DIR_SHORT_NAME);
    return append(dir);
}

/*
 * CatalogInfo::loadRootConfig --
 *   Tries $CATLIB_CONFIG, $NEVALO_CONFIG and the default server's URL in
 *   turn, then the built-in text (url "default"). The error of a source that
 *   failed stays recorded. Returns a new root, owned by the caller, or null.
 */
CatalogInfoEntry* CatalogInfo::loadRootConfig() {
    std::unique_ptr<CatalogInfoEntry> top(new CatalogInfoEntry);
    top->servType("directory");
    top->longName(ROOT_LONG_NAME);
    top->shortName("default");
    const char* sources[] = {getenv("CATLIB_CONFIG"), getenv("NEVALO_CONFIG"), catlib_config_url_};
    for (const char* url : sources) {
        if (!url) continue;
        top->url(url);
        if (load(top.get()) == 0) return top.release();
    }
    top->url("default");
    std::istringstream is(config_info_);
    CatalogInfoEntry* list = load(is, "internal");
    if (!list) return nullptr;
    replaceChildren(top.get(), list);
    return top.release();
}

/*
 * CatalogInfo::load --
 *   Fetches the configuration at entry's url and makes its entries the
 *   entry's children (a failed parse leaves it without children). The
 *   relative paths of a configuration read from a "file:" URL are made
 *   absolute against its folder, and it sets HTTP::allowUrlExec_.
 *   Returns the status.
 */
int CatalogInfo::load(CatalogInfoEntry* entry) {
    if (!entry || !entry->url())
        return error("catalog directory has no url: ",
                     entry && entry->longName() ? entry->longName() : "");
    const char* url = entry->url();
    HTTP http;
    int nlines = 0;
    const char* text = http.get(url, nlines, 1);
    if (!text) return 1;
    const char* type = http.content_type();
    if (sameText(type, "text/html")) return http.html_error(text);
    std::istringstream is(text);
    CatalogInfoEntry* list = load(is, url);
    std::string file = filePathOfUrl(url);
    if (list && !file.empty() && resolveRelativeUrls(list, file.c_str()) != 0) {
        delete list;
        list = nullptr;
    }
    replaceChildren(entry, list);
    if (!list) return 1;
    if (strncmp(url, "file:", 5) == 0) HTTP::allowUrlExec_ = 1;
    return 0;
}

/*
 * CatalogInfo::holderOf --
 *   Returns the root or the top-level directory whose url is a "file:" URL
 *   of the file at path, or null. Builds the tree first if needed.
 */
CatalogInfoEntry* CatalogInfo::holderOf(const char* path) {
    CatalogInfoEntry* top = root();
    if (!top) return nullptr;
    if (sameFile(filePathOfUrl(top->url()).c_str(), path)) return top;
    for (CatalogInfoEntry* e = top->link(); e; e = e->next())
        if (e->isDirectory() && sameFile(filePathOfUrl(e->url()).c_str(), path)) return e;
    return nullptr;
}

/*
 * CatalogInfo::loadFile --
 *   Reads the configuration file at path, its relative paths made absolute
 *   against its folder, and appends its entries as a new top-level directory:
 *   url "file:" and the absolute path, short name the file's last path
 *   component, long name longName or, when that is null or empty, the same
 *   component. Returns the status; a file that the root or a top-level
 *   directory already holds is refused, naming that entry.
 */
int CatalogInfo::loadFile(const char* path, const char* longName) {
    std::ifstream in;
    if (openForReading(path, in) != 0) return 1;
    if (const CatalogInfoEntry* holder = holderOf(path))
        return fmt_error("catalog configuration %s is already loaded as \"%s\"", path,
                         holder->longName());
    std::string file = absolutePath(path);
    if (file.empty()) return 1;
    std::unique_ptr<CatalogInfoEntry> entries(load(in, path));
    if (!entries || resolveRelativeUrls(entries.get(), path) != 0) return 1;
    CatalogInfoEntry* dir = new CatalogInfoEntry;
    dir->link(entries.release());
    dir->servType("directory");
    dir->url(("file:" + file).c_str());
    dir->shortName(fileBasename(path));
    dir->longName(longName && *longName ? longName : fileBasename(path));
    return append(dir);
}

/*
 * CatalogInfo::append --
 *   Appends entry at the end of the top level unless a top-level entry has
 *   its long or short name; an entry left out is kept alive here. Returns 0,
 *   or 1 when the tree cannot be built.
 */
int CatalogInfo::append(CatalogInfoEntry* entry) {
    if (!entry) return 0;
    CatalogInfoEntry* top = root();
    if (!top) {
        retire(entry);
        return 1;
    }
    CatalogInfoEntry* list = top->link();
    if (inList(list, entry)) return 0;
    reclaim(entry);
    if (!list)
        top->link(entry);
    else if (list->findSameName(*entry))
        retire(entry);
    else
        list->append(entry);
    return 0;
}

/*
 * namesNoFile --
 *   Returns true when the reason access() gave for name means that there is
 *   no file of that name (rather than one that can't be read).
 */
static bool namesNoFile(int reason) {
    return reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG;
}

/*
 * CatalogInfo::lookup --
 *   Returns the top-level entry called name, or a local entry when name is
 *   a readable file; null after reporting "can't open file: <name>:
 *   <reason>" for a file that exists but can't be read, else "unknown
 *   catalog name: <name>". Builds the tree first if needed.
 */
CatalogInfoEntry* CatalogInfo::lookup(const char* name) {
    CatalogInfoEntry* top = root();
    if (!top) return nullptr;
    if (CatalogInfoEntry* e = lookup(top, name)) return e;
    if (name && access(name, R_OK) == 0) return lookupFile(name);
    if (name && *name && !namesNoFile(errno)) sys_error("can't open file: ", name);
    else error("unknown catalog name: ", name);
    return nullptr;
}

/*
 * CatalogInfo::lookup --
 *   Returns the first child of directory whose long or short name is name;
 *   the root itself for the root's long name. Loads and reports nothing.
 */
CatalogInfoEntry* CatalogInfo::lookup(CatalogInfoEntry* directory, const char* name) {
    if (!directory || !name) return nullptr;
    if (directory == entries_ && sameText(name, directory->longName())) return directory;
    for (CatalogInfoEntry* e = directory->link(); e; e = e->next()) {
        if (sameText(e->longName(), name) || sameText(e->shortName(), name)) return e;
    }
    return nullptr;
}

/*
 * CatalogInfo::lookupFile --
 *   Makes a "local" entry for the catalog file at path: its header lines
 *   give the display values and columns; long name and url are the path,
 *   short name its last component. The entry is appended to the top level
 *   if its names are free there, and returned in any case. Null after
 *   reporting "can't open file: ..." or when there is no tree.
 */
CatalogInfoEntry* CatalogInfo::lookupFile(const char* path) {
    if (!path) {
        error("can't open file: ", "(null)");
        return nullptr;
    }
    std::ifstream in;
    if (openForReading(path, in) != 0) return nullptr;
    CatalogInfoEntry* entry = new CatalogInfoEntry;
    updateConfigEntry(in, entry);
    entry->servType("local");
    entry->longName(path);
    entry->shortName(fileBasename(path));
    entry->url(path);
    if (append(entry) != 0) return nullptr;
    return entry;
}

/*
 * CatalogInfo::remove --
 *   Unlinks entry from the tree; it stays alive and readable. Returns 0.
 */
int CatalogInfo::remove(CatalogInfoEntry* entry) {
    remove(entry, entries_);
    return 0;
}

/*
 * CatalogInfo::remove --
 *   Unlinks entry from directory's child list or the lists below it and
 *   clears its next; an entry not found there is left alone.
 */
void CatalogInfo::remove(CatalogInfoEntry* entry, CatalogInfoEntry* directory) {
    if (entry && directory && unlinkEntry(entry, directory)) retire(entry);
}

/*
 * CatalogInfo::reload --
 *   Reads the root configuration again and merges its entries into the top
 *   level. Returns the status.
 */
int CatalogInfo::reload() {
    std::unique_ptr<CatalogInfoEntry> fresh(loadRootConfig());
    if (!fresh) return 1;
    CatalogInfoEntry* top = root();
    if (!top) return 1;
    if (!top->link()) {
        // Everything was removed: the new entries become the top level.
        top->link(fresh->link());
        fresh->link(nullptr);
        return 0;
    }
    return reload(top->link(), fresh->link());
}

/*
 * mergeDirectory --
 *   When old has loaded children and fresh is a directory, loads fresh's
 *   children and merges them into old's. Returns the status.
 */
static int mergeDirectory(CatalogInfoEntry* old, CatalogInfoEntry* fresh) {
    if (!old->link() || !fresh->isDirectory()) return 0;
    if (CatalogInfo::load(fresh) != 0) return 1;
    return CatalogInfo::reload(old->link(), fresh->link());
}

/*
 * CatalogInfo::reload --
 *   Merges newList into oldList: entries found by name take the new values
 *   and keep their identity (loaded directories are merged recursively),
 *   new ones are appended as copies, and old ones the new list no longer
 *   names are unlinked from the tree. Returns the status; what was merged
 *   before a failure stays merged.
 */
int CatalogInfo::reload(CatalogInfoEntry* oldList, CatalogInfoEntry* newList) {
    if (!oldList) return error("no catalog list to merge into", "");
    NameIndex oldNames(oldList);
    CatalogInfoEntry* last = lastOf(oldList);
    for (CatalogInfoEntry* n = newList; n; n = n->next()) {
        CatalogInfoEntry* o = oldNames.findSameName(*n);
        if (!o) {
            last->next(new CatalogInfoEntry(*n));
            last = last->next();
            oldNames.add(last);
            continue;
        }
        if (mergeDirectory(o, n) != 0) return 1;
        oldNames.forget(o);
        *o = *n;
        oldNames.add(o);
    }
    NameIndex newNames(newList);
    CatalogInfoEntry* following = nullptr;
    for (CatalogInfoEntry* o = oldList; o; o = following) {
        following = o->next();
        if (!newNames.findSameName(*o)) remove(o);
    }
    return 0;
}
