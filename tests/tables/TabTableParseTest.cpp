// The tab-table format, parsing, cell access and printing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TableTestUtil.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

using namespace tabletest;

namespace {

// The expected columns are joined with '|'; expected rows are joined with ';' and their cells with
// '|'. "1||" is thus one row with two empty cells at its end.
struct FormatCase {
    const char* name;
    const char* text;
    int maxRows;
    const char* columns;
    const char* rows;
};

// The first line starting with '-' makes the line before it the heading; without such a pair there
// are no columns and no rows. A line counts only once a newline ends it: "1\n2\n3" gives the rows
// 1 and 2, and a dashes line cut short gives no table. Rows are fitted to the heading, with short
// ones padded and surplus fields dropped.
const FormatCase formatCases[] = {
    {"empty text", "", 0, "", ""},
    {"no dashes line", "title\nra\tdec\n1\t2\n", 0, "", ""},
    {"dashes line first", "--\t--\n1\t2\n", 0, "", ""},
    {"dashes without newline", "ra\tdec\n--", 0, "", ""},
    {"preamble ignored", "title\n# comment\nkey: value\n\nra\tdec\n--\t---\n1\t2\n", 0, "ra|dec", "1|2"},
    {"names trimmed", "T\n  ra \t dec  \n-\n1\t2\n", 0, "ra|dec", "1|2"},
    {"empty names between separators", "T\na\t\tb\n-\n1\t2\t3\n", 0, "a||b", "1|2|3"},
    {"empty heading", "T\n\n-\nx\ty\n", 0, "", "x"},
    {"heading of blanks", "T\n   \n-\nx\n", 0, "", "x"},
    {"dashes line content not examined", "T\na\tb\n-x y z\n1\t2\n", 0, "a|b", "1|2"},
    {"short row padded", "T\na\tb\tc\n-\n1\n", 0, "a|b|c", "1||"},
    {"extra fields dropped", "T\na\tb\tc\n-\n1\t2\t3\t4\n", 0, "a|b|c", "1|2|3"},
    {"last line without newline", "T\na\n-\n1\n2\n3", 0, "a", "1;2"},
    {"blank line is a row", "T\na\tb\n-\n1\t2\n\n3\t4\n", 0, "a|b", "1|2;|;3|4"},
    {"end mark stops rows", "T\na\n-\n1\n[EOD]\n2\n", 0, "a", "1"},
    {"end mark with text after", "T\na\n-\n1\n[EOD] rest\n2\n", 0, "a", "1"},
    {"end mark without newline", "T\na\n-\n1\n[EOD]", 0, "a", "1"},
    {"bracket not an end mark", "T\na\n-\n1\n[EO]\n", 0, "a", "1;[EO]"},
    {"carriage returns trimmed", "T\r\na\tb\r\n-\r\n1\t2\r\n3\t4 \r\n", 0, "a|b", "1|2;3|4"},
    {"all isspace trimmed", "T\na\n-\n\v\f 1 \t\n", 0, "a", "1"},
    {"tabs only", "T\na\tb\n-\n\t\t\t\n", 0, "a|b", "|"},
    {"interior blanks kept", "T\nname\n-\n  Alpha  Centauri \n", 0, "name", "Alpha  Centauri"},
    {"high bytes kept", "T\na\n-\n\xff\x01\xe9\n", 0, "a", "\xff\x01\xe9"},
    {"maxRows cuts", "T\na\n-\n1\n2\n3\n4\n5\n", 2, "a", "1;2"},
    {"maxRows 0 no limit", "T\na\n-\n1\n2\n3\n4\n5\n", 0, "a", "1;2;3;4;5"},
    {"maxRows negative no limit", "T\na\n-\n1\n2\n", -3, "a", "1;2"},
    {"maxRows beyond rows", "T\na\n-\n1\n2\n", 9, "a", "1;2"},
    {"maxRows before end mark", "T\na\n-\n1\n[EOD]\n", 1, "a", "1"},
    {"second dashes line is a row", "T\na\n-\n1\n--\n", 0, "a", "1;--"},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, ParsesColumnsAndRows) {
    const FormatCase& c = GetParam();
    TabTable t(c.text, c.maxRows);
    // A text without a table is no error: the status is 0 there too, with no columns.
    EXPECT_EQ(t.status(), 0) << last_error();
    EXPECT_EQ(columns(t), c.columns);
    EXPECT_EQ(rows(t), c.rows);
}

// Parsed in parts on threads (a part of at least one byte: as many parts
// as there are threads), every case gives the same table.
TEST_P(FormatTest, ParsesInPartsAlike) {
    const FormatCase& c = GetParam();
    // Built empty because the constructor that takes a text parses it at once, which would be too
    // early for parseInParts to take effect.
    TabTable t;
    t.parseInParts(1);
    EXPECT_EQ(t.init(c.text, c.maxRows), 0) << last_error();
    EXPECT_EQ(columns(t), c.columns);
    EXPECT_EQ(rows(t), c.rows);
}

INSTANTIATE_TEST_SUITE_P(TabTable, FormatTest, ::testing::ValuesIn(formatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A longer text of rows of every kind, with end marks placed at many
// points: parsed in parts, it gives the rows the calling thread's parse
// gives, under every row limit and in both forms of init.
TEST(TabTableParse, PartsGiveTheSameRows) {
    // The kinds include blank cells, short and overlong rows, carriage returns, an empty line and
    // near misses of the end mark, so that part borders can fall into awkward places.
    const char* kinds[] = {"1\t2\t3\n", "\t\t\n", "x\r\n", "a\tb\tc\td\te\n", "\n",
                           " [EOD] not a mark\n", "[EO]\n", "  sp  \t  \t y\r\n"};
    // -1 matches no row and leaves the mark out. The step of 7 against 8 kinds puts the mark
    // before each kind in turn: rows 6, 13, 20 and so on are kinds 6, 5, 4.
    for (int mark = -1; mark < 120; mark += 7) {
        std::string data;
        for (int i = 0; i < 120; i++) {
            if (i == mark) data += "[EOD]\n";
            data += kinds[i % 8];
        }
        // The parser drops such an unfinished line, and the last part has to do the same.
        const std::string unended = data + "last\tline";  // no newline at the end
        for (const std::string& rowsText : {data, unended}) {
            const std::string text = "T\na\tb\tc\n-\n" + rowsText;
            const char* names[] = {"a", "b", "c"};
            // Without a mark there are 120 rows, so 119 cuts off just the last one, 500 cuts
            // nothing and 0 means no limit. The smaller limits can be reached inside an early
            // part, whose followers must then add nothing.
            for (int maxRows : {0, 1, 5, 13, 64, 119, 500}) {
                SCOPED_TRACE("end mark before row " + std::to_string(mark) + ", maxRows " +
                             std::to_string(maxRows));
                TabTable one(text.c_str(), maxRows), parts, oneData, partsData;
                parts.parseInParts(1);
                partsData.parseInParts(1);
                EXPECT_EQ(parts.init(text.c_str(), maxRows), 0);
                EXPECT_EQ(rows(parts), rows(one));
                EXPECT_EQ(parts.numRows(), one.numRows());
                // This form takes the names separately, so its text starts with the first data row
                // and has neither title nor dashes.
                EXPECT_EQ(oneData.init(3, names, rowsText.c_str(), maxRows), 0);
                EXPECT_EQ(partsData.init(3, names, rowsText.c_str(), maxRows), 0);
                EXPECT_EQ(rows(partsData), rows(oneData));
            }
        }
    }
}

// The format cases show "" both for no column and for one unnamed column; the count tells the two
// apart.
TEST(TabTableParse, EmptyHeadingGivesOneUnnamedColumn) {
    TabTable t("T\n\n-\nx\n");
    EXPECT_EQ(t.numCols(), 1);
    EXPECT_STREQ(t.colName(0), "");
}

TEST(TabTableParse, ManyColumnsAndLongLines) {
    // 300 columns and a row of over 100,000 characters: no column limit,
    // no line length limit.
    std::string heading, dashes, row;
    std::string longCell(100000, 'x');
    for (int c = 0; c < 300; c++) {
        // The tab goes before each name but the first; one at the end would add an empty column.
        heading += (c ? "\t" : "") + ("col" + std::to_string(c));
        dashes += (c ? "\t" : "") + std::string("-----");
        row += (c ? "\t" : "") + (c == 299 ? longCell : std::to_string(c));
    }
    TabTable t(("T\n" + heading + "\n" + dashes + "\n" + row + "\n").c_str());
    ASSERT_EQ(t.numCols(), 300);
    ASSERT_EQ(t.numRows(), 1);
    EXPECT_STREQ(t.colName(299), "col299");
    char* cell;
    ASSERT_EQ(t.get(0, 299, cell), 0);
    EXPECT_EQ(std::string(cell), longCell);
    int v;
    // Cell c holds its own number, so the value 250 proves that the lookup by name, which ignores
    // letter case, found the right column.
    ASSERT_EQ(t.get(0, "COL250", v), 0);
    EXPECT_EQ(v, 250);
}

TEST(TabTableParse, ColumnLookup) {
    TabTable t("T\n ra \t dec \tRA\n--\n1\t2\t3\n");
    // Two names match when case is ignored, and the first one wins, although column 2 is spelled
    // exactly "RA". Names are trimmed before they are compared.
    EXPECT_EQ(t.colIndex("RA"), 0);
    EXPECT_EQ(t.colIndex("ra"), 0);
    EXPECT_EQ(t.colIndex("Dec"), 1);
    EXPECT_EQ(t.hasCol("Dec"), 1);
    EXPECT_EQ(t.colIndex("mag"), -1);
    EXPECT_EQ(t.hasCol("mag"), 0);
    EXPECT_EQ(t.colIndex(nullptr), -1);
    EXPECT_EQ(t.inputColIndex("DEC"), 1);
    EXPECT_STREQ(t.colName(2), "RA");
    EXPECT_EQ(t.colName(3), nullptr);
    EXPECT_EQ(t.colName(-1), nullptr);
}

// The separator applies to reading only: printRow still writes tabs. The two fields of "1,2" are
// padded to three, hence the tab before the newline.
TEST(TabTableParse, SeparatorChosenAtConstruction) {
    TabTable t("T\na, b ,c\n-\n1,2\n", 0, ',');
    EXPECT_EQ(columns(t), "a|b|c");
    EXPECT_EQ(rows(t), "1|2|");
    std::ostringstream out;
    t.printRow(out, 0);
    EXPECT_EQ(out.str(), "1\t2\t\n");
}

TEST(TabTableParse, OwnedTextIsParsedInPlace) {
    // The text has to be writable heap memory, since the last argument of init hands it to the
    // table. The test therefore does not free it.
    char* text = strdup("T\na\tb\n-\n1\t2\n");
    TabTable t;
    ASSERT_EQ(t.init(text, 0, 1), 0);
    char* cell;
    ASSERT_EQ(t.get(0, 1, cell), 0);
    // The cell must point into the given buffer and not into a copy; the "2" is the character at
    // offset 10.
    EXPECT_GE(cell, text);
    EXPECT_LT(cell, text + 14);
}

// Filling a used table again must leave nothing of the old one: column b is gone, not kept as an
// empty column. After clear even the name array is null.
TEST(TabTableParse, RefillingReplacesEverything) {
    TabTable t("T\na\tb\n-\n1\t2\n");
    ASSERT_EQ(t.init("T\nx\n-\n7\n8\n"), 0);
    EXPECT_EQ(columns(t), "x");
    EXPECT_EQ(rows(t), "7;8");
    EXPECT_EQ(t.clear(), 0);
    EXPECT_EQ(t.numRows(), 0);
    EXPECT_EQ(t.numCols(), 0);
    EXPECT_EQ(t.colNames(), nullptr);
}

TEST(TabTableParse, InitWithNamesAcceptsTheTablesOwnNames) {
    TabTable t("T\nid\tmag\n--\n1\t2\n");
    // The names passed in belong to the table being refilled, so init must take them over before
    // it drops the old content, or it would read released memory.
    ASSERT_EQ(t.init(t.numCols(), t.colNames(), "a\t1\nb\t2\n[EOD]\nc\t3\n", 0, 0), 0);
    EXPECT_EQ(columns(t), "id|mag");
    EXPECT_EQ(rows(t), "a|1;b|2");
    // The row limit of 2 ends the rows here, where the call before relied on the end mark.
    ASSERT_EQ(t.init(t.numCols(), t.colNames(), "a\t1\nb\t2\nc\t3\n", 2, 0), 0);
    EXPECT_EQ(rows(t), "a|1;b|2");
}

TEST(TabTableParse, InitWithNamesRefusesMissingNames) {
    const char* names[] = {"a", nullptr};
    TabTable t;
    EXPECT_EQ(t.init(2, names, "1\t2\n"), 1);
    // The message counts columns from 1, so the null at index 1 is column 2.
    EXPECT_STREQ(last_error(), "missing name of column 2");
    EXPECT_EQ(t.init(2, nullptr, "1\t2\n"), 1);
    // A constructor can't return an error, so the caller has to ask status().
    TabTable u(2, names, "1\t2\n");
    EXPECT_EQ(u.status(), 1);
}

TEST(TabTableParse, InitWithoutColumnsHasNoRows) {
    // With a count of 0 the names may be null. The two lines of text give no rows, as there is no
    // column to hold them.
    TabTable t(0, nullptr, "1\n2\n");
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.numRows(), 0);
    std::ostringstream out;
    EXPECT_EQ(t.printRows(out), 0);
    EXPECT_EQ(out.str(), "");
}

struct TypedCase {
    const char* cell;
    // 1 if the conversion must succeed. With 0 the value beside it is not used.
    int intOk;
    int intValue;
    int doubleOk;
    double doubleValue;
    int shortOk;
    short shortValue;
};

// Numbers are read from the start of the cell and the rest is ignored: "12:30:00" gives 12, and
// "1e3" is 1 as int but 1000 as double. A value too big for the type is refused, not wrapped:
// 32768 fits an int but no short, and 2147483648 fits a double but no int.
const TypedCase typedCases[] = {
    {"12.5", 1, 12, 1, 12.5, 1, 12},
    {"-7", 1, -7, 1, -7, 1, -7},
    {"42abc", 1, 42, 1, 42, 1, 42},
    {"1e3", 1, 1, 1, 1000, 1, 1},
    {"abc", 0, 0, 0, 0, 0, 0},
    {"", 0, 0, 0, 0, 0, 0},
    {"32767", 1, 32767, 1, 32767, 1, 32767},
    {"-32768", 1, -32768, 1, -32768, 1, -32768},
    {"32768", 1, 32768, 1, 32768, 0, 0},
    {"70000", 1, 70000, 1, 70000, 0, 0},
    {"2147483647", 1, 2147483647, 1, 2147483647.0, 0, 0},
    {"2147483648", 0, 0, 1, 2147483648.0, 0, 0},
    {"-99999999999", 0, 0, 1, -99999999999.0, 0, 0},
    {"12:30:00", 1, 12, 1, 12, 1, 12},
};

TEST(TabTableGet, TypedConversionsTable) {
    for (const TypedCase& c : typedCases) {
        TabTable t((std::string("T\nx\n-\n") + c.cell + "\n").c_str());
        // -1 is the expected value of no case, so finding it afterwards shows that a failed get
        // left the variable alone.
        int i = -1;
        double d = -1;
        short s = -1;
        // get returns 0 on success and 1 on failure, the reverse of the ok flags.
        EXPECT_EQ(t.get(0, 0, i), !c.intOk) << c.cell;
        EXPECT_EQ(i, c.intOk ? c.intValue : -1) << c.cell;
        EXPECT_EQ(t.get(0, 0, d), !c.doubleOk) << c.cell;
        EXPECT_EQ(d, c.doubleOk ? c.doubleValue : -1) << c.cell;
        EXPECT_EQ(t.get(0, 0, s), !c.shortOk) << c.cell;
        EXPECT_EQ(s, c.shortOk ? c.shortValue : -1) << c.cell;
    }
}

TEST(TabTableGet, ErrorTextsNameRowColumnAndType) {
    TabTable t("T\na\tb\tc\n-\nx\t\t2.5\nS5\tabc\t3\n");
    int i = 99;
    // Indexes count from 0 but these messages count from 1, so cell (0, 1) is reported as row 1,
    // col 2.
    EXPECT_EQ(t.get(0, 1, i), 1);
    EXPECT_STREQ(last_error(), "error in tab table input: row 1, col 2, expected int, but found ''");
    EXPECT_EQ(i, 99);
    double d;
    EXPECT_EQ(t.get(1, 1, d), 1);
    EXPECT_STREQ(last_error(), "error in tab table input: row 2, col 2, expected double, but found 'abc'");
    float f;
    EXPECT_EQ(t.get(1, "b", f), 1);
    EXPECT_STREQ(last_error(), "error in tab table input: row 2, col 2, expected float, but found 'abc'");
    short s;
    EXPECT_EQ(t.get(1, 1, s), 1);
    EXPECT_STREQ(last_error(), "error in tab table input: row 2, col 2, expected short, but found 'abc'");
    EXPECT_EQ(t.get(0, 2, f), 0);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // A char takes the cell's first character, and an empty cell gives '\0' with success, where
    // the number types report an error.
    char ch = 'q';
    EXPECT_EQ(t.get(1, 0, ch), 0);
    EXPECT_EQ(ch, 'S');
    EXPECT_EQ(t.get(0, 1, ch), 0);
    EXPECT_EQ(ch, '\0');
}

// Unlike the conversion errors, these messages give the index as passed, counted from 0. The row
// is checked first, so {9, 9} complains about the row alone.
TEST(TabTableGet, IndexErrors) {
    TabTable t("T\na\tb\tc\n-\n1\n2\n3\n4\n5\n");
    char* cell;
    struct {
        int row, col;
        const char* message;
    } cases[] = {
        {5, 0, "row index 5 out of range (max 4)"},
        {-1, 0, "row index -1 out of range (max 4)"},
        {0, 3, "column index 3 out of range (max 2)"},
        {0, -1, "column index -1 out of range (max 2)"},
        {9, 9, "row index 9 out of range (max 4)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.get(c.row, c.col, cell), 1);
        EXPECT_STREQ(last_error(), c.message);
        EXPECT_EQ(t.checkTableIndex(c.row, c.col), 1);
    }
    EXPECT_EQ(t.checkTableIndex(4, 2), 0);
    int v;
    EXPECT_EQ(t.get(0, "nosuch", v), 1);
    EXPECT_STREQ(last_error(), "invalid result column: nosuch");
    // The row "1" has one field, and its missing cells read as empty strings, not as errors.
    EXPECT_EQ(t.get(0, "B", cell), 0);
    EXPECT_STREQ(cell, "");
}

TEST(TabTableRows, NumRowsOnlyShrinks) {
    TabTable t("T\na\n-\n1\n2\n3\n4\n5\n");
    // The cases run in this order on one table. After the cut to 2, asking for 3 leaves 2, since
    // cut rows don't come back. Negative counts and counts above the present one change nothing.
    struct {
        int n, expected;
    } cases[] = {{10, 5}, {5, 5}, {-1, 5}, {2, 2}, {3, 2}, {0, 0}};
    for (const auto& c : cases) {
        t.numRows(c.n);
        EXPECT_EQ(t.numRows(), c.expected) << c.n;
    }
}

TEST(TabTableSave, WritesTitleHeadingDashesAndRows) {
    TabTable t("My title\n# c\n ra \tdec\tname\n-\n1\t 2 \tAlpha  B\n3\n");
    // Title and comment line of the input are not kept. Names and cells come out trimmed, blanks
    // inside a cell stay, and the short row "3" is written with its missing cells.
    EXPECT_EQ(saved(t), "TabTable\nra\tdec\tname\n--\t---\t----\n1\t2\tAlpha  B\n3\t\t\n");
    TabTable back(saved(t).c_str());
    EXPECT_EQ(columns(back), columns(t));
    EXPECT_EQ(rows(back), rows(t));
}

TEST(TabTableSave, HeadingOnlyAndNoData) {
    TabTable t("T\na\tb\n--\n");
    EXPECT_EQ(saved(t), "TabTable\na\tb\n-\t-\n");
    // No columns at all is an error, while a heading without rows, as above, can be saved.
    TabTable empty("");
    std::ostringstream out;
    EXPECT_EQ(empty.save(out), 1);
    EXPECT_STREQ(last_error(), "no data to save");
    EXPECT_EQ(out.str(), "");
}

TEST(TabTableSave, PrintTopAndRows) {
    TabTable t("T\na\tb\n--\n1\t2\n3\t4\n");
    std::ostringstream top, row, bad;
    t.printTableTop(top, "Title");
    EXPECT_EQ(top.str(), "Title\n");
    t.printRow(row, 1);
    EXPECT_EQ(row.str(), "3\t4\n");
    // The index is checked before anything is written, so the stream stays empty.
    EXPECT_EQ(t.printRow(bad, 2), 1);
    EXPECT_STREQ(last_error(), "row index 2 out of range (max 1)");
    EXPECT_EQ(bad.str(), "");
}

// Reading stops right after the dashes line, so a caller can go on reading data rows from the same
// stream; head must not read ahead and lose S1.
TEST(TabTableHead, StreamStopsBehindTheDashesLine) {
    std::istringstream in("Title\nkey: v\nid\tmag\n--\t---\nS1\t1\n");
    TabTable t;
    ASSERT_EQ(TabTable::head(in, t), 0);
    EXPECT_EQ(columns(t), "id|mag");
    EXPECT_EQ(t.numRows(), 0);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "S1\t1");
}

TEST(TabTableHead, FileAndLongHeading) {
    ScratchDir dir;
    TabTable t;
    ASSERT_EQ(TabTable::head(fixture("stars.tab").c_str(), t), 0);
    EXPECT_EQ(columns(t), "id|ra|dec|mag|name");
    EXPECT_EQ(t.numRows(), 0);

    // A heading of 400 columns, far over a thousand characters.
    std::string heading, dashes;
    for (int c = 0; c < 400; c++) {
        heading += (c ? "\t" : "") + ("column_number_" + std::to_string(c));
        dashes += (c ? "\t" : "") + std::string("-");
    }
    writeFile(dir.file("wide.tab"), "T\n" + heading + "\n" + dashes + "\n1\n");
    // The same table is used again: the five columns of the first file must give way to the 400.
    ASSERT_EQ(TabTable::head(dir.file("wide.tab").c_str(), t), 0);
    EXPECT_EQ(t.numCols(), 400);
    EXPECT_STREQ(t.colName(399), "column_number_399");
}

TEST(TabTableHead, BadFiles) {
    ScratchDir dir;
    TabTable t;
    std::string missing = dir.file("missing.tab");
    EXPECT_EQ(TabTable::head(missing.c_str(), t), 1);
    EXPECT_EQ(last_error(), "can't open file: " + missing + ": No such file or directory");
    // An empty name gives the folder's own path. Linux lets a folder be opened for reading and
    // fails with EISDIR on the read, so a successful open alone does not prove a usable file.
    std::string folder = dir.file("");
    EXPECT_EQ(TabTable::head(folder.c_str(), t), 1);
    EXPECT_EQ(last_error(), "can't open file: " + folder + ": Is a directory");
    // A readable file without a heading is no error but gives zero columns, so callers have to
    // check the column count.
    ASSERT_EQ(TabTable::head(fixture("plain.txt").c_str(), t), 0);
    EXPECT_EQ(t.numCols(), 0);
}

TEST(TabTableTrim, TrimsInPlace) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a b  ", "a b"}, {"\t\r\n", ""}, {"", ""}, {"x", "x"}, {"\vx\f", "x"}};
    for (const auto& c : cases) {
        // trim writes into its argument, so it needs a copy and not the literal. For an empty
        // string &s[0] is the closing null, which trim must accept.
        std::string s = c.in;
        EXPECT_STREQ(trim(&s[0]), c.out) << '"' << c.in << '"';
    }
}

}  // namespace
