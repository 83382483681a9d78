// Helpers of the tab-table tests: scratch folders, files and cell dumps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

namespace tabletest {

using ::ScratchDir;

using ::readFile;
using ::writeFile;

// Returns the path of a fixture in tests/data/tables.
inline std::string fixture(const std::string& name) {
    return std::string(CAT_TEST_DATA) + "/tables/" + name;
}

// Returns true when path names an existing file.
inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Returns the column names joined by '|'.
inline std::string columns(const TabTable& t) {
    std::string out;
    for (int c = 0; c < t.numCols(); c++) out += (c ? "|" : "") + std::string(t.colName(c));
    return out;
}

// Returns the visible rows, cells joined by '|' and rows by ';'.
inline std::string rows(const TabTable& t) {
    std::string out;
    for (int r = 0; r < t.numRows(); r++) {
        if (r) out += ';';
        for (int c = 0; c < t.numCols(); c++) {
            char* cell = nullptr;
            if (t.get(r, c, cell)) return "get failed: " + std::string(last_error());
            out += (c ? "|" : "") + std::string(cell);
        }
    }
    return out;
}

// Returns column col of the visible rows joined by ','.
inline std::string column(const TabTable& t, int col) {
    std::string out;
    for (int r = 0; r < t.numRows(); r++) {
        char* cell = nullptr;
        if (t.get(r, col, cell)) return "get failed";
        out += (r ? "," : "") + std::string(cell);
    }
    return out;
}

// Returns what save(ostream&) writes.
inline std::string saved(TabTable& t) {
    std::ostringstream out;
    t.save(out);
    return out.str();
}

}  // namespace tabletest
