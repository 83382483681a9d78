// CatQueryOutput: the rows that catquery writes, as a tab table, CSV or JSON.
#include "cli/CatQueryOutput.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"
#include "platform/WorldCoords.h"
#include "tables/CellNumber.h"

namespace {

std::string printed(const char* format, double value) {
    char buf[64];
    snprintf(buf, sizeof buf, format, value);
    return buf;
}

// True when text is a number in JSON's grammar: -?(0|[1-9][0-9]*)
// (.[0-9]+)?([eE][+-]?[0-9]+)?
bool jsonNumberText(const std::string& text) {
    const char* p = text.c_str();
    auto digits = [&p]() {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p > start;
    };
    if (*p == '-') ++p;
    if (*p == '0')
        ++p;
    else if (!digits())
        return false;
    if (*p == '.' && (++p, !digits())) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!digits()) return false;
    }
    return *p == '\0';
}

// The text of a cell to write as a JSON number: the cell without the
// blanks around it, when the library reads the cell as a finite number
// and that text is a JSON number as it stands (so "007" or "+5" stay
// texts, and no digit of a number is changed). Empty for the others.
std::string numberText(const std::string& cell) {
    double v;
    if (!readCellNumber(cell.c_str(), v) || !std::isfinite(v)) return "";
    std::string text = trim(cell);
    return jsonNumberText(text) ? text : "";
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
void writeJsonString(std::ostream& out, const std::string& s) {
    out << '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.c_str());
    while (*p) {
        unsigned char c = *p;
        int n = utf8Length(p);
        char buf[8];
        if (c == '"' || c == '\\') {
            out << '\\' << char(c);
        } else if (c < 0x20) {
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out << buf;
        } else if (n == 0) {
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out << buf;
            n = 1;
        } else {
            out.write(reinterpret_cast<const char*>(p), n);
            p += n;
            continue;
        }
        ++p;
    }
    out << '"';
}

void writeCsvField(std::ostream& out, const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) {
        out << s;
        return;
    }
    out << '"';
    for (char c : s) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

CatQueryOutput::CatQueryOutput() = default;
CatQueryOutput::~CatQueryOutput() = default;

int CatQueryOutput::build(const QueryResult& result, const AstroQuery& q) {
    std::vector<int> from;
    if (chooseColumns(result, q, from) != 0) return 1;
    numRows_ = result.numRows();
    names_.clear();
    for (int c : from) names_.push_back(result.colName(c));
    cells_.clear();
    cells_.reserve(size_t(numRows_) * (from.size() + 2));
    for (int row = 0; row < numRows_; row++) {
        RowCells cells = result.rowCells(row);
        for (int c : from) cells_.push_back(cells[c]);
    }
    renumberEntry(result, from);
    addDistances(result, q);
    return 0;
}

int CatQueryOutput::chooseColumns(const QueryResult& result, const AstroQuery& q,
                                  std::vector<int>& from) {
    from.clear();
    if (q.numCols() == 0) {
        for (int c = 0; c < result.numCols(); c++) from.push_back(c);
        return 0;
    }
    for (int i = 0; i < q.numCols(); i++) {
        int c = result.colIndex(q.colName(i));
        if (c < 0) return error("no column of that name in the result: ", q.colName(i));
        from.push_back(c);
    }
    return 0;
}

void CatQueryOutput::renumberEntry(const QueryResult& result, const std::vector<int>& from) {
    entry_.reset(new CatalogInfoEntry(*result.entry()));
    auto renumber = [&from](int col) {
        for (size_t j = 0; j < from.size(); j++)
            if (from[j] == col) return int(j);
        return -1;
    };
    const CatalogInfoEntry& e = *result.entry();
    entry_->id_col(renumber(e.id_col()));
    entry_->ra_col(renumber(e.ra_col()));
    entry_->dec_col(renumber(e.dec_col()));
    entry_->x_col(renumber(e.x_col()));
    entry_->y_col(renumber(e.y_col()));
}

void CatQueryOutput::addDistances(const QueryResult& result, const AstroQuery& q) {
    const WorldOrImageCoords& centre = q.pos();
    if (centre.isNull() || (q.id() && *q.id())) return;
    bool world = centre.isWcs();
    size_t width = names_.size() + (world ? 2 : 1);
    std::vector<std::string> cells;
    cells.reserve(size_t(numRows_) * width);
    for (int row = 0; row < numRows_; row++) {
        for (size_t c = 0; c < names_.size(); c++) cells.push_back(cell(row, int(c)));
        std::string distance, angle;
        WorldOrImageCoords pos;
        if (result.getPos(row, pos) == 0) {
            if (world) {
                double pa = 0.0;
                distance = printed("%.4f", centre.wc().dist(pos.wc(), pa));
                angle = printed("%.3f", pa);
            } else {
                distance = printed("%.4f", centre.dist(pos));
            }
        }
        cells.push_back(distance);
        if (world) cells.push_back(angle);
    }
    clear_error();  // a row without a position has empty cells: not a failure
    names_.push_back("distance");
    if (world) names_.push_back("pa");
    cells_ = std::move(cells);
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
    }
    return 0;
}

int CatQueryOutput::writeTab(std::ostream& out) const {
    std::vector<const char*> names;
    for (const std::string& n : names_) names.push_back(n.c_str());
    std::string rows;
    for (int row = 0; row < numRows_; row++) {
        for (size_t c = 0; c < names_.size(); c++) {
            if (c) rows += '\t';
            rows += cell(row, int(c));
        }
        rows += '\n';
    }
    QueryResult table;
    table.entry(entry_.get());
    if (table.init(int(names.size()), names.data(), rows.c_str()) != 0) return 1;
    return table.save(out);
}

void CatQueryOutput::writeCsv(std::ostream& out) const {
    for (size_t c = 0; c < names_.size(); c++) {
        if (c) out << ',';
        writeCsvField(out, names_[c]);
    }
    out << "\r\n";
    for (int row = 0; row < numRows_; row++) {
        for (size_t c = 0; c < names_.size(); c++) {
            if (c) out << ',';
            writeCsvField(out, cell(row, int(c)));
        }
        out << "\r\n";
    }
}

void CatQueryOutput::writeJson(std::ostream& out) const {
    out << '[';
    for (int row = 0; row < numRows_; row++) {
        out << (row ? ",\n{" : "\n{");
        for (size_t c = 0; c < names_.size(); c++) {
            if (c) out << ", ";
            writeJsonString(out, names_[c]);
            out << ": ";
            std::string number = numberText(cell(row, int(c)));
            if (!number.empty())
                out << number;
            else
                writeJsonString(out, cell(row, int(c)));
        }
        out << '}';
    }
    out << (numRows_ ? "\n]\n" : "]\n");
}
