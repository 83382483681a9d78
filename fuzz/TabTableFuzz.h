// The tab-table fuzz entry: the input read as a whole table text, as data
// rows under given column names, and as a header read from a stream, each
// table then read back cell by cell and printed.
#pragma once

#include <sstream>

#include "FuzzInput.h"
#include "tables/TabTable.h"

// Every cell as text and as a number, and the table printed.
inline void readBackTable(const TabTable& t) {
    std::ostringstream out;
    t.printRows(out);
    for (int r = 0; r < t.numRows(); r++)
        for (int c = 0; c < t.numCols(); c++) {
            double d;
            t.get(r, c, d);
        }
}

inline void fuzzTabTable(const uint8_t* data, size_t size) {
    std::string text = fuzzText(data, size);
    TabTable whole;
    if (whole.init(text.c_str()) == 0) readBackTable(whole);

    // The first byte picks the number of columns of the data-rows form.
    static const char* const names[] = {"id", "ra", "dec", "mag", "x", "y", "a", "b"};
    int numCols = size ? 1 + data[0] % 8 : 1;
    TabTable rows;
    if (rows.init(numCols, names, size ? text.c_str() + 1 : "") == 0) readBackTable(rows);

    std::istringstream in(text);
    TabTable header;
    if (TabTable::head(in, header) == 0) readBackTable(header);
}
