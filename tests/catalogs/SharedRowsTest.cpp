// Results share the text of the rows they found with the searched table:
// neither side's later changes reach the other, and what the searches keep
// (rough magnitudes, numbers handed on to the sort) gives what reading the
// cells gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"
#include <unistd.h>

namespace {

std::string rowsOf(const TabTable& t) {
    std::ostringstream out;
    t.printRows(out);
    return out.str();
}

// Column 0 of every row, comma-separated.
std::string idsOf(const TabTable& t) {
    std::string ids;
    for (int i = 0; i < t.numRows(); i++) {
        char* id = nullptr;
        t.get(i, 0, id);
        ids += (i ? "," : "") + std::string(id ? id : "?");
    }
    return ids;
}

const char kTable[] =
    "t\nid\tra\tdec\tmag\n--\t--\t---\t---\n"
    "a\t10\t20\t14.05\n"
    "b\t10\t20\t15\n"
    "c\t10.001\t20\t14.02\n"
    "  [EOD]d\t10\t20\t14.03\n"  // a first cell that reads as the end mark once trimmed
    "e\t10\t20.001\t14.01\n";

AstroQuery magQuery(double lo, double hi) {
    AstroQuery q;
    q.mag(lo, hi);
    return q;
}

TEST(SharedRows, EditedResultLeavesTheSourceAlone) {
    QueryResult source(kTable);
    const std::string before = rowsOf(source);
    QueryResult result;
    int more;
    ASSERT_EQ(result.query(magQuery(14.0, 14.1), source, nullptr, more), 0);
    EXPECT_EQ(idsOf(result), "a,c,[EOD]d,e") << "every row found, the mark-like one too";

    const char* by[] = {"mag"};
    result.sort(1, by, 1);
    EXPECT_EQ(idsOf(result), "e,c,[EOD]d,a");
    result.numRows(2);
    const std::string file = "/tmp/cat_shared_rows_" + std::to_string(getpid()) + ".tab";
    EXPECT_EQ(result.save(file.c_str()), 0) << last_error();
    EXPECT_EQ(result.remove(file.c_str(), 0), 0) << last_error();
    std::remove(file.c_str());
    std::remove((file + ".BAK").c_str());
    ASSERT_EQ(result.query(magQuery(14.0, 14.03), result, nullptr, more), 0);
    EXPECT_EQ(idsOf(result), "e,c");
    EXPECT_EQ(rowsOf(source), before);
    EXPECT_EQ(idsOf(source), "a,b,c,[EOD]d,e");

    result.init("t\nid\n--\nz\n");
    EXPECT_EQ(rowsOf(source), before);
}

TEST(SharedRows, ReadSourceLeavesOldResultsAlone) {
    QueryResult source(kTable);
    QueryResult cone, mags;
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0)));
    q.radius(0.03);
    int more;
    ASSERT_EQ(cone.query(q, source, nullptr, more), 0);
    ASSERT_EQ(mags.query(magQuery(14.0, 14.04), source, nullptr, more), 0);
    const std::string coneRows = rowsOf(cone), magRows = rowsOf(mags);
    ASSERT_EQ(idsOf(cone), "a,b,[EOD]d");

    source.init("t\nid\tra\tdec\tmag\n--\t--\t---\t---\nx\t10\t20\t14.0\n");
    source.clear();
    EXPECT_EQ(rowsOf(cone), coneRows);
    EXPECT_EQ(rowsOf(mags), magRows);
    WorldOrImageCoords pos;
    EXPECT_EQ(cone.getPos(1, pos), 0);
    EXPECT_DOUBLE_EQ(pos.wc().ra_deg(), 10.0) << "the kept positions of the rows found";
}

// Magnitudes next to the bounds, where float rounding could mislead the
// rough screen, and cells that are no number; more than 8 rows of each, so
// that whole groups are screened.
TEST(SharedRows, RoughMagnitudesGiveTheCellsResult) {
    const char* mags[] = {"14",  "14.1",         "13.999999999999998", "14.100000000000001",
                          "14.099999999999999", "14.000000000000002", "13.9999999",
                          "14.1000001", "nan", "x", "", "1e400", "-1e400", "14.05"};
    std::string text = "t\nid\tmag\n--\t---\n";
    int n = 0;
    for (int copy = 0; copy < 3; copy++)
        for (const char* m : mags) text += "R" + std::to_string(n++) + "\t" + m + "\n";
    QueryResult kept(text.c_str());
    TabTable plain(text.c_str());
    const double ranges[][2] = {{14.0, 14.1}, {14.000000000000002, 14.099999999999999},
                                {-1e300, 14.0}, {14.1, 1e300}, {-HUGE_VAL, HUGE_VAL}};
    const char* byId[] = {"id"};
    for (int pass = 0; pass < 3; pass++) {  // values read, kept, kept of a sorted table
        if (pass == 2) {
            kept.sort(1, byId, -1);
            plain.sort(1, byId, -1);
        }
        for (auto r : ranges) {
            QueryResult a, b;
            int more;
            ASSERT_EQ(a.query(magQuery(r[0], r[1]), kept, nullptr, more), 0);
            ASSERT_EQ(b.query(magQuery(r[0], r[1]), plain, nullptr, more), 0);
            EXPECT_EQ(idsOf(a), idsOf(b)) << r[0] << " to " << r[1] << ", pass " << pass;
        }
    }
}

// A sorted query cut to k rows gives the first k rows of the whole sorted
// result, rows equal in the sort columns in table order, whether the
// numbers are handed on from the searched table or read from the cells.
TEST(SharedRows, SortedAndCutIsTheStartOfTheWholeSort) {
    const char* values[] = {"3", "1", "2", "1", "nan", "text", "1.0", "-0", "0", "2",
                            "textlonger1", "textlonger0", "", "1e400", "3", "x"};
    std::string text = "t\nid\tmag\tb\n--\t---\t-\n";
    const int n = sizeof values / sizeof *values;
    for (int i = 0; i < n; i++)
        text += "R" + std::to_string(i) + "\t" + values[i] + "\t" + std::to_string(i % 3) + "\n";
    QueryResult kept(text.c_str());
    TabTable plain(text.c_str());
    QueryResult first;
    int more;
    ASSERT_EQ(first.query(magQuery(0, 1), kept, nullptr, more), 0);  // keeps the magnitudes
    struct Case {
        const char* name;
        std::vector<const char*> cols;
        int order;
        const char* whole;
    } cases[] = {
        {"one column, ties in table order", {"mag"}, 1,
         "R7,R8,R1,R3,R6,R2,R9,R0,R14,R13,R4,R12,R5,R11,R10,R15"},
        {"decreasing, ties in table order", {"mag"}, -1,
         "R15,R10,R11,R5,R12,R4,R13,R0,R14,R2,R9,R1,R3,R6,R7,R8"},
        {"two columns", {"mag", "b"}, 1,
         "R7,R8,R3,R6,R1,R9,R2,R0,R14,R13,R4,R12,R5,R11,R10,R15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sorted = [&](const TabTable& source, int maxRows) {
            AstroQuery q;
            const char* b[] = {"b"};
            const char* lo[] = {"0"};
            const char* hi[] = {"2"};
            q.condition(1, copyArray(1, b), copyArray(1, lo), copyArray(1, hi), 1);
            const int cols = static_cast<int>(c.cols.size());
            q.sort(cols, copyArray(cols, c.cols.data()), 1);
            q.sortOrder(c.order);
            q.maxRows(maxRows);
            QueryResult r;
            int more;
            EXPECT_EQ(r.query(q, source, nullptr, more), 0);
            return idsOf(r);
        };
        EXPECT_EQ(sorted(plain, 0), c.whole);
        EXPECT_EQ(sorted(kept, 0), c.whole);
        const std::string whole = c.whole;
        for (int k = 1; k < n; k++) {
            size_t end = 0;
            for (int i = 0; i < k; i++) end = whole.find(',', end + 1);
            EXPECT_EQ(sorted(kept, k), whole.substr(0, end)) << k << " rows";
            EXPECT_EQ(sorted(plain, k), whole.substr(0, end)) << k << " rows";
        }
    }
}

}  // namespace
