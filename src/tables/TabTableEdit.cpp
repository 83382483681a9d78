// TabTable: saving tables and editing table files through a FileReplacement
// (a locked, unique companion renamed over the file), keeping the previous
// version as ".BAK".
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/FileReplacement.h"
#include "tables/TabTable.h"

namespace {

// Copies the lines of in to out up to and including the first that begins
// with '-' (the file's title, keywords, comments, heading and dashes).
void copyHeader(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        out << line << '\n';
        if (!line.empty() && line[0] == '-') return;
    }
}

// Whether fileName is a device or a pipe: such a file can't be replaced
// and is written directly.
bool isSpecialFile(const char* fileName) {
    struct stat st;
    return stat(fileName, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Writes table to the device or pipe fileName; 0, or 1 after reporting.
int saveToSpecialFile(TabTable& table, const char* fileName) {
    std::ofstream out(fileName, std::ios::out | std::ios::binary);
    if (!out) return sys_error("can't open file: ", fileName);
    if (table.save(out)) return 1;
    out.close();
    if (out.fail()) return sys_error("can't write file: ", fileName);
    return 0;
}

}  // namespace

// Writes the whole table to fileName: a new file, or a replacement of the
// old one renamed over it once complete (a device or pipe is written
// directly). A table without columns is refused before the file is
// touched. Returns 0, or 1 after reporting.
int TabTable::save(const char* fileName) {
    if (numCols() == 0) return error("no data to save");
    if (isSpecialFile(fileName)) return saveToSpecialFile(*this, fileName);
    FileReplacement out;
    if (out.begin(fileName)) return 1;
    if (save(out.stream())) return 1;
    return out.commit();
}

// Replaces the lines of the table file whose key (column col) is that of a
// row of this table by that row, and adds the other rows at the end of the
// data. Returns 0, or 1 after reporting.
int TabTable::insert(const char* fileName, int col) {
    return editFile(fileName, col, 1, "no data to insert");
}

// Drops the lines of the table file whose key (column col) is that of a
// row of this table. Returns 0, or 1 after reporting.
int TabTable::remove(const char* fileName, int col) {
    return editFile(fileName, col, 0, "no data rows to remove");
}

int TabTable::editFile(const char* fileName, int col, int insertRows,
                       const char* noDataMessage) {
    if (numRows() == 0 || numCols() == 0) return error(noDataMessage);
    if (col < 0) col = 0;
    if (checkTableIndex(0, col)) return 1;
    TabTable temp;
    if (head(fileName, temp)) return 1;
    if (compareHeadings(temp)) return error("tables have different columns");

    FileReplacement replacement;
    if (replacement.begin(fileName)) return 1;
    std::ifstream in;
    if (openForReading(fileName, in)) return 1;
    std::ostream& out = replacement.stream();
    copyHeader(in, out);

    // findRow gives stored rows; marks and printRow work on logical ones.
    std::vector<int> logicalRow(static_cast<size_t>(storedRows_), -1);
    for (int i = 0; i < numRows_; i++) logicalRow[index_[i]] = i;
    std::vector<char> written(static_cast<size_t>(numRows_), 0);
    auto writeUnwrittenRows = [&]() {
        for (int row = 0; row < numRows_; row++)
            if (!written[row]) printRow(out, row);
    };

    // The data ends at an "[EOD]" line; it and what follows are kept as
    // they are, and new rows go before it.
    bool inData = true;
    std::string line;
    while (std::getline(in, line)) {
        if (inData && isEndOfData(line.c_str())) {
            if (insertRows) writeUnwrittenRows();
            inData = false;
        }
        int stored = inData ? findRow(line.c_str(), col) : -1;
        int row = stored >= 0 && stored < storedRows_ ? logicalRow[stored] : -1;
        if (row < 0) {
            out << line << '\n';
        } else if (insertRows) {
            printRow(out, row);
            written[row] = 1;
        }
    }
    if (insertRows && inData) writeUnwrittenRows();
    return replacement.commit(".BAK");
}
