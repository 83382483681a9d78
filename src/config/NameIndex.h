// NameIndex: the entries of a list by long name and by short name, so that
// what CatalogInfoEntry::findSameName finds by walking the list is found
// without the walk. The index follows the list only through add and forget.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

class CatalogInfoEntry;

class NameIndex {
public:
    // Indexes the entries of list (none when null), in list order.
    explicit NameIndex(CatalogInfoEntry* list = nullptr);

    // Indexes e under its names as they are now: after all others when e is
    // new, in its old place when it was forgotten before.
    void add(CatalogInfoEntry* e);
    // Drops e's names as they are now (before they are changed); e keeps its
    // place for the next add.
    void forget(CatalogInfoEntry* e);

    // The first entry indexed whose long name equals e's long name or whose
    // short name equals e's short name (unset names match nothing); null if
    // none.
    CatalogInfoEntry* findSameName(const CatalogInfoEntry& e) const;

private:
    using Places = std::map<size_t, CatalogInfoEntry*>;  // by place in the list
    using Names = std::unordered_map<std::string, Places>;

    static const Places* placesOf(const Names& names, const char* name);

    Names byLong_, byShort_;
    std::unordered_map<const CatalogInfoEntry*, size_t> place_;
};
