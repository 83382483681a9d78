// TclAstroCat: the "astrocat" command frame and its directory subcommands.
#include "tcl/TclAstroCat.h"

#include <cstring>

#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

// Sorted by strcmp order of the names: call() relies on it.
const TclAstroCat::SubCmd TclAstroCat::subcmds_[] = {
    {"info", &TclAstroCat::infoCmd, 1, 2},
    {"reload", &TclAstroCat::reloadCmd, 0, 0},
    {"root", &TclAstroCat::rootCmd, 0, 0},
};
const int TclAstroCat::numSubcmds_ = sizeof(subcmds_) / sizeof(subcmds_[0]);

TclAstroCat::TclAstroCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclCommand(interp, cmdName, instanceName) {
    strcpy(equinox_, "2000");
}

TclAstroCat::~TclAstroCat() = default;

int TclAstroCat::astroCatCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
    if (argc != 2) {
        Tcl_AppendResult(interp, "wrong # args:  should be \"", argv[0], " instanceName\"",
                         (char*)nullptr);
        return TCL_ERROR;
    }
    TclAstroCat* cmd = new TclAstroCat(interp, argv[0], argv[1]);
    return cmd->status();
}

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
            if (check_args(name, argc, row.min_args, row.max_args) != TCL_OK) return TCL_ERROR;
            return (this->*row.fptr)(argc, argv);
        }
    }
    return TclCommand::call(name, len, argc, argv);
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
        dir = lookupCatalogDirectoryEntry(argv[1]);
        if (!dir) return TCL_ERROR;
        if (!dir->link() && CatalogInfo::load(dir) != 0) return TCL_ERROR;
    } else {
        dir = CatalogInfo::root();
        if (!dir) return error("can't find catalog info");
    }
    if (!dir->link()) return error("can't find catalog info");

    reset_result();
    size_t prefixLen = strlen(argv[0]);
    for (CatalogInfoEntry* e = dir->link(); e; e = e->next()) {
        const char* type = e->servType() ? e->servType() : "";
        if (strncmp(type, argv[0], prefixLen) != 0) continue;
        if (strcmp(type, "local") == 0 && e->url() && strncmp(e->url(), "/tmp/", 5) == 0) continue;
        append_element(e->longName());
    }
    return TCL_OK;
}

// True when entry is a directory entry.
static bool isDirectory(const CatalogInfoEntry* entry) {
    return entry->servType() && strcmp(entry->servType(), "directory") == 0;
}

CatalogInfoEntry* TclAstroCat::lookupCatalogDirectoryEntry(const char* path) {
    if (!path || !*path) return CatalogInfo::root();
    CatalogInfoEntry* entry = CatalogInfo::lookup(path);
    if (!entry) {
        reset_result();
        int n = 0;
        const char** names = nullptr;
        if (Tcl_SplitList(interp_, path, &n, &names) != TCL_OK) return nullptr;
        entry = n > 0 ? CatalogInfo::lookup(names[0]) : nullptr;
        if (!entry) {
            ::error("catalog directory entry not found for: ", n > 0 ? names[0] : path);
            Tcl_Free(reinterpret_cast<char*>(names));
            return nullptr;
        }
        for (int i = 1; i < n && entry; i++) {
            // A directory's children are read when a path first goes through it.
            if (!entry->link() && isDirectory(entry) && CatalogInfo::load(entry) != 0) {
                entry = nullptr;
                break;
            }
            CatalogInfoEntry* child = CatalogInfo::lookup(entry, names[i]);
            if (!child)
                fmt_error("catalog directory entry for '%s' not found under '%s'", names[i],
                          names[i - 1]);
            else if (!isDirectory(child))
                fmt_error("'%s' is not a catalog directory entry", names[i]);
            entry = child && isDirectory(child) ? child : nullptr;
        }
        Tcl_Free(reinterpret_cast<char*>(names));
        if (!entry) return nullptr;
    }
    if (isDirectory(entry)) return entry;
    fmt_error("'%s' is not a catalog directory entry", entry->longName());
    return nullptr;
}
