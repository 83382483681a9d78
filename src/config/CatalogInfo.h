// CatalogInfo: the catalog configuration reader and the process-wide
// directory tree of configuration entries. All members are static.
//
// The tree owns every entry in it. Entries that leave the tree (remove,
// reload, a directory loaded again, a local file entry whose name is taken)
// are not destroyed, since open catalogs may still point to them: they stay
// alive, owned here, until the process ends. Callers never delete entries
// they got from these functions.
#pragma once

#include <iosfwd>

class CatalogInfoEntry;

class CatalogInfo {
public:
    CatalogInfo() = delete;

    // --- The configuration format ---

    // Reads one logical line into buf (at most size - 1 characters): physical
    // lines ending in a backslash are joined to the next one, the backslash
    // and newline removed. Returns is; a failed stream means no line. A line
    // that does not fit leaves the stream failed but not at its end.
    static std::istream& getline(std::istream& is, char* buf, int size);

    // Parses a configuration text. Returns the head of a new list of
    // entries, owned by the caller, or null after reporting an error (a line
    // too long for the reader is one); name is used in messages.
    static CatalogInfoEntry* load(std::istream& is, const char* name);

    // Applies the keyword lines at the top of a table text (up to and
    // including the line of dashes) to entry. Reports nothing: lines it
    // cannot use, over-long ones included, are skipped and reading goes on.
    // A null entry or a failed stream is ignored.
    static void updateConfigEntry(std::istream& is, CatalogInfoEntry* entry);

    // Stores one keyword's value in entry by the rules of the configuration
    // (updateFlag 0) or of a table header (updateFlag 1). Returns 0.
    static int set_entry_value(CatalogInfoEntry* entry, const char* keyword, const char* value,
                               int updateFlag);

    // Reports "error in catalog config file: <name>: line <line>: <msg><extra>";
    // returns 1.
    static int cfg_error(const char* name, int line, const char* msg, const char* extra);

    // --- The directory tree ---

    // The root, built first if there is none; null if building fails.
    static CatalogInfoEntry* root();
    // The first top-level entry, building the tree first if needed.
    static CatalogInfoEntry* first();
    // Builds the tree again from the root configuration; the old tree is
    // retired, not destroyed. Returns the status.
    static int load();
    // Finds and reads the root configuration; returns a new root entry,
    // owned by the caller, or null.
    static CatalogInfoEntry* loadRootConfig();
    // Reads the configuration at entry's url and makes its entries entry's
    // children; returns the status.
    static int load(CatalogInfoEntry* entry);
    // The root or top-level directory whose url is a "file:" URL of the file
    // at path (compared once resolved), or null.
    static CatalogInfoEntry* holderOf(const char* path);
    // Reads the configuration file at path (relative paths made absolute
    // against its folder) into a new top-level directory named longName, or
    // the file's last path component when longName is null or empty.
    // Returns the status; a file that holderOf finds is refused.
    static int loadFile(const char* path, const char* longName);
    // Appends entry at the end of the top level, unless a top-level entry has
    // its long or short name. Takes ownership in both cases; returns 0, or 1
    // when there is no tree to append to.
    static int append(CatalogInfoEntry* entry);
    // The top-level entry, or a local entry for a readable file, for name;
    // null after reporting "can't open file: <name>: <reason>" when name is
    // a file that can't be read, else "unknown catalog name: <name>".
    static CatalogInfoEntry* lookup(const char* name);
    // The child of directory called name (long or short name); the root for
    // the root's long name. Reports nothing.
    static CatalogInfoEntry* lookup(CatalogInfoEntry* directory, const char* name);
    // A "local" entry for a catalog file, its header lines applied; null
    // after reporting.
    static CatalogInfoEntry* lookupFile(const char* path);
    // Unlinks entry from the tree; returns 0.
    static int remove(CatalogInfoEntry* entry);
    // Unlinks entry from directory's child list or the child lists below it.
    static void remove(CatalogInfoEntry* entry, CatalogInfoEntry* directory);
    // Reads the root configuration again and merges it into the tree;
    // returns the status.
    static int reload();
    // Merges newList into oldList, one level, recursing into loaded
    // directories; returns the status.
    static int reload(CatalogInfoEntry* oldList, CatalogInfoEntry* newList);

    // The URL of the default root configuration on the default server.
    static const char* const catlib_config_url_;
    // The configuration used when no root configuration can be fetched.
    static const char* const config_info_;

private:
    static CatalogInfoEntry* entries_;
};
