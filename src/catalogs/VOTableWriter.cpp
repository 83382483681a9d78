// VOTableWriter: query results saved as VOTables.
#include "catalogs/VOTableWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"
#include "platform/FileReplacement.h"
#include "platform/Text.h"
#include "tables/TabTable.h"

namespace {

// Turns a query result into VOTable XML and picks, by file name, between that format and the
// tab-table calls of the result. The result is first printed and parsed back into a table of text
// cells, which is read twice: once to settle the kind of each column, then to write the rows. Two
// passes are needed because the FIELD elements, with their datatypes, come before the data. Saving
// goes through a file replacement that is committed only after the whole document was written.
enum class CellKind { Long, Double, Text };

// Leading blanks pass, as strtoll skips them, but anything after the digits fails. errno is
// cleared first because strtoll sets it only on failure: 9223372036854775808 gives ERANGE, so it
// isn't whole here and its column can be double at best.
bool isWholeNumber(const char* s) {
    char* end = nullptr;
    errno = 0;
    std::strtoll(s, &end, 10);
    return end != s && *end == '\0' && errno == 0;
}

// strtod also takes "nan", "inf" and hexadecimal such as "0x1F"; the search for n, i and x turns
// these down, so a column holding one becomes text.
bool isNumber(const char* s) {
    char* end = nullptr;
    std::strtod(s, &end);
    return end != s && *end == '\0' && std::strpbrk(s, "nNiIxX") == nullptr;
}

/*
 * columnView --
 *   The cells of r's columns as its rows print (a TCS result's columns are
 *   not those of the table it reads); null after reporting.
 */
std::unique_ptr<TabTable> columnView(const QueryResult& r) {
    // The printed rows are parsed again under the same column count and names, so a column index
    // of r is also valid in the returned table.
    std::ostringstream rows;
    if (r.printRows(rows) != 0) return nullptr;
    auto cells = std::make_unique<TabTable>(r.numCols(), r.colNames(), rows.str().c_str());
    if (cells->status() != 0) return nullptr;
    return cells;
}

/*
 * kindOfColumn --
 *   Returns the narrowest kind that holds every non-empty cell of col.
 */
CellKind kindOfColumn(const TabTable& r, int col) {
    // The kind only ever widens, so earlier cells need no second look: whatever passes
    // isWholeNumber passes isNumber too. Cells "12", "3.5", "abc" take it from Long to Double to
    // Text, where the loop stops.
    CellKind kind = CellKind::Long;
    bool any = false;
    for (int row = 0; row < r.numRows() && kind != CellKind::Text; row++) {
        char* cell = nullptr;
        if (r.get(row, col, cell) != 0 || !cell || !*cell) continue;
        any = true;
        if (kind == CellKind::Long && !isWholeNumber(cell)) kind = CellKind::Double;
        // Not an else branch: a cell that has just failed as a whole number must be tested as a
        // number in the same turn.
        if (kind == CellKind::Double && !isNumber(cell)) kind = CellKind::Text;
    }
    // A column without a single filled cell gives no evidence for a number, so it is text.
    return any ? kind : CellKind::Text;
}

// The length of the UTF-8 sequence at p (n bytes left), 0 when none.
size_t utf8Length(const unsigned char* p, size_t n) {
    // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1 give 0. Bytes from 0xF5 up
    // would fall into the three-byte case, hence their separate test on the next line.
    size_t len = p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (len == 0 || len > n || p[0] >= 0xF5) return 0;
    for (size_t i = 1; i < len; i++)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return len;
}

/*
 * appendEscaped --
 *   Appends text as XML character data or attribute value.
 */
void appendEscaped(std::string& out, const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c >= 0x80) {
            size_t len = utf8Length(p + i, n - i);
            if (len) {
                out.append(text + i, len);
                i += len;
            } else {
                // A byte that starts no sequence is taken as Latin-1 and written as two bytes:
                // 0xE9 becomes 0xC3 0xA9. Only this one byte is consumed, so the next is judged
                // afresh.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
                i++;
            }
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // XML 1.0 forbids most control characters even as character references, so they
                // can't be escaped. Line feeds and carriage returns are replaced here as well.
                out += (c < 0x20 && c != '\t') ? '?' : static_cast<char>(c);
        }
        i++;
    }
}

// A null ucd means that the FIELD gets no ucd attribute.
struct FieldTraits {
    CellKind kind;
    const char* ucd;
};

/*
 * fieldTraits --
 *   The kind and UCD of each column of r.
 */
std::vector<FieldTraits> fieldTraits(const QueryResult& r, const TabTable& cells) {
    std::vector<FieldTraits> traits;
    for (int col = 0; col < r.numCols(); col++) {
        const char* ucd = nullptr;
        if (col == r.id_col()) ucd = "meta.id;meta.main";
        // The later tests win: a column that is both id and right ascension keeps only the
        // position UCD.
        if (r.isWcs() && col == r.ra_col()) ucd = "pos.eq.ra;meta.main";
        if (r.isWcs() && col == r.dec_col()) ucd = "pos.eq.dec;meta.main";
        traits.push_back({kindOfColumn(cells, col), ucd});
    }
    return traits;
}

void appendField(std::string& out, const char* name, const FieldTraits& field, bool position) {
    out += "<FIELD name=\"";
    appendEscaped(out, name ? name : "");
    // Each alternative begins with the quote that closes the name attribute.
    out += field.kind == CellKind::Long     ? "\" datatype=\"long\""
           : field.kind == CellKind::Double ? "\" datatype=\"double\""
                                           : "\" datatype=\"char\" arraysize=\"*\"";
    if (field.ucd) {
        out += " ucd=\"";
        // Needs no escaping, as fieldTraits sets it only from its own literals.
        out += field.ucd;
        out += '"';
    }
    if (position && field.kind != CellKind::Text) out += " unit=\"deg\"";
    out += "/>\n";
}

}  // namespace

bool isVOTableFileName(const char* file) {
    size_t n = file ? std::strlen(file) : 0;
    // The name must be longer than the suffix, so a bare ".xml" doesn't count, nor does a null
    // file.
    return n > 4 && (sameTextIgnoringCase(file + n - 4, ".xml") ||
                     sameTextIgnoringCase(file + n - 4, ".vot"));
}

/*
 * writeVOTable --
 *   Writes the document a row at a time.
 */
int writeVOTable(const QueryResult& r, std::ostream& out) {
    if (r.numCols() == 0) return error("no data to save");
    // Done before any output, so a failure here leaves the stream untouched.
    std::unique_ptr<TabTable> cells = columnView(r);
    if (!cells) return 1;
    std::vector<FieldTraits> traits = fieldTraits(r, *cells);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<VOTABLE version=\"1.4\" xmlns=\"http://www.ivoa.net/xml/VOTable/v1.3\">\n"
        "<RESOURCE type=\"results\">\n<TABLE";
    if (const char* name = r.shortName()) {
        text += " name=\"";
        appendEscaped(text, name);
        text += '"';
    }
    text += ">\n";
    for (int col = 0; col < r.numCols(); col++)
        appendField(text, r.colName(col), traits[col],
                    r.isWcs() && (col == r.ra_col() || col == r.dec_col()));
    text += "<DATA><TABLEDATA>\n";
    out << text;
    for (int row = 0; row < cells->numRows(); row++) {
        text = "<TR>";
        for (int col = 0; col < cells->numCols(); col++) {
            char* cell = nullptr;
            // By now the heading and earlier rows are in the stream, so the caller must discard
            // the output when 1 is returned.
            if (cells->get(row, col, cell) != 0) return 1;
            if (!cell || !*cell) {
                text += "<TD/>";
                continue;
            }
            text += "<TD>";
            appendEscaped(text, cell);
            text += "</TD>";
        }
        text += "</TR>\n";
        out << text;
    }
    out << "</TABLEDATA></DATA>\n</TABLE>\n</RESOURCE>\n</VOTABLE>\n";
    return 0;
}

int saveVOTable(const QueryResult& result, const char* file) {
    if (result.numCols() == 0) return error("no data to save");
    FileReplacement out;
    // The order matters: writing starts only if begin succeeded, and a failure of either returns
    // before commit.
    if (out.begin(file) != 0 || writeVOTable(result, out.stream()) != 0) return 1;
    return out.commit();
}

int saveResultFile(QueryResult& result, const char* file) {
    return isVOTableFileName(file) ? saveVOTable(result, file) : result.save(file);
}

int insertResultRows(QueryResult& result, const char* file, int col) {
    // Tested before the result is asked to do anything, so a refused file is neither read nor
    // changed.
    if (isVOTableFileName(file))
        return fmt_error("can't insert rows into %s: a VOTable file is only written whole; "
                         "save it without insert",
                         file);
    return result.insert(file, col);
}

int removeResultRows(QueryResult& result, const char* file, int col) {
    if (isVOTableFileName(file))
        return fmt_error("can't remove rows from %s: a VOTable file is only written whole", file);
    return result.remove(file, col);
}
