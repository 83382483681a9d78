// Searching by column conditions, findRow, compareHeadings and append.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "TableTestUtil.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

using namespace tabletest;

namespace {

// Runs TabTable's condition search, key lookup, heading comparison and file append on small tables
// written as text: a title line, a tab-separated heading, a dash line, then the rows. Each
// condition case is searched in a loaded table, in a file and on a stream, and must give the same
// ids from all three. The helpers columns, rows and column flatten a result into one string for
// comparison. A failing call is followed directly by a look at last_error, because a later failure
// replaces the message.
struct BoundCase {
    const char* value;
    const char* min;
    const char* max;
    int expected;  // compareCol's result: 0 inside, 1 outside
};

// A value that reads as a number is compared numerically with each bound, any other value as text.
// Both ends belong to the range and a null bound is open. For example, 10.5 fails [1, 10] because
// it exceeds 10, while 4.2e1 reads as 42 and lies in [42, 42].
const BoundCase boundCases[] = {
    {"5", "1", "10", 0},
    {"10", "1", "10", 0},
    {"1", "1", "10", 0},
    {"10.5", "1", "10", 1},
    {"0.5", "1", "10", 1},
    {"10", "9", nullptr, 0},      // numeric, though "10" sorts before "9"
    {"8", "9", nullptr, 1},
    {"abc", "abb", "abd", 0},
    {"abe", "abb", "abd", 1},
    {"aba", "abb", "abd", 1},
    {"anything", nullptr, nullptr, 0},
    {"", nullptr, nullptr, 0},
    {"5", "low", "10", 0},        // a non-numeric bound is open
    {"11", "low", "10", 1},
    {"", "1", nullptr, 1},        // an empty cell compares as text
    {"", "a", nullptr, 1},
    {"", nullptr, "10", 0},
    {"abc", "1", "10", 1},        // text, sorts after "10"
    {"0abc", "1", "10", 1},
    {"42", "42", "42", 0},
    {"42.0", "42", "42", 0},
    {"42abc", "42", "42", 0},     // leading numeric text reads as 42
    {"4.2e1", "42", "42", 0},
    {"043", "42", "42", 1},
    {"Alpha", "Alpha", "Alpha", 0},
    {"alpha", "Alpha", "Alpha", 1},
    {"-5", "-10", "-1", 0},
    {"12:30:00", "12", "13", 0},  // sexagesimal reads as its hours
    {"nan", "1", "10", 1},        // NaN lies in no numeric range
    {"nan", nullptr, "10", 1},
    {"5", "nan", "10", 0},        // a NaN bound is open
};

TEST(TabTableCompareCol, BoundsTable) {
    // compareCol gets the value and both bounds as strings, so a table without columns is enough.
    TabTable t;
    for (const BoundCase& c : boundCases)
        EXPECT_EQ(t.compareCol(c.value, c.min, c.max), c.expected)
            << '"' << c.value << "\" in [" << (c.min ? c.min : "null") << ", "
            << (c.max ? c.max : "null") << "]";
}

// The rows carry the edge cases the tests rely on: 42 and 42.0 are equal numbers but different
// texts, S5 has an empty mag, and the names mix upper and lower case, which byte order keeps
// apart.
const char* catalog =
    "Test catalog\n"
    "id\tmag\tname\n"
    "--\t---\t----\n"
    "S1\t12.5\tAlpha\n"
    "S2\t9.75\tbeta\n"
    "S3\t42\tGamma\n"
    "S4\t42.0\tdelta\n"
    "S5\t\tEpsilon\n"
    "S6\t10\tzeta\n";

// numConds says how many entries of the three arrays count; unused slots are null. A null entry
// inside a used slot is an open bound.
struct ConditionCase {
    const char* name;
    int numConds;
    const char* cols[2];
    const char* mins[2];
    const char* maxs[2];
    int maxRows;
    // Column 0 of the expected result, joined by commas in source order, or an empty string for no
    // rows.
    const char* ids;
};

// In the case with two conditions a row must meet both: S2 (9.75, beta) and S4 (42.0, delta) do,
// while S3 fails because Gamma sorts before "a" in byte order. S5 passes an upper bound alone,
// since its empty mag sorts before "10" as text, but fails any lower bound used here on mag.
const ConditionCase conditionCases[] = {
    {"range", 1, {"mag"}, {"10"}, {"13"}, 100, "S1,S6"},
    {"range case-insensitive column", 1, {"MAG"}, {"10"}, {"13"}, 100, "S1,S6"},
    {"lower only", 1, {"mag"}, {"12"}, {nullptr}, 100, "S1,S3,S4"},
    {"upper only keeps empty", 1, {"mag"}, {nullptr}, {"10"}, 100, "S2,S5,S6"},
    {"two conditions", 2, {"mag", "name"}, {"9", "a"}, {"50", "e"}, 100, "S2,S4"},
    {"no conditions", 0, {}, {}, {}, 100, "S1,S2,S3,S4,S5,S6"},
    {"maxRows stops", 0, {}, {}, {}, 2, "S1,S2"},
    {"missing column", 1, {"nosuch"}, {"1"}, {"2"}, 100, ""},
    {"text range", 1, {"name"}, {"A"}, {"Z"}, 100, "S1,S3,S5"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionSearchTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionSearchTest, OverATable) {
    const ConditionCase& c = GetParam();
    TabTable source(catalog);
    TabTable result(source.numCols(), source.colNames(), "");
    // A condition on an unknown column is no error here: the search returns 0 and simply matches
    // no row.
    ASSERT_EQ(result.search(source, c.numConds, c.cols, c.mins, c.maxs, c.maxRows), 0);
    EXPECT_EQ(columns(result), "id|mag|name");
    EXPECT_EQ(column(result, 0), c.ids);
}

TEST_P(ConditionSearchTest, OverAFile) {
    const ConditionCase& c = GetParam();
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, catalog);
    // The result starts without columns, so the headings checked below can only come from the
    // file.
    TabTable result;
    ASSERT_EQ(result.search(path.c_str(), c.numConds, c.cols, c.mins, c.maxs, c.maxRows), 0)
        << last_error();
    EXPECT_EQ(columns(result), "id|mag|name");
    EXPECT_EQ(column(result, 0), c.ids);
}

TEST_P(ConditionSearchTest, OverAStream) {
    const ConditionCase& c = GetParam();
    std::istringstream in(catalog);
    TabTable result;
    // head must run first: it fills the result's columns from the heading and leaves the stream at
    // the first row, where search goes on reading.
    ASSERT_EQ(TabTable::head(in, result), 0);
    ASSERT_EQ(result.search(in, c.numConds, c.cols, c.mins, c.maxs, c.maxRows), 0);
    EXPECT_EQ(column(result, 0), c.ids);
}

INSTANTIATE_TEST_SUITE_P(TabTable, ConditionSearchTest, ::testing::ValuesIn(conditionCases),
                         [](const ::testing::TestParamInfo<ConditionCase>& info) {
                             // Test names may hold only letters, digits and underscores, so "lower
                             // only" becomes lower_only. Two case names must not become equal
                             // through this replacement, as gtest demands unique names.
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.name; *p; p++)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TabTableSearch, SingleValueForms) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, catalog);
    TabTable source(catalog);
    TabTable byName(source.numCols(), source.colNames(), "");
    // A single value matches by the same numeric rule as a range, so 42 finds both 42 and 42.0.
    ASSERT_EQ(byName.search(source, "mag", "42", 10), 0);
    EXPECT_EQ(column(byName, 0), "S3,S4");
    TabTable byNumber;
    ASSERT_EQ(byNumber.search(source, 2, "beta", 10), 0);
    EXPECT_EQ(columns(byNumber), "id|mag|name");
    EXPECT_EQ(rows(byNumber), "S2|9.75|beta");
    TabTable fileByName, fileByNumber;
    ASSERT_EQ(fileByName.search(path.c_str(), "Mag", "42", 10), 0);
    EXPECT_EQ(column(fileByName, 0), "S3,S4");
    // The literal 0 selects the overload with an int column, an exact match, rather than a null
    // column name.
    ASSERT_EQ(fileByNumber.search(path.c_str(), 0, "S6", 10), 0);
    EXPECT_EQ(rows(fileByNumber), "S6|10|zeta");
}

TEST(TabTableSearch, MaxRowsZeroGivesColumnsOnly) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, catalog);
    TabTable source(catalog), a, b, c;
    const char* cols[] = {"mag"};
    const char* v[] = {"1"};
    // A limit of zero still has to read the heading, so that callers can learn the columns without
    // fetching rows.
    ASSERT_EQ(a.search(path.c_str(), 1, cols, v, nullptr, 0), 0);
    ASSERT_EQ(b.search(path.c_str(), 0, "S1", 0), 0);
    ASSERT_EQ(c.search(source, 0, "S1", 0), 0);
    for (TabTable* t : {&a, &b, &c}) {
        EXPECT_EQ(columns(*t), "id|mag|name");
        EXPECT_EQ(t->numRows(), 0);
    }
    TabTable d(source.numCols(), source.colNames(), "");
    // A negative limit counts as zero, not as unlimited.
    ASSERT_EQ(d.search(source, 0, nullptr, nullptr, nullptr, -1), 0);
    EXPECT_EQ(d.numRows(), 0);
}

TEST(TabTableSearch, SearchingItself) {
    TabTable t(catalog);
    // Source and result are the same object, so the matching rows must be secured before the old
    // content is replaced.
    ASSERT_EQ(t.search(t, 1, "42", 10), 0);
    EXPECT_EQ(column(t, 0), "S3,S4");
    const char* cols[] = {"mag"};
    const char* lo[] = {"42"};
    // This second search sees only S3 and S4, left by the first one, and stops after one row. The
    // null array of upper bounds leaves the condition open above.
    ASSERT_EQ(t.search(t, 1, cols, lo, nullptr, 1), 0);
    EXPECT_EQ(column(t, 0), "S3");
}

TEST(TabTableSearch, SortedSourceIsSearchedInLogicalOrder) {
    TabTable source(catalog);
    const char* by[] = {"name"};
    source.sort(1, by, -1);
    TabTable result(source.numCols(), source.colNames(), "");
    // Lower case follows upper case in byte order, so the decreasing names begin zeta, delta,
    // beta. The limit of 3 counts in this sorted order; the stored order would give Alpha, beta,
    // Gamma.
    ASSERT_EQ(result.search(source, 0, nullptr, nullptr, nullptr, 3), 0);
    EXPECT_EQ(column(result, 2), "zeta,delta,beta");
}

TEST(TabTableSearch, Errors) {
    ScratchDir dir;
    std::string missing = dir.file("missing.tab");
    TabTable t, empty;
    std::string noFile = "can't open file: " + missing + ": No such file or directory";
    // The condition, name and index forms must all report a missing file with the same message.
    EXPECT_EQ(t.search(missing.c_str(), 0, nullptr, nullptr, nullptr, 5), 1);
    EXPECT_EQ(last_error(), noFile);
    EXPECT_EQ(t.search(missing.c_str(), "id", "x", 5), 1);
    EXPECT_EQ(last_error(), noFile);
    EXPECT_EQ(t.search(missing.c_str(), 0, "x", 5), 1);
    EXPECT_EQ(last_error(), noFile);

    EXPECT_EQ(t.search(empty, 0, "x", 5), 1);
    EXPECT_STREQ(last_error(), "table contains no columns");
    EXPECT_EQ(t.search(fixture("plain.txt").c_str(), 0, "x", 5), 1);
    EXPECT_STREQ(last_error(), "no id column");
    // The same file that fails when searched by index succeeds by name, with a result that has no
    // columns.
    EXPECT_EQ(t.search(fixture("plain.txt").c_str(), "id", "x", 5), 0);
    EXPECT_EQ(t.numCols(), 0);

    TabTable source(catalog);
    // Column indexes start at 0, so three columns make 2 the highest valid index.
    EXPECT_EQ(t.search(source, 3, "x", 5), 1);
    EXPECT_STREQ(last_error(), "column index 3 out of range (max 2)");
    EXPECT_EQ(t.search(fixture("stars.tab").c_str(), 5, "x", 5), 1);
    EXPECT_STREQ(last_error(), "column index 5 out of range (max 4)");
}

TEST(TabTableFileSearch, LongLinesAndWideFiles) {
    // A line of 20,000 characters in the middle of the file: the rows
    // behind it are found, and so is the long one.
    ScratchDir dir;
    std::string path = dir.file("long.tab");
    std::string longName(20000, 'n');
    writeFile(path, std::string("T\nid\tname\n--\n") + "L1\tshort\nL2\t" + longName +
                        "\nL3\tshort\n");
    TabTable all, one;
    ASSERT_EQ(all.search(path.c_str(), 0, nullptr, nullptr, nullptr, 100), 0);
    EXPECT_EQ(column(all, 0), "L1,L2,L3");
    ASSERT_EQ(one.search(path.c_str(), "name", longName.c_str(), 100), 0);
    EXPECT_EQ(column(one, 0), "L2");

    // 300 columns with a heading of several thousand characters.
    std::string heading, dashes, row;
    // Cell c holds the number c, so looking for 299 in wide_column_299 succeeds only if the last
    // heading and the last cell line up. The heading has 3,600 prefix characters, 790 digits and
    // 299 tabs, 4,689 in all.
    for (int c = 0; c < 300; c++) {
        heading += (c ? "\t" : "") + ("wide_column_" + std::to_string(c));
        dashes += (c ? "\t" : "") + std::string("-");
        row += (c ? "\t" : "") + std::to_string(c);
    }
    writeFile(path, "T\n" + heading + "\n" + dashes + "\n" + row + "\n");
    TabTable wide;
    ASSERT_EQ(wide.search(path.c_str(), "wide_column_299", "299", 10), 0);
    EXPECT_EQ(wide.numCols(), 300);
    EXPECT_EQ(wide.numRows(), 1);
}

TEST(TabTableFileSearch, FileFixtures) {
    struct {
        const char* file;
        const char* columns;
        const char* rows;
    } cases[] = {
        {"stars.tab", "id|ra|dec|mag|name",
         "S1|10.5|+20.25|12.5|Alpha;S2|11.0|+21.00|9.75|beta;S3|12.25|-05.5|15.0|Gamma;"
         "S4|13.0|+22.75|10|delta;S5|14.5|+23.00||Epsilon"},
        {"crlf.tab", "id|mag", "A1|1.5;A2|2.5"},
        {"eod.tab", "id|mag", "E1|1;E2|2"},
    };
    for (const auto& c : cases) {
        TabTable t;
        ASSERT_EQ(t.search(fixture(c.file).c_str(), 0, nullptr, nullptr, nullptr, INT_MAX), 0);
        EXPECT_EQ(columns(t), c.columns) << c.file;
        // Cells are compared as text, so +20.25 and -05.5 must keep their sign and zeros, and the
        // last cell of each crlf.tab row must not end in a carriage return.
        EXPECT_EQ(rows(t), c.rows) << c.file;
    }
}

TEST(TabTableFileSearch, EndMarkEndsTheRowsEvenWhenNotMatched) {
    TabTable t;
    const char* cols[] = {"mag"};
    const char* lo[] = {"1"};
    // The end-of-data line has to be recognised before the condition is applied; otherwise it
    // could be skipped like any row that does not match, and reading would go on.
    ASSERT_EQ(t.search(fixture("eod.tab").c_str(), 1, cols, lo, nullptr, 10), 0);
    EXPECT_EQ(column(t, 0), "E1,E2");
}

TEST(TabTableFileSearch, LastLineWithoutNewlineIsNotARow) {
    ScratchDir dir;
    std::string path = dir.file("cut.tab");
    // B has no newline behind it and is left out without an error. append treats such a line
    // differently: it completes it and keeps it.
    writeFile(path, "T\nid\n--\nA\nB");
    TabTable t;
    ASSERT_EQ(t.search(path.c_str(), 0, nullptr, nullptr, nullptr, 10), 0);
    EXPECT_EQ(column(t, 0), "A");
}

TEST(TabTableFileSearch, NullByteIsRefusedWithTheFileName) {
    TabTable t;
    std::string path = fixture("nul.tab");
    EXPECT_EQ(t.search(path.c_str(), 0, nullptr, nullptr, nullptr, 10), 1);
    EXPECT_EQ(last_error(), "null byte in data line 2 of: " + path);
    // The rows before the bad line are read when maxRows stops there.
    EXPECT_EQ(t.search(path.c_str(), "id", "B1", 1), 0);
    // The bytes 0x01 and 0xff are not refused and come through unchanged.
    EXPECT_EQ(rows(t), "B1|\x01\xff");
}

TEST(TabTableCompareRow, LineAndCellForms) {
    TabTable t(catalog);
    const char* cols[] = {"mag", "name"};
    const char* lo[] = {"10", "A"};
    const char* hi[] = {"13", "Z"};
    std::string line = "X\t 12 \tBeta\t extra";
    // Blanks around a cell are ignored, so " 12 " lies in [10, 13], and the surplus fourth cell
    // does no harm. The line itself must stay unmodified.
    EXPECT_EQ(t.compareRow(line.c_str(), 2, cols, lo, hi), 0);
    EXPECT_EQ(line, "X\t 12 \tBeta\t extra");
    // In byte order beta sorts after "Z", so the second condition fails although mag fits.
    EXPECT_EQ(t.compareRow("X\t12\tbeta", 2, cols, lo, hi), 1);
    // The line may have fewer cells than the table has columns, as long as the condition's cell is
    // there.
    EXPECT_EQ(t.compareRow("X\t12", 1, cols, lo, hi), 0);
    const char* missing[] = {"nosuch"};
    EXPECT_EQ(t.compareRow("X\t12", 1, missing, lo, hi), 1);
    EXPECT_EQ(t.compareRow(t, 0, 2, cols, lo, hi), 0);
    EXPECT_EQ(t.compareRow(t, 1, 2, cols, lo, hi), 1);
    // A row index out of range gives 1, the same result as a row that does not match.
    EXPECT_EQ(t.compareRow(t, 99, 2, cols, lo, hi), 1);
    // With both bound arrays null every condition is open at both ends.
    EXPECT_EQ(t.compareRow(t, 0, 2, cols, nullptr, nullptr), 0);
}

TEST(TabTableFindRow, FirstEqualKey) {
    TabTable t("T\nid\tv\n--\nA\t1\nB\t2\nA\t3\nb\t4\n");
    // findRow takes the key from cell col of the given line, ignoring blanks around it, and the
    // match is case-sensitive: B is row 1 and b is row 3. The line "x" has no cell 1, so nothing
    // is found.
    struct {
        const char* line;
        int col;
        int expected;
    } cases[] = {
        {"A\tx", 0, 0}, {"B", 0, 1}, {"b\t9", 0, 3}, {"C", 0, -1}, {" A \t", 0, 0},
        {"x\t3", 1, 2}, {"x", 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(t.findRow(c.line, c.col), c.expected) << c.line;
    EXPECT_EQ(t.findRow("A", 2), -1);
    EXPECT_STREQ(last_error(), "column index 2 out of range (max 1)");
    std::string longKey(10000, 'k');
    // The first row differs from the key only in its 10,001st character, so a comparison that
    // stopped at the key's length would wrongly give row 0.
    TabTable wide(("T\nid\n--\n" + longKey + "x\n" + longKey + "\n").c_str());
    EXPECT_EQ(wide.findRow(longKey.c_str(), 0), 1);
}

TEST(TabTableFindRow, SortedAndShrunkTables) {
    TabTable t("T\nid\tv\n--\nA\t3\nB\t1\nA\t2\n");
    const char* by[] = {"v"};
    t.sort(1, by, 1);  // logical order: B, A(2), A(3)
    // The result is a stored row number, and the lowest visible one wins. In sorted order A with 2
    // comes first, at stored row 2, yet stored row 0 is returned.
    EXPECT_EQ(t.findRow("A", 0), 0);
    t.numRows(2);      // stored row 0 (A 3) is no longer visible
    EXPECT_EQ(t.findRow("A", 0), 2);
    // Only B remains visible now.
    t.numRows(1);
    EXPECT_EQ(t.findRow("A", 0), -1);
}

TEST(TabTableHeadings, CompareHeadings) {
    TabTable base("T\nid\tmag\n--\n");
    // Headings are equal when names, order and count agree; blanks around names and the data rows
    // do not matter. Unlike column lookup in searches, the comparison is case-sensitive, so ID
    // differs from id.
    struct {
        const char* text;
        int expected;
    } cases[] = {
        {"T\nid\tmag\n--\n1\t2\n", 0}, {"T\n id \t mag\n--\n", 0}, {"T\nmag\tid\n--\n", 1},
        {"T\nID\tmag\n--\n", 1},       {"T\nid\n--\n", 1},         {"T\nid\tmag\tx\n--\n", 1},
        {"", 1},
    };
    for (const auto& c : cases) {
        TabTable other(c.text);
        EXPECT_EQ(base.compareHeadings(other), c.expected) << c.text;
    }
}

TEST(TabTableAppend, AddsRowsOnly) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, "Title\nid\tmag\n--\t---\nS1\t1\n");
    TabTable more("T\nid\tmag\n--\nS2\t2\nS3\t3\n");
    const char* by[] = {"id"};
    // Sorting downward shows that append writes rows in logical order, S3 before S2.
    more.sort(1, by, -1);
    ASSERT_EQ(more.append(path.c_str()), 0);
    EXPECT_EQ(readFile(path), "Title\nid\tmag\n--\t---\nS1\t1\nS3\t3\nS2\t2\n");
}

TEST(TabTableAppend, EndsAnUnterminatedLastLineFirst) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, "Title\nid\tmag\n--\t---\nS1\t1");
    TabTable more("T\nid\tmag\n--\nS2\t2\n");
    ASSERT_EQ(more.append(path.c_str()), 0);
    // Without the added newline the old and new rows would run together as one line.
    EXPECT_EQ(readFile(path), "Title\nid\tmag\n--\t---\nS1\t1\nS2\t2\n");
}

TEST(TabTableAppend, Errors) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    std::string original = "Title\nid\tmag\n--\t---\nS1\t1\n";
    writeFile(path, original);
    TabTable none("T\nid\tmag\n--\n"), caseDiffers("T\nID\tmag\n--\nS2\t2\n"),
        good("T\nid\tmag\n--\nS2\t2\n");
    EXPECT_EQ(none.append(path.c_str()), 1);
    EXPECT_STREQ(last_error(), "no data to append");
    EXPECT_EQ(caseDiffers.append(path.c_str()), 1);
    EXPECT_STREQ(last_error(), "tables have different columns");
    // Both refusals must come before anything is written.
    EXPECT_EQ(readFile(path), original);
    std::string missing = dir.file("missing.tab");
    EXPECT_EQ(good.append(missing.c_str()), 1);
    EXPECT_EQ(last_error(), "can't open file: " + missing + ": No such file or directory");
    // A failed append must not leave a new file behind.
    EXPECT_FALSE(exists(missing));
    std::string ended = dir.file("eod.tab");
    // The fixture is copied so that append never works on the shared file.
    writeFile(ended, readFile(fixture("eod.tab")));
    EXPECT_EQ(good.append(ended.c_str()), 1);
    EXPECT_EQ(last_error(), "can't append behind the end-of-data line of file: " + ended);
    EXPECT_EQ(readFile(ended), readFile(fixture("eod.tab")));
}

// A table whose column lookup and comparison are its own, as subclasses'.
class PrefixTable : public TabTable {
public:
    using TabTable::TabTable;
    int calls = 0;
    // Column names given with an "in_" prefix name this table's columns.
    int inputColIndex(const char* name) const override {
        // Skipping three characters turns in_name into name; a name without the prefix gives -1,
        // an unknown column.
        return name && strncmp(name, "in_", 3) == 0 ? colIndex(name + 3) : -1;
    }
    // Every value lies within bounds when it has the bound's length.
    int compareCol(const char* value, const char* minValue, const char* maxValue) override {
        calls++;
        // Only the lower bound is used and it must not be null; the test passes one array for both
        // bounds.
        return strlen(value) != strlen(minValue);
    }
};

TEST(TabTableSearch, SubclassLookupAndComparisonAreUsed) {
    PrefixTable source(catalog);
    PrefixTable result(source.numCols(), source.colNames(), "");
    const char* cols[] = {"in_name"};
    const char* v[] = {"12345"};
    ASSERT_EQ(result.search(source, 1, cols, v, v, 10), 0);
    // The value has five characters, as have Alpha, Gamma and delta.
    EXPECT_EQ(column(result, 0), "S1,S3,S4");
    // The comparison runs on the result table, not on the source: one condition for six rows makes
    // six calls.
    EXPECT_EQ(result.calls, 6);
    const char* plain[] = {"name"};
    ASSERT_EQ(result.search(source, 1, plain, v, v, 10), 0);
    EXPECT_EQ(result.numRows(), 0);
}

}  // namespace
