// TcsQueryResult: converting rows into TCS objects, the two views, the TCS
// table file and sorting by TCS columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "FileText.h"
#include "catalogs/AstroQuery.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"
#include "tcs/TcsQueryResult.h"

namespace {

using testing::HasSubstr;

// A reply of a catalog with id, ra, dec (sexagesimal) and mag.
const char kReply[] =
    "id\tra\tdec\tmag\n"
    "--\t--\t---\t---\n"
    "s1\t02:30:00\t+41:30:00\t12.5\n"
    "s2\t01:00:00\t-10:30:00\t\n";

// EXPECT is used here because the fatal ASSERT macros can only appear in functions returning void.
// A failed save is reported with the last error, and the text written so far is still returned.
std::string saved(TcsQueryResult& r) {
    std::ostringstream os;
    EXPECT_EQ(r.save(os), 0) << last_error();
    return os.str();
}

// Fetches a converted row by its current position, so after a sort the same index can give another
// object. On failure the default-constructed object is returned and the test carries on.
TcsCatalogObject objectOf(const TcsQueryResult& r, int row) {
    TcsCatalogObject obj;
    EXPECT_EQ(r.getObj(row, obj), 0) << last_error();
    return obj;
}

TEST(TcsQueryResult, ConvertsAReplyAndSavesTheTcsTableFile) {
    TcsQueryResult r;
    ASSERT_EQ(r.init(kReply), 0) << last_error();
    TcsCatalogObject s1 = objectOf(r, 0);
    EXPECT_STREQ(s1.id(), "s1");
    // 02:30:00 is 2.5 hours, and 2.5 * 15 gives 37.5 degrees. The expected values are exact in
    // binary, so plain equality works.
    EXPECT_EQ(s1.ra(), 37.5);
    EXPECT_EQ(s1.dec(), 41.5);
    EXPECT_EQ(s1.mag(), 12.5);
    // The reply has no epoch column, which gives 2000; a column that is present but empty gives
    // TCS_NULL instead.
    EXPECT_EQ(s1.epoch(), 2000.0);
    for (double v : {s1.pma(), s1.pmd(), s1.radvel(), s1.parallax(), s1.distance(), s1.pa()})
        EXPECT_EQ(v, TCS_NULL);
    EXPECT_EQ(objectOf(r, 1).mag(), TCS_NULL) << "empty cell";
    // The whole text is compared, so a change in column order, number format or null output also
    // needs a new saved.tcs.
    EXPECT_EQ(saved(r), readFile(std::string(CAT_TEST_DATA) + "/tcs/saved.tcs"));
}

TEST(TcsQueryResult, TheTwoViews) {
    TcsQueryResult r;
    ASSERT_EQ(r.init(kReply), 0);
    // The TCS view has a fixed layout wider than the four input columns: mag is column 11 here but
    // column 3 in the input. Its name lookup is case-sensitive.
    EXPECT_EQ(r.numCols(), 16);
    EXPECT_EQ(r.colIndex("mag"), 11);
    EXPECT_EQ(r.colIndex("MAG"), -1);
    EXPECT_STREQ(r.colName(14), "distance");
    EXPECT_EQ(r.id_col(), 0);
    EXPECT_EQ(r.ra_col(), 1);
    EXPECT_EQ(r.dec_col(), 2);
    EXPECT_EQ(r.x_col(), -1);
    EXPECT_EQ(r.y_col(), -1);
    EXPECT_EQ(r.numRows(), 2);
    EXPECT_EQ(r.inputColIndex("MAG"), 3) << "the table's own columns, ignoring case";
    char* cell;
    ASSERT_EQ(r.get(0, "mag", cell), 0);
    EXPECT_STREQ(cell, "12.5");
    std::ostringstream row;
    ASSERT_EQ(r.printRow(row, 1), 0);
    // 01:00:00 prints as 15 degrees and -10:30:00 as -10.5, so rows show converted values rather
    // than the input text.
    EXPECT_THAT(row.str(), testing::StartsWith("s2\t15\t-10.5\tJ2000\t"));
}

TEST(TcsQueryResult, OptionalColumnsAndTheirNames) {
    TcsQueryResult r;
    ASSERT_EQ(r.init("id\tra\tdec\td'\tepoch\tcooSystem\tband\tmore\n"
                     "-\t-\t-\t-\t-\t-\t-\t-\n"
                     "a\t10\t20\t4.5\t\tB1950\tJ\thttp://h/a\n"),
              0)
        << last_error();
    TcsCatalogObject a = objectOf(r, 0);
    EXPECT_EQ(a.distance(), 4.5) << "d' is the distance";
    EXPECT_EQ(a.pa(), TCS_NULL) << "no centre: pa stays null";
    EXPECT_EQ(a.epoch(), TCS_NULL) << "an empty epoch is null, not 2000";
    EXPECT_STREQ(a.cooSystem(), "B1950");
    EXPECT_STREQ(a.band(), "J");
    EXPECT_STREQ(a.more(), "http://h/a");
    // An absent text column gives a null pointer, so callers must check before using it as a
    // string.
    EXPECT_EQ(a.preview(), nullptr);
}

TEST(TcsQueryResult, RowsThatCannotBeConvertedFailTheFill) {
    struct Case {
        const char* row;
        const char* message;
    };
    // Each row spoils one cell and expects the message for it. Columns in the messages count from
    // 1, so mag is col 4.
    const Case cases[] = {
        {"a\t10\t95\t1\t2000\tM", "invalid Dec: 95"},
        {"a\t10\t20\t1\t3001\tM", "epoch: column value out of range"},
        {"a\t10\t20\t1\t2000\tm", "cooType: invalid column value"},
        {"a\t10\t20\tbright\t2000\tM",
         "error in tab table input: row 1, col 4, expected double, but found 'bright'"},
        {"a\tnowhere\t20\t1\t2000\tM", "invalid RA"},
    };
    for (const Case& c : cases) {
        TcsQueryResult r;
        // A single dash ends the headings, whatever the number of columns.
        std::string text = std::string("id\tra\tdec\tmag\tepoch\tcooType\n-\n") + c.row + "\n";
        // Without this, a message left by the previous case could satisfy the check below.
        clear_error();
        EXPECT_EQ(r.init(text.c_str()), 1) << c.row;
        EXPECT_THAT(last_error(), HasSubstr(c.message)) << c.row;
        // A failed fill keeps the table rows but leaves no objects, so numRows() above zero does
        // not mean that getObj() will succeed.
        EXPECT_EQ(r.numRows(), 1) << "the rows stay";
        TcsCatalogObject obj;
        EXPECT_EQ(r.getObj(0, obj), 1);
        EXPECT_STREQ(last_error(), "empty TCS result");
    }
}

TEST(TcsQueryResult, NeedsWorldCoordinates) {
    CatalogInfoEntry pix;
    pix.ra_col(-1);
    pix.dec_col(-1);
    pix.x_col(1);
    pix.y_col(2);
    TcsQueryResult r;
    // The entry is declared before the result and so outlives it. It has to be set before init(),
    // which does the conversion.
    r.entry(&pix);
    EXPECT_EQ(r.init("id\tx\ty\n-\n"), 0) << "no rows, nothing to convert";
    EXPECT_EQ(r.init("id\tx\ty\n-\na\t1\t2\n"), 1);
    EXPECT_STREQ(last_error(), "catalog does not support World Coordinates");
}

TEST(TcsQueryResult, IdAndPositionFollowTheEntryColumns) {
    CatalogInfoEntry e;
    // Column numbers count from 0 in input order: ra 0, dec 1, name 2.
    e.id_col(2);
    e.ra_col(0);
    e.dec_col(1);
    TcsQueryResult r;
    r.entry(&e);
    ASSERT_EQ(r.init("ra\tdec\tname\n-\n30\t-5\tstar-7\n"), 0) << last_error();
    TcsCatalogObject obj = objectOf(r, 0);
    EXPECT_STREQ(obj.id(), "star-7");
    EXPECT_EQ(obj.ra(), 30);
    EXPECT_EQ(obj.dec(), -5);
}

// Queries a table of rows around ra 10, dec 20 with a centre there.
TcsQueryResult& queried(TcsQueryResult& r, const char* table) {
    // The table and the query are local, so callers read the result after both are gone.
    TabTable t(table);
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0, 2000.0)));
    q.radius(0, 600);
    int more = 0;
    EXPECT_EQ(r.query(q, t, nullptr, more), 0) << last_error();
    return r;
}

TEST(TcsQueryResult, DistanceAndAngleFromTheCentre) {
    TcsQueryResult r;
    // One degree of declination is 60 arcminutes, due north at angle 0. The second row fills both
    // cells, and both are kept.
    queried(r, "id\tra\tdec\tdistance\tpa\n-\nnorth\t10\t21\t\t\nkept\t10\t21\t7\t8\n");
    TcsCatalogObject north = objectOf(r, 0);
    EXPECT_NEAR(north.distance(), 60.0, 1e-9);
    EXPECT_NEAR(north.pa(), 0.0, 1e-9);
    TcsCatalogObject kept = objectOf(r, 1);
    EXPECT_EQ(kept.distance(), 7);
    EXPECT_EQ(kept.pa(), 8);

    TcsQueryResult onlyDistance;
    // With no pa column the given 7 is replaced: 60 * cos(20) is about 56.38. The great circle
    // leaves at slightly under 90 degrees, hence the wider tolerance.
    queried(onlyDistance, "id\tra\tdec\tdistance\n-\neast\t11\t20\t7\n");
    TcsCatalogObject east = objectOf(onlyDistance, 0);
    EXPECT_NEAR(east.distance(), 56.38, 0.01) << "recomputed from the centre";
    EXPECT_NEAR(east.pa(), 90.0, 0.2);
}

TEST(TcsQueryResult, SortsByTheObjects) {
    TcsQueryResult r;
    ASSERT_EQ(r.init("id\tra\tdec\tmag\n-\n"
                     "c\t1\t1\t100\n"
                     "a\t2\t2\t9\n"
                     "b\t3\t3\t10\n"),
              0);
    // Captures the result by reference, so each call reads the order left by the latest sort.
    auto ids = [&]() {
        std::string s;
        for (int i = 0; i < r.numRows(); i++) s += objectOf(r, i).id();
        return s;
    };
    const char* mag[] = {"mag"};
    EXPECT_EQ(r.sort(1, mag, 1), 0);
    // As text the order would be 10, 100, 9, giving "bca"; as numbers it is 9, 10, 100.
    EXPECT_EQ(ids(), "abc") << "numerically";
    EXPECT_EQ(r.sort(1, mag, -1), 0);
    EXPECT_EQ(ids(), "cba");
    const char* upper[] = {"MAG"};
    // The rows are in descending order at this point, so "abc" shows that the unknown name still
    // caused a sort.
    EXPECT_EQ(r.sort(1, upper, 1), 0);
    EXPECT_EQ(ids(), "abc") << "not a TCS column: by id";
    std::ostringstream row;
    ASSERT_EQ(r.printRow(row, 2), 0);
    EXPECT_THAT(row.str(), testing::StartsWith("c\t1\t1\tJ2000\t")) << "rows print in sorted order";
}

TEST(TcsQueryResult, ClearDropsTheObjects) {
    TcsQueryResult r;
    ASSERT_EQ(r.init(kReply), 0);
    // Unlike a failed fill, clear() removes the rows as well as the objects.
    EXPECT_EQ(r.clear(), 0);
    EXPECT_EQ(r.numRows(), 0);
    EXPECT_EQ(r.getObj(0), nullptr);
}

}  // namespace
