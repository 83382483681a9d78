// Sorting rows by columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "TableTestUtil.h"
#include "tables/TabTable.h"

using namespace tabletest;

namespace {

// Checks the row order that TabTable's sort produces: numbers first, then NaN, then texts in byte
// order, with later columns deciding among equals. SortTest runs a table of small cases, and
// single tests cover stored cells, hidden rows and many columns. A sort changes the logical order
// only, so get sees the new order while compareRows still takes stored row numbers. A large random
// table is checked against referenceCompare, and LengthTable replaces the comparison by its own.
struct SortCase {
    const char* name;
    const char* rows;  // data rows of a table with columns a and b
    int numCols;
    const char* cols[3];
    int order;
    const char* expected;  // column a after the sort
};

// A decreasing sort reverses the whole order, kinds included, so texts then precede numbers. Cells
// that read as equal numbers tie whatever their spelling: 1.0 and 1 are ordered by column b, where
// 1 comes before 2. An unknown column name falls back to the first column instead of failing.
const SortCase sortCases[] = {
    {"numbers increasing", "10\n9\n2\n", 1, {"a"}, 1, "2,9,10"},
    {"numbers decreasing", "10\n9\n2\n", 1, {"a"}, -1, "10,9,2"},
    {"order zero increases", "10\n9\n2\n", 1, {"a"}, 0, "2,9,10"},
    {"unknown name sorts by first column", "10\n9\n2\n", 1, {"nosuch"}, 1, "2,9,10"},
    {"case-insensitive name", "10\n9\n2\n", 1, {"A"}, 1, "2,9,10"},
    {"texts in byte order", "beta\nAlpha\nalpha\nBeta\n", 1, {"a"}, 1, "Alpha,Beta,alpha,beta"},
    {"long texts share a prefix", "abcdefgz\nabcdefga\nabcdef\nabcdefg\n", 1, {"a"}, 1,
     "abcdef,abcdefg,abcdefga,abcdefgz"},
    {"numbers before texts", "x\n3\n-1\nabc\n", 1, {"a"}, 1, "-1,3,abc,x"},
    {"numbers before texts decreasing", "x\n3\n-1\nabc\n", 1, {"a"}, -1, "x,abc,3,-1"},
    {"empty cells are texts", "\n5\n", 1, {"a"}, 1, "5,"},
    {"equal numbers of other spelling", "1.0\t2\n1\t1\n", 2, {"a", "b"}, 1, "1,1.0"},
    {"nan after numbers before texts", "x\nnan\n5\n-inf\ninf\n", 1, {"a"}, 1, "-inf,5,inf,nan,x"},
    {"zero and minus zero equal", "-0\t2\n0\t1\n", 2, {"a", "b"}, 1, "0,-0"},
    {"sexagesimal by leading number", "12:30\n9:15\n10:00\n", 1, {"a"}, 1, "9:15,10:00,12:30"},
    {"second column among equals", "1\tb\n2\ta\n1\ta\n", 2, {"a", "b"}, 1, "1,1,2"},
    {"no sort columns keeps rows", "3\n1\n2\n", 0, {}, 1, "3,1,2"},
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersRows) {
    const SortCase& c = GetParam();
    // Cases that do not sort by b leave that cell out, so their rows are shorter than the heading.
    TabTable t((std::string("T\na\tb\n-\n") + c.rows).c_str());
    ASSERT_EQ(t.sort(c.numCols, c.cols, c.order), 0);
    EXPECT_EQ(column(t, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TabTable, SortTest, ::testing::ValuesIn(sortCases),
                         [](const ::testing::TestParamInfo<SortCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TabTableSort, SecondColumnOnlyAmongEqualFirst) {
    TabTable t("T\na\tb\n-\n2\t1\n1\t9\n1\t3\n2\t0\n");
    const char* cols[] = {"a", "b"};
    ASSERT_EQ(t.sort(2, cols, 1), 0);
    // Column b never outranks a: 1|9 stays ahead of 2|0.
    EXPECT_EQ(rows(t), "1|3;1|9;2|0;2|1");
}

TEST(TabTableSort, CellsNeverMove) {
    TabTable t("T\na\n-\n3\n1\n2\n");
    char* before;
    t.get(0, 0, before);
    const char* cols[] = {"a"};
    t.sort(1, cols, 1);
    char* after;
    t.get(2, 0, after);
    // The 3 moves from logical row 0 to row 2 but keeps its address, so cell pointers taken before
    // a sort remain usable.
    EXPECT_EQ(before, after);
}

TEST(TabTableSort, SortsOnlyVisibleRows) {
    TabTable t("T\na\n-\n3\n1\n2\n0\n");
    // This hides the last row, whose 0 would otherwise sort to the front.
    t.numRows(3);
    const char* cols[] = {"a"};
    t.sort(1, cols, 1);
    EXPECT_EQ(column(t, 0), "1,2,3");
}

TEST(TabTableSort, ManySortColumns) {
    // 300 columns, sorted by all of them: only the last one differs.
    std::string heading, row1, row2;
    const char* names[300];
    std::vector<std::string> storage;
    // The strings are all stored before any c_str is taken, because a growing vector moves them
    // and would leave earlier pointers dangling.
    for (int c = 0; c < 300; c++) storage.push_back("c" + std::to_string(c));
    for (int c = 0; c < 300; c++) {
        names[c] = storage[c].c_str();
        heading += (c ? "\t" : "") + storage[c];
        row1 += (c ? "\t" : "") + std::string(c == 299 ? "2" : "x");
        row2 += (c ? "\t" : "") + std::string(c == 299 ? "1" : "x");
    }
    TabTable t(("T\n" + heading + "\n-\n" + row1 + "\n" + row2 + "\n").c_str());
    ASSERT_EQ(t.sort(300, names, 1), 0);
    EXPECT_EQ(std::string(t.colName(299)), "c299");
    char* cell;
    t.get(0, 299, cell);
    EXPECT_STREQ(cell, "1");
}

TEST(TabTableSort, CompareRowsOfStoredRows) {
    TabTable t("T\na\n-\n10\n9\nx\n");
    const char* cols[] = {"a"};
    // The sort comes first because it supplies the column and order that compareRows goes by.
    t.sort(1, cols, 1);
    // Stored row 1 is the 9 and stored row 0 the 10. Read as logical rows, the same indexes would
    // compare 10 with 9 and give the opposite sign.
    EXPECT_LT(t.compareRows(1, 0), 0);
    EXPECT_GT(t.compareRows(2, 0), 0);
    EXPECT_EQ(t.compareRows(0, 0), 0);
    // A bad index yields 0, the same as equal rows, so only last_error tells them apart.
    EXPECT_EQ(t.compareRows(0, 3), 0);
    EXPECT_STREQ(last_error(), "row index 3 out of range (max 2)");
}

// The order of two cells when each is read with sscanf at every
// comparison; numbers before NaN before texts where sscanf leaves it open.
int referenceCompare(const char* a, const char* b) {
    double x, y;
    // The kinds rank as 0 for numbers, 1 for NaN and 2 for texts. "12:" counts as the number 12,
    // and an empty cell is a text because sscanf converts nothing.
    int kindA = sscanf(a, "%lf", &x) == 1 ? (std::isnan(x) ? 1 : 0) : 2;
    int kindB = sscanf(b, "%lf", &y) == 1 ? (std::isnan(y) ? 1 : 0) : 2;
    if (kindA != kindB) return kindA < kindB ? -1 : 1;
    if (kindA == 0) return x < y ? -1 : x > y;
    return kindA == 2 ? strcmp(a, b) : 0;
}

TEST(TabTableSort, OrderIsThatOfSscanfEachTime) {
    const char* pieces[] = {"1",   "-2",   "3.5", "0.25", "1e3", "-1e-2", "inf", "nan", "x",
                            "12:", "7abc", "",    "+.5",  "00",  "-0",    "1.",  "0x1p3",
                            "Ab",  "ab",   "9",   "10",   "99999999999999999999", "1e400"};
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string text = "T\na\n-\n";
    for (int i = 0; i < 3000; i++) {
        text += pieces[random() % (sizeof pieces / sizeof *pieces)];
        // About a third of the cells get digits added, so "1" may become "157" and "x" may become
        // "x20".
        if (random() % 3 == 0) text += std::to_string(random() % 1000);
        text += '\n';
    }
    for (int order : {1, -1}) {
        TabTable t(text.c_str());
        const char* cols[] = {"a"};
        ASSERT_EQ(t.sort(1, cols, order), 0);
        // Checking neighbours is enough, since the order is transitive.
        for (int r = 1; r < t.numRows(); r++) {
            char *a, *b;
            t.get(r - 1, 0, a);
            t.get(r, 0, b);
            // Multiplying by order flips the sign for the decreasing run, so one test serves both
            // directions.
            EXPECT_LE(referenceCompare(a, b) * order, 0) << '"' << a << "\" before \"" << b << '"';
        }
    }
}

// A table that orders rows by the length of their first cell.
class LengthTable : public TabTable {
public:
    using TabTable::TabTable;
    int compareRows(int row1, int row2) override {
        size_t a = strlen(cells_.cell(row1, 0)), b = strlen(cells_.cell(row2, 0));
        // The override must apply the direction itself. With order -1, lengths 4 and 3 give 1 * -1
        // = -1, which puts 4444 before 333.
        return (a < b ? -1 : a > b) * sortOrder_;
    }
};

TEST(TabTableSort, SubclassComparisonDecides) {
    LengthTable t("T\na\n-\n1\n333\n22\n4444\n");
    const char* cols[] = {"a"};
    ASSERT_EQ(t.sort(1, cols, -1), 0);
    EXPECT_EQ(column(t, 0), "4444,333,22,1");
}

}  // namespace
