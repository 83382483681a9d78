// The configuration fuzz entry: the input read as a configuration text and
// as the header of a table that updates an entry.
#pragma once

#include <memory>
#include <sstream>

#include "FuzzInput.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"

inline void fuzzConfig(const uint8_t* data, size_t size) {
    std::string text = fuzzText(data, size);
    std::istringstream config(text);
    std::unique_ptr<CatalogInfoEntry> entries(CatalogInfo::load(config, "fuzz"));

    CatalogInfoEntry entry;
    std::istringstream header(text);
    CatalogInfo::updateConfigEntry(header, &entry);
}
