// NameIndex: the entries of a list by long and short name (see NameIndex.h).
#include "config/NameIndex.h"

#include "config/CatalogInfoEntry.h"

NameIndex::NameIndex(CatalogInfoEntry* list) {
    for (CatalogInfoEntry* e = list; e; e = e->next()) add(e);
}

void NameIndex::add(CatalogInfoEntry* e) {
    // An entry already known keeps its number, since emplace does not overwrite; a new one gets
    // the count so far, so the third entry gets 2. Numbers stay unique because place_ never
    // shrinks.
    size_t place = place_.emplace(e, place_.size()).first->second;
    if (e->longName()) byLong_[e->longName()].emplace(place, e);
    if (e->shortName()) byShort_[e->shortName()].emplace(place, e);
}

void NameIndex::forget(CatalogInfoEntry* e) {
    auto it = place_.find(e);
    if (it == place_.end()) return;
    for (auto [names, name] : {std::pair{&byLong_, e->longName()}, {&byShort_, e->shortName()}}) {
        if (!name) continue;
        auto found = names->find(name);
        if (found == names->end()) continue;
        // Erasing by place leaves other entries that share the name indexed.
        found->second.erase(it->second);
        // findSameName dereferences begin() unchecked, so no empty map may stay behind.
        if (found->second.empty()) names->erase(found);
    }
}

const NameIndex::Places* NameIndex::placesOf(const Names& names, const char* name) {
    if (!name) return nullptr;
    auto found = names.find(name);
    return found == names.end() ? nullptr : &found->second;
}

CatalogInfoEntry* NameIndex::findSameName(const CatalogInfoEntry& e) const {
    const Places* byLong = placesOf(byLong_, e.longName());
    const Places* byShort = placesOf(byShort_, e.shortName());
    const Places::value_type* first = nullptr;
    for (const Places* places : {byLong, byShort}) {
        // The lower place wins, as in a list walk: a long-name match at 4 loses to a short-name
        // match at 1.
        if (places && (!first || places->begin()->first < first->first)) first = &*places->begin();
    }
    return first ? first->second : nullptr;
}
