// CatQueryOutput: the rows that catquery writes, as a tab table, CSV, JSON or
// a VOTable.
#include "cli/CatQueryOutput.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "catalogs/VOTableWriter.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/ShortestNumber.h"
#include "platform/Text.h"
#include "platform/WorldCoords.h"
#include "tables/CellNumber.h"

namespace {

std::string printed(const char* format, double value) {
    char buf[64];
    snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The end of a number in JSON's grammar that begins at p,
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, or null when none does.
const char* jsonNumberEnd(const char* p) {
    auto digits = [&p]() {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p > start;
    };
    if (*p == '-') ++p;
    if (*p == '0')
        ++p;
    else if (!digits())
        return nullptr;
    if (*p == '.' && (++p, !digits())) return nullptr;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!digits()) return nullptr;
    }
    return p;
}

// Writes a cell that the library reads as a finite number, the whole cell
// (blanks around it allowed), as a JSON number: its own text when that is
// one (a leading '+' dropped), else the shortest text of its value ("007"
// is 7, "0x1A" 26). Returns false, writing nothing, for other cells.
bool writeJsonNumber(std::ostream& out, const char* cell) {
    double v;
    if (!readCellNumber(cell, v) || !std::isfinite(v)) return false;
    auto blanksOnly = [](const char* p) {
        while (isSpace(*p)) ++p;
        return *p == '\0';
    };
    const char* start = cell;
    while (isSpace(*start)) ++start;
    if (*start == '+') ++start;
    const char* end = jsonNumberEnd(start);
    if (end && blanksOnly(end)) {
        out.write(start, end - start);
        return true;
    }
    char* numberEnd = nullptr;
    strtod(cell, &numberEnd);
    if (!blanksOnly(numberEnd)) return false;
    char buf[SHORTEST_NUMBER_ROOM];
    out.write(buf, writeShortest(v, buf) - buf);
    return true;
}

// Length of the UTF-8 sequence at p (1 to 4), or 0 when none begins there.
int utf8Length(const unsigned char* p) {
    auto cont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    if (p[0] < 0x80) return 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) return cont(p[1]) ? 2 : 0;
    if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        if (!cont(p[1]) || !cont(p[2])) return 0;
        if (p[0] == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (p[0] == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        if (!cont(p[1]) || !cont(p[2]) || !cont(p[3])) return 0;
        if (p[0] == 0xF0 && p[1] < 0x90) return 0;
        if (p[0] == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// A JSON string. A byte that begins no UTF-8 sequence is taken as
// Latin-1, so that the text stays valid UTF-8.
void writeJsonString(std::ostream& out, const char* s) {
    out << '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* plain = p;  // the start of the bytes written as they are
    auto flush = [&]() { out.write(reinterpret_cast<const char*>(plain), p - plain); };
    while (*p) {
        int n = utf8Length(p);
        if (n > 0 && *p != '"' && *p != '\\' && *p >= 0x20) {
            p += n;
            continue;
        }
        flush();
        char buf[8];
        if (*p == '"' || *p == '\\')
            snprintf(buf, sizeof buf, "\\%c", *p);
        else
            snprintf(buf, sizeof buf, "\\u%04x", *p);
        out << buf;
        plain = ++p;
    }
    flush();
    out << '"';
}

void writeCsvField(std::ostream& out, const char* s) {
    if (!strpbrk(s, ",\"\r\n")) {
        out << s;
        return;
    }
    out << '"';
    for (; *s; ++s) {
        if (*s == '"') out << '"';
        out << *s;
    }
    out << '"';
}

}  // namespace

CatQueryOutput::CatQueryOutput() = default;
CatQueryOutput::~CatQueryOutput() = default;

int CatQueryOutput::build(const QueryResult& result, const AstroQuery& q) {
    result_ = &result;
    if (chooseColumns(q) != 0) return 1;
    names_.clear();
    for (int c : from_) names_.push_back(result.colName(c));
    renumberEntry();
    centre_ = q.id() && *q.id() ? WorldOrImageCoords() : q.pos();
    if (!centre_.isNull()) names_.push_back("distance");
    if (!centre_.isNull() && centre_.isWcs()) names_.push_back("pa");
    return 0;
}

int CatQueryOutput::numRows() const { return result_ ? result_->numRows() : 0; }

int CatQueryOutput::chooseColumns(const AstroQuery& q) {
    from_.clear();
    if (q.numCols() == 0) {
        for (int c = 0; c < result_->numCols(); c++) from_.push_back(c);
        return 0;
    }
    for (int i = 0; i < q.numCols(); i++) {
        int c = result_->colIndex(q.colName(i));
        if (c < 0) return error("no column of that name in the result: ", q.colName(i));
        from_.push_back(c);
    }
    return 0;
}

void CatQueryOutput::renumberEntry() {
    const CatalogInfoEntry& e = *result_->entry();
    entry_.reset(new CatalogInfoEntry(e));
    auto renumber = [this](int col) {
        for (size_t j = 0; j < from_.size(); j++)
            if (from_[j] == col) return int(j);
        return -1;
    };
    entry_->id_col(renumber(e.id_col()));
    entry_->ra_col(renumber(e.ra_col()));
    entry_->dec_col(renumber(e.dec_col()));
    entry_->x_col(renumber(e.x_col()));
    entry_->y_col(renumber(e.y_col()));
}

void CatQueryOutput::readRow(int i, Row& row) const {
    RowCells cells = result_->rowCells(i);
    row.cells.clear();
    for (int c : from_) row.cells.push_back(cells[c]);
    if (centre_.isNull()) return;
    row.distance.clear();
    row.angle.clear();
    WorldOrImageCoords pos;
    if (result_->getPos(i, pos) != 0) {
        clear_error();  // a row without a position has empty cells: not a failure
    } else if (centre_.isWcs()) {
        double pa = 0.0;
        row.distance = printed("%.4f", centre_.wc().dist(pos.wc(), pa));
        row.angle = printed("%.3f", pa);
    } else {
        row.distance = printed("%.4f", centre_.dist(pos));
    }
    row.cells.push_back(row.distance.c_str());
    if (centre_.isWcs()) row.cells.push_back(row.angle.c_str());
}

int CatQueryOutput::write(CatQueryFormat format, std::ostream& out) const {
    switch (format) {
        case CatQueryFormat::Tab:
            return writeTab(out);
        case CatQueryFormat::Csv:
            writeCsv(out);
            return 0;
        case CatQueryFormat::Json:
            writeJson(out);
            return 0;
        case CatQueryFormat::VOTable:
            return writeVOTableForm(out);
    }
    return 0;
}

std::vector<const char*> CatQueryOutput::columnNames() const {
    std::vector<const char*> names;
    for (const std::string& n : names_) names.push_back(n.c_str());
    return names;
}

// The library's table writer gives the title, the entry, the heading and
// the dashes line; the rows follow as it writes rows, tab separated.
int CatQueryOutput::writeTab(std::ostream& out) const {
    std::vector<const char*> names = columnNames();
    QueryResult head;
    head.entry(entry_.get());
    if (head.init(int(names.size()), names.data(), "") != 0 || head.save(out) != 0) return 1;
    Row row;
    for (int i = 0; i < numRows(); i++) {
        readRow(i, row);
        for (size_t c = 0; c < row.cells.size(); c++) {
            if (c) out << '\t';
            out << row.cells[c];
        }
        out << '\n';
    }
    return 0;
}

// The output rows as a result of their own, with the renumbered entry, for
// the library's VOTable writer.
int CatQueryOutput::writeVOTableForm(std::ostream& out) const {
    std::string rows;
    Row row;
    for (int i = 0; i < numRows(); i++) {
        readRow(i, row);
        for (size_t c = 0; c < row.cells.size(); c++) {
            if (c) rows += '\t';
            rows += row.cells[c];
        }
        rows += '\n';
    }
    std::vector<const char*> names = columnNames();
    QueryResult table;
    table.entry(entry_.get());
    if (table.init(int(names.size()), names.data(), rows.c_str()) != 0) return 1;
    return writeVOTable(table, out);
}

void CatQueryOutput::writeCsv(std::ostream& out) const {
    for (size_t c = 0; c < names_.size(); c++) {
        if (c) out << ',';
        writeCsvField(out, names_[c].c_str());
    }
    out << "\r\n";
    Row row;
    for (int i = 0; i < numRows(); i++) {
        readRow(i, row);
        for (size_t c = 0; c < row.cells.size(); c++) {
            if (c) out << ',';
            writeCsvField(out, row.cells[c]);
        }
        out << "\r\n";
    }
}

void CatQueryOutput::writeJson(std::ostream& out) const {
    out << '[';
    Row row;
    for (int i = 0; i < numRows(); i++) {
        readRow(i, row);
        out << (i ? ",\n{" : "\n{");
        for (size_t c = 0; c < row.cells.size(); c++) {
            if (c) out << ", ";
            writeJsonString(out, names_[c].c_str());
            out << ": ";
            if (!writeJsonNumber(out, row.cells[c])) writeJsonString(out, row.cells[c]);
        }
        out << '}';
    }
    out << (numRows() ? "\n]\n" : "]\n");
}
