// The VOTable fuzz entry: the input recognised and converted as a reply
// (the first byte picks the row limit, the columns sought by UCD, and
// binary rows made text in the most parts), and the table text made read
// as a tab table.
#pragma once

#include "FuzzInput.h"
#include "catalogs/VOTableReply.h"
#include "tables/TabTable.h"

inline void fuzzVOTable(const uint8_t* data, size_t size) {
    if (size == 0) return;
    VOTableReading how;
    how.rowLimit = data[0] & 7;
    how.findIdCol = data[0] & 8;
    how.findPositionCols = data[0] & 16;
    if (data[0] & 32) how.partBytes = 1;
    std::string xml = fuzzText(data + 1, size - 1);
    isVOTableReply("text/xml", xml.data(), xml.size());
    VOTableConversion out;
    if (convertVOTable(xml.data(), xml.size(), how, out) != 0) return;
    TabTable table;
    table.init(out.table.c_str());
}
