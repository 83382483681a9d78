// Query results: binding, positions, writing, and queries over tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "catalogs/SinCos.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"

namespace {

// A file that can't be opened gives an empty string and no error, so a missing fixture first shows
// up as a wrong status or row count in the test that uses it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixture(const char* name) {
    return readFile(std::string(CAT_TEST_DATA) + "/catalogs/" + name);
}

// A temporary file name, removed at the end of the scope.
struct TempFile {
    // The path is only made up here; the code under test creates the file. The process id keeps
    // parallel runs apart, but two objects with the same stem in one process would share a file.
    // Removing a file that was never written does no harm.
    std::string path;
    explicit TempFile(const char* stem) {
        path = "/tmp/queryresult_" + std::string(stem) + "_" + std::to_string(getpid());
    }
    ~TempFile() { unlink(path.c_str()); }
};

// The texts of column col of every row, in order.
std::vector<std::string> column(const TabTable& t, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < t.numRows(); r++) {
        // Reset for each row, so a get that fails without touching it adds an empty text and the
        // output keeps one entry per row.
        char* cell = nullptr;
        EXPECT_EQ(t.get(r, col, cell), 0);
        out.push_back(cell ? cell : "");
    }
    return out;
}

std::vector<std::string> ids(const TabTable& t) { return column(t, 0); }

WorldOrImageCoords world(double ra, double dec, double equinox = 2000.0) {
    return WorldCoords(ra, dec, equinox);
}

// Gives e image coordinates in columns 1 (x) and 2 (y), no world ones.
void useImageColumns(CatalogInfoEntry& e) {
    // A fresh entry has its world columns at 1 and 2, so they must be switched off with -1 before
    // the image columns can decide the kind of position.
    e.ra_col(-1);
    e.dec_col(-1);
    e.x_col(1);
    e.y_col(2);
}

// A query around (ra, dec) with radius r (arcminutes).
AstroQuery cone(double ra, double dec, double r) {
    AstroQuery q;
    q.pos(world(ra, dec));
    q.radius(r);
    return q;
}

// A copyArray block of the given texts.
char** block(std::initializer_list<const char*> texts) {
    // The vector is just a list of pointers for copyArray and may go afterwards. Tests pass the
    // block on to sort or condition with a last argument of 1, while arrays of their own go to
    // sort without that argument.
    std::vector<const char*> v(texts);
    return copyArray(static_cast<int>(v.size()), v.data());
}

int runQuery(QueryResult& result, const AstroQuery& q, const TabTable& table, int* moreOut = nullptr) {
    // Starts at a value that is neither of the two answers, 0 and 1, so a query that never sets it
    // can be told apart. The null file name means that nothing is written to disk.
    int more = -1;
    int status = result.query(q, table, nullptr, more);
    if (moreOut) *moreOut = more;
    return status;
}

// ---------------------------------------------------------------------------
// Construction, default entry, accessors.

TEST(QueryResult, DefaultEntryIsSharedAndEmpty) {
    QueryResult a, b;
    // Addresses are compared, not contents: results without an entry of their own share a single
    // object, so a change made to it through one of them would show in the others.
    EXPECT_EQ(a.entry(), b.entry());
    EXPECT_EQ(a.entry(), QueryResult::defaultEntry());
    EXPECT_EQ(a.id_col(), 0);
    EXPECT_EQ(a.ra_col(), 1);
    EXPECT_EQ(a.dec_col(), 2);
    EXPECT_EQ(a.isWcs(), 1);
    EXPECT_EQ(a.isPix(), 0);
    EXPECT_EQ(a.x_col(), -1);
    EXPECT_EQ(a.symbol(), nullptr);
    EXPECT_EQ(a.copyright(), nullptr);
    EXPECT_EQ(a.help(), nullptr);
    EXPECT_EQ(a.shortName(), nullptr);
    EXPECT_EQ(a.longName(), nullptr);
    EXPECT_EQ(a.equinox(), 2000.0);
    EXPECT_TRUE(a.centerPos().isNull());
    EXPECT_EQ(a.numRows(), 0);
    EXPECT_EQ(a.numCols(), 0);
    a.entry(nullptr);  // null binds the default entry again
    EXPECT_EQ(a.entry(), QueryResult::defaultEntry());
}

TEST(QueryResult, ConstructorsParse) {
    // A whole table carries its title, headings and dashes line. The second form gets the headings
    // as an array, and its text must then start with the first data row.
    QueryResult whole("title\nid\tra\tdec\n--\t--\t---\nA\t1\t2\nB\t3\t4\n");
    EXPECT_EQ(whole.status(), 0);
    EXPECT_EQ(whole.numRows(), 2);
    EXPECT_EQ(whole.numCols(), 3);
    const char* names[] = {"id", "ra", "dec"};
    QueryResult rows(3, names, "A\t1\t2\nB\t3\t4\nC\t5\t6\n");
    EXPECT_EQ(rows.status(), 0);
    EXPECT_EQ(rows.numRows(), 3);
    EXPECT_STREQ(rows.colName(2), "dec");
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(QueryResult, AccessorsReadTheBoundEntry) {
    CatalogInfoEntry e;
    e.symbol("circle red 4");
    e.copyright("(c) us");
    e.help("http://help");
    e.shortName("s");
    e.longName("long name");
    e.id_col(3);
    e.ra_col(4);
    e.dec_col(5);
    e.equinox(1950.0);
    QueryResult r;
    // The entry is bound by address, so it has to stay alive as long as the result reads from it.
    r.entry(&e);
    EXPECT_STREQ(r.symbol(), "circle red 4");
    EXPECT_STREQ(r.copyright(), "(c) us");
    EXPECT_STREQ(r.help(), "http://help");
    EXPECT_STREQ(r.shortName(), "s");
    EXPECT_STREQ(r.longName(), "long name");
    EXPECT_EQ(r.id_col(), 3);
    EXPECT_EQ(r.ra_col(), 4);
    EXPECT_EQ(r.dec_col(), 5);
    EXPECT_EQ(r.equinox(), 1950.0);
    EXPECT_EQ(r.isWcs(), 1);
    CatalogInfoEntry pix;
    pix.x_col(1);
    pix.y_col(2);
    pix.ra_col(-1);
    pix.dec_col(-1);
    // Binding a second entry replaces the first completely: with ra and dec at -1 and x and y set,
    // the same result turns from world to image coordinates.
    r.entry(&pix);
    EXPECT_EQ(r.isPix(), 1);
    EXPECT_EQ(r.isWcs(), 0);
    EXPECT_EQ(r.x_col(), 1);
}

TEST(QueryResult, EntryWithTextAppliesThePreambleInHeaderMode) {
    CatalogInfoEntry e;
    e.servType("local");
    e.longName("mine");
    e.shortName("m");
    e.url("/tmp/x");
    e.symbol("square blue 2");
    std::string text = fixture("saved_header.tab");
    QueryResult r(text.c_str());
    ASSERT_EQ(r.status(), 0);
    // The lines above the dashes are merged into the bound entry by three rules: column numbers
    // are overwritten, a value such as help is filled in where the entry has none, and the names
    // and the url stay. The text is given again here because the constructor saw no entry to
    // update.
    r.entry(&e, text.c_str());
    EXPECT_EQ(r.entry(), &e);
    EXPECT_EQ(e.id_col(), 2);                        // column numbers change
    EXPECT_STREQ(e.help(), "http://localhost/help.html");
    EXPECT_STREQ(e.longName(), "mine");              // names never change
    EXPECT_STREQ(e.url(), "/tmp/x");
    EXPECT_STREQ(e.symbol(), "square blue 2");       // kept: the entry had one
    EXPECT_EQ(r.numRows(), 1);                       // rows unchanged

    // Lines after the dashes line are not read.
    CatalogInfoEntry f;
    QueryResult s;
    s.entry(&f, "t\nid\n--\nhelp: later\n");
    EXPECT_EQ(f.help(), nullptr);
    // A null entry binds the default one and changes nothing.
    s.entry(nullptr, "help: nobody\n--\n");
    // The default entry is shared by the whole process, so a keyword line that slipped into it
    // would leak into later tests.
    EXPECT_EQ(QueryResult::defaultEntry()->help(), nullptr);
}

// ---------------------------------------------------------------------------
// Positions.

TEST(QueryResult, GetPosWorld) {
    // Row A is in plain degrees, B sexagesimal, C has an unreadable right ascension, and D ends
    // before its declination, which is then read as an empty text.
    QueryResult r("t\nid\tra\tdec\n--\t--\t---\nA\t10.5\t-20.25\nB\t01:02:03.5\t-04:05:06\n"
                  "C\tabc\t1\nD\t10\n");
    WorldOrImageCoords pos;
    ASSERT_EQ(r.getPos(0, pos), 0);
    EXPECT_TRUE(pos.isWcs());
    EXPECT_DOUBLE_EQ(pos.ra_deg(), 10.5);  // plain decimal right ascension: degrees
    EXPECT_DOUBLE_EQ(pos.dec_deg(), -20.25);
    ASSERT_EQ(r.getPos(1, pos), 0);
    // With colons the right ascension is in hours: 01:02:03.5 is 15 * (1 + 2/60 + 3.5/3600), about
    // 15.5146 degrees. Both sides go through the same conversion, so exact equality can be asked
    // for.
    WorldCoords expected("01:02:03.5", "-04:05:06", 2000.0, 1);
    EXPECT_EQ(pos.ra_deg(), expected.ra_deg());
    EXPECT_EQ(pos.dec_deg(), expected.dec_deg());
    clear_error();
    EXPECT_EQ(r.getPos(2, pos), 1);
    EXPECT_STREQ(last_error(), "invalid RA: abc");
    EXPECT_EQ(pos.status(), 1);  // the built position is copied
    EXPECT_EQ(r.getPos(3, pos), 1);
    EXPECT_STREQ(last_error(), "invalid Dec: ");
    // Four rows have the indexes 0 to 3, so 4 is the first one out of range and the message gives
    // 3 as the maximum.
    EXPECT_EQ(r.getPos(4, pos), 1);
    EXPECT_STREQ(last_error(), "row index 4 out of range (max 3)");
    WorldCoords wc;
    ASSERT_EQ(r.getPos(0, wc), 0);
    EXPECT_DOUBLE_EQ(wc.ra_deg(), 10.5);
}

TEST(QueryResult, GetPosUsesTheEntryEquinoxAndColumns) {
    CatalogInfoEntry e;
    e.ra_col(2);
    e.dec_col(1);
    e.equinox(1950.0);
    // The columns are in the reverse of the usual order, so a reader that ignored the entry would
    // take +20:00:00 for the right ascension. 00:40:00 is exactly 10 degrees at 1950, which no
    // longer holds once the position is at J2000.
    QueryResult r("t\nid\tdec\tra\n--\t---\t--\nA\t+20:00:00\t00:40:00\n");
    r.entry(&e);
    WorldOrImageCoords pos;
    ASSERT_EQ(r.getPos(0, pos), 0);
    WorldCoords expected("00:40:00", "+20:00:00", 1950.0, 1);
    EXPECT_EQ(pos.wc().ra().val(), expected.ra().val());
    EXPECT_EQ(pos.wc().dec().val(), expected.dec().val());
    EXPECT_NE(pos.ra_deg(), 10.0);  // converted to J2000
}

TEST(QueryResult, GetPosImageAndNone) {
    CatalogInfoEntry pix;
    useImageColumns(pix);
    QueryResult r("t\nid\tx\ty\n--\t-\t-\nA\t12.5\t7\nB\tq\t7\n");
    r.entry(&pix);
    WorldOrImageCoords pos;
    ASSERT_EQ(r.getPos(0, pos), 0);
    EXPECT_FALSE(pos.isWcs());
    EXPECT_EQ(pos.x(), 12.5);
    EXPECT_EQ(pos.y(), 7.0);
    EXPECT_EQ(r.getPos(1, pos), 1);
    // The message counts from 1 while the calls count from 0: row index 1 and column index 1 are
    // reported as row 2, col 2.
    EXPECT_STREQ(last_error(),
                 "error in tab table input: row 2, col 2, expected double, but found 'q'");
    WorldCoords wc;
    // Row 0 has a good image position, so it is the kind of the catalog and not the cell that
    // makes the world-only overload fail.
    EXPECT_EQ(r.getPos(0, wc), 1);
    EXPECT_STREQ(last_error(), "catalog does not support world coordinates");

    CatalogInfoEntry none;
    none.ra_col(-1);
    none.dec_col(-1);
    r.entry(&none);
    EXPECT_EQ(r.getPos(0, pos), 1);
    EXPECT_STREQ(last_error(), "This catalog does not have coordinates");
}

// A position column the table lacks is named by its keyword and catalog;
// a bad row is still reported as such.
TEST(QueryResult, GetPosNamesAMissingPositionColumn) {
    QueryResult two("t\nid\tname\n--\t----\n1\tone\n");
    CatalogInfoEntry named;
    named.longName("Two Columns");
    CatalogInfoEntry pix;
    pix.shortName("pix");
    useImageColumns(pix);
    // Column 1 exists and column 5 does not, so the message must name y_col and not the first
    // coordinate.
    pix.y_col(5);
    const struct {
        CatalogInfoEntry* entry;
        int row;
        const char* message;
    } cases[] = {
        {nullptr, 0, "dec_col 2 is not a column of the table (columns 0 to 1)"},
        {&named, 0, "dec_col 2 is not a column of Two Columns (columns 0 to 1)"},
        {&pix, 0, "y_col 5 is not a column of pix (columns 0 to 1)"},
        {&named, 1, "row index 1 out of range (max 0)"},
    };
    // The cases walk through the choice of name: the long name, the short name when there is no
    // long one, and "the table" for an entry with neither. The last one has a bad row and a
    // missing column together, and the row is reported.
    for (const auto& c : cases) {
        two.entry(c.entry);
        WorldOrImageCoords pos;
        clear_error();
        EXPECT_EQ(two.getPos(c.row, pos), 1);
        EXPECT_STREQ(last_error(), c.message);
    }
    two.entry(&named);
    double ra, dec;
    // Two plain doubles as output must not change the error: the same missing column gives the
    // same text as getPos does.
    EXPECT_EQ(two.worldPosition(0, ra, dec), 1);
    EXPECT_STREQ(last_error(), cases[1].message);
}

// ---------------------------------------------------------------------------
// The cell reader of radius searches against WorldCoords.

struct CellCase {
    const char* ra;
    const char* dec;
};

// Same status, and bit for bit the same J2000 values, as WorldCoords.
void expectSameAsWorldCoords(const char* ra, const char* dec, double equinox) {
    double h = -1, d = -1;
    // The reader works on the two texts without building a WorldCoords. Its status and values must
    // still match, or a radius search could keep a row that getPos refuses, or place it elsewhere.
    int fast = QueryResult::readWorldCells(ra, dec, equinox, h, d);
    WorldCoords wc(ra, dec, equinox, 1);
    SCOPED_TRACE(std::string("ra '") + (ra ? ra : "(null)") + "' dec '" + (dec ? dec : "(null)") +
                 "' equinox " + std::to_string(equinox));
    // An ASSERT in a helper leaves the helper alone and not the calling test, so the remaining
    // cases still run. The trace set up above names the pair that failed.
    ASSERT_EQ(fast != 0, wc.status() != 0);
    if (fast == 0) {
        EXPECT_EQ(h, wc.ra().val());
        EXPECT_EQ(d, wc.dec().val());
        // 0.0 and -0.0 compare equal, so a lost sign of zero needs a check of its own.
        EXPECT_EQ(std::signbit(h), std::signbit(wc.ra().val()));
    }
}

TEST(QueryResultCells, SameAsWorldCoordsOverCases) {
    // The groups merely sort the cases for the reader. Nothing asserts that a text is good or bad,
    // just that both parsers agree on it, so a new case can be added without knowing the answer.
    // "12:30" for instance is 12.5 hours or 187.5 degrees for both.
    const CellCase cases[] = {
        // good, decimal degrees and sexagesimal hours
        {"10.0", "20.0"}, {"0", "0"}, {"359.999999", "-89.999999"}, {"180", "90"},
        {"0.000001", "-90"}, {"123.456789012345", "-12.3456789012345"}, {"5.", ".5"},
        {".25", "-.25"}, {"+10.5", "+20.5"}, {"-0", "-0"}, {"-0.0", "+0.0"},
        {"00:40:00", "+20:00:00"}, {"00:40:00.000", "+20:00:00.00"}, {"23:59:59.999", "-89:59:59.99"},
        {"12 30 45.5", "-12 30 45.5"}, {"12:30", "-12:30"}, {"12:30.5", "-12:30.5"},
        {" 12 : 30 : 45 ", "  -00:30:00"}, {"1:2:3", "1:2:3"}, {"01:02:03.456789", "+01:02:03.456789"},
        {"1e2", "1e1"}, {"1.5E2", "-2.5e-1"}, {"3.14159265358979323846", "0.123456789012345678"},
        {"0000000000000000012.5", "00000000000000000001"}, {"12:00:00.1234567890123456", "0"},
        // bad or out of range
        {"360", "0"}, {"360.0", "0"}, {"-0.5", "0"}, {"-00:00:01", "0"}, {"24:00:00", "0"},
        {"10", "90.000001"}, {"10", "-90.5"}, {"10", "91"}, {"00:60:00", "0"}, {"00:00:60", "0"},
        {"0", "00:60:00"}, {"12:30:45:10", "0"}, {"12.5:30", "0"}, {"12:30.5:10", "0"},
        {"abc", "0"}, {"0", "abc"}, {"10.0x", "0"}, {"10.0.0", "0"}, {"1e", "0"}, {"1e+", "0"},
        {"12:1e2", "0"}, {"12:", "0"}, {":12", "0"}, {"12::30", "0"}, {"+", "0"}, {"-", "0"},
        {"+-1", "0"}, {".", "0"}, {"1 2 3 4", "0"}, {"nan", "0"}, {"inf", "0"}, {"0x10", "0"},
        {"1e400", "0"}, {"0", "1e400"}, {"1,5", "0"},
        // empty, blanks, null
        {"", "0"}, {"0", ""}, {"   ", "0"}, {"\t", "0"}, {nullptr, "0"}, {"0", nullptr},
        {"10\n", "0"}, {"10\r", "0"},
    };
    // At 2000 the values need no conversion, while at other equinoxes they pass through one and
    // must still agree to the last bit. The pairs 999/1000 and 3000/3001 compare how both treat
    // far-off years.
    for (double equinox : {2000.0, 1950.0, 1975.0, 2010.0, 1900.0, 1000.0, 3000.0, 999.0, 3001.0})
        for (const CellCase& c : cases) expectSameAsWorldCoords(c.ra, c.dec, equinox);
}

TEST(QueryResultCells, SameAsWorldCoordsOverRandomTexts) {
    // The fixed seed makes a failure repeatable with the same texts.
    std::mt19937 rng(12345);
    const char alphabet[] = "0123456789012345678901234567890123456789:: ..+-eE\tx";
    std::uniform_int_distribution<int> len(0, 14);
    // The size of the array includes the closing zero byte, so the last usable index is two below
    // it: 51 characters, size 52, indexes 0 to 50. Digits fill 40 of these places, which makes
    // many texts come close to a valid number.
    std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 2);
    for (int i = 0; i < 40000; i++) {
        std::string ra, dec;
        // The length is drawn once, before the loop counts down, and may be 0, so empty cells are
        // covered as well.
        for (int k = len(rng); k > 0; k--) ra += alphabet[pick(rng)];
        for (int k = len(rng); k > 0; k--) dec += alphabet[pick(rng)];
        expectSameAsWorldCoords(ra.c_str(), dec.c_str(), i % 3 ? 2000.0 : 2010.0);
    }
    // Printed positions, as catalogs write them.
    std::uniform_real_distribution<double> ura(0, 360), udec(-90, 90);
    char ra[64], dec[64];
    for (int i = 0; i < 20000; i++) {
        double a = ura(rng), d = udec(rng);
        // The precision runs from 0 to 11 decimals. With none, 359.7 is printed as 360, so texts
        // at the edge of the range turn up here without being listed.
        snprintf(ra, sizeof ra, "%.*f", i % 12, a);
        snprintf(dec, sizeof dec, "%+.*f", i % 12, d);
        expectSameAsWorldCoords(ra, dec, 2000.0);
        // The same buffers are filled again, now with the sexagesimal form of the position, so
        // both ways of writing a cell are tried for one point.
        WorldCoords(a, d).print(ra, dec, 2000.0, 1);
        expectSameAsWorldCoords(ra, dec, i % 2 ? 2000.0 : 1950.0);
    }
}

// ---------------------------------------------------------------------------
// Writing.

TEST(QueryResult, SaveWithoutServTypeWritesNoConfigBlock) {
    QueryResult r("t\nid\tra\tdec\n--\t--\t---\nA\t1\t2\n");
    std::ostringstream out;
    ASSERT_EQ(r.save(out), 0);
    // The title is replaced by the class name: the table came in as "t" and goes out as
    // QueryResult. The default entry has no servType, so the headings follow at once.
    EXPECT_EQ(out.str(), "QueryResult\nid\tra\tdec\n--\t--\t---\nA\t1\t2\n");
}

TEST(QueryResult, SaveWritesTheConfigBlockAndReadsBack) {
    CatalogInfoEntry e;
    e.servType("catalog");
    e.longName("Saved Catalog");
    e.shortName("saved");
    e.url("http://localhost/q");
    e.help("http://localhost/h");
    e.copyright("(c) here");
    // Differs from the default of 0, so that reading the file back can show that the column number
    // really travelled through the text.
    e.id_col(1);
    QueryResult r("t\nname\tid\tra\tdec\n----\t--\t--\t---\nx\tA\t1\t2\n");
    r.entry(&e);
    TempFile file("save");
    ASSERT_EQ(r.save(file.path.c_str()), 0);
    std::string text = readFile(file.path);
    // A search that may start no later than position 0 is a test for "begins with" and doesn't
    // scan the rest of the text.
    EXPECT_EQ(text.rfind("QueryResult\n\n# Config entry for original catalog server:\n", 0), 0u)
        << text;
    std::ostringstream entryText;
    entryText << e;
    // The block must be the entry exactly as its stream operator prints it, followed at once by
    // the end line, a blank line and the headings, with nothing in between.
    EXPECT_NE(text.find(entryText.str() + "# End config entry\n\nname\tid\tra\tdec\n"),
              std::string::npos)
        << text;
    std::ostringstream top;
    r.printTableTop(top, "Title");
    EXPECT_EQ(top.str().rfind("Title\n\n# Config entry", 0), 0u);

    // Read back as a local catalog would: the keyword lines update the entry.
    CatalogInfoEntry reader;
    reader.servType("local");
    reader.longName("reader");
    reader.shortName("r");
    reader.url(file.path.c_str());
    // Loading the saved text takes two steps: the constructor reads the rows, and binding the
    // reader with the same text then picks up the keywords. The reader's own names must survive,
    // although the file carries others.
    QueryResult back(text.c_str());
    back.entry(&reader, text.c_str());
    EXPECT_EQ(back.numRows(), 1);
    EXPECT_EQ(reader.id_col(), 1);
    EXPECT_STREQ(reader.help(), "http://localhost/h");
    EXPECT_STREQ(reader.copyright(), "(c) here");
    EXPECT_STREQ(reader.longName(), "reader");
}

// ---------------------------------------------------------------------------
// Queries: limits, sorting, identifiers.

TEST(QueryResultQuery, RowLimitAndMore) {
    QueryResult table(fixture("stars.tab").c_str());
    ASSERT_EQ(table.numRows(), 30);
    // The flag tells whether matches were left out, not whether the limit was reached: 25 matches
    // with a limit of 25 give 0, with a limit of 24 they give 1.
    struct Case {
        double radius;
        int maxRows;
        int rows, more;
    } cases[] = {
        {5.0, 10, 10, 1},   // 25 matches
        {5.0, 25, 25, 0},   // exactly 25
        {5.0, 24, 24, 1},
        {5.0, 0, 25, 0},    // no limit
        {1.5, 10, 10, 0},   // exactly 10 matches within 1.5'?  (checked below)
    };
    for (const Case& c : cases) {
        AstroQuery q = cone(10, 20, c.radius);
        q.maxRows(c.maxRows);
        QueryResult r;
        int more;
        ASSERT_EQ(runQuery(r, q, table, &more), 0);
        if (c.radius == 1.5) {
            // The rows within 1.5': S01 (0.5') to S09, ..., whatever the count,
            // a limit equal to it gives more 0.
            AstroQuery all = cone(10, 20, 1.5);
            QueryResult every;
            ASSERT_EQ(runQuery(every, all, table), 0);
            AstroQuery exact = cone(10, 20, 1.5);
            // The unlimited count becomes the limit, so this checks the edge without depending on
            // how many stars the fixture has within 1.5'.
            exact.maxRows(every.numRows());
            ASSERT_EQ(runQuery(r, exact, table, &more), 0);
            EXPECT_EQ(r.numRows(), every.numRows());
            EXPECT_EQ(more, 0);
            // The rows and more listed for this case are not compared, since the count was taken
            // from the table itself.
            continue;
        }
        EXPECT_EQ(r.numRows(), c.rows) << c.maxRows;
        EXPECT_EQ(more, c.more) << c.maxRows;
        if (c.rows > 0) {
            EXPECT_EQ(ids(r)[0], "S01");  // table order
        }
    }
}

TEST(QueryResultQuery, SortBeforeCut) {
    QueryResult table(fixture("stars.tab").c_str());
    AstroQuery q = cone(10, 20, 5.0);
    q.maxRows(10);
    char** sortCols = block({"mag"});
    q.sort(1, sortCols, 1);
    // The order -1 puts the largest magnitudes first. Cutting before sorting would return the
    // first ten rows of the table, S01 to S10, in reverse instead of S25 to S16.
    q.sortOrder(-1);
    QueryResult r;
    int more;
    ASSERT_EQ(runQuery(r, q, table, &more), 0);
    EXPECT_EQ(more, 1);
    ASSERT_EQ(r.numRows(), 10);
    // The 10 faintest of all 25 (mag 10.00 + 0.25 i), decreasing.
    std::vector<std::string> expected;
    for (int i = 25; i > 15; i--) {
        char id[8];
        snprintf(id, sizeof id, "S%02d", i);
        expected.push_back(id);
    }
    EXPECT_EQ(ids(r), expected);
    EXPECT_TRUE(r.centerPos().isWcs());
    EXPECT_DOUBLE_EQ(r.centerPos().ra_deg(), 10.0);
}

TEST(QueryResultQuery, IdentifierIgnoresEverythingElse) {
    QueryResult table(fixture("stars.tab").c_str());
    // Each part of this query would reject S07 if it were applied: the circle lies elsewhere, the
    // magnitude range is 0 to 1, and no name reaches zzz.
    AstroQuery q = cone(50, -30, 1.0);  // would match F01 only
    q.id("S07");
    q.mag(0, 1);
    char** cols = block({"name"});
    char** lo = block({"zzz"});
    q.condition(1, cols, lo, nullptr, 1);
    QueryResult r;
    int more;
    ASSERT_EQ(runQuery(r, q, table, &more), 0);
    EXPECT_EQ(ids(r), std::vector<std::string>{"S07"});
    EXPECT_EQ(more, 0);
    // A search by identifier has no centre, even though the query still carries a position.
    EXPECT_TRUE(r.centerPos().isNull());
    EXPECT_EQ(r.numCols(), 5);

    // The entry's id column is searched.
    CatalogInfoEntry e;
    e.id_col(4);
    r.entry(&e);
    // Column 4 holds the names, so gamma finds the row of S03. The circle, the magnitudes and the
    // condition are still set in q and still ignored.
    q.id("gamma");
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), std::vector<std::string>{"S03"});
}

TEST(QueryResultQuery, OutfileSavedAndFailureKeepsRows) {
    QueryResult table(fixture("stars.tab").c_str());
    AstroQuery q = cone(10, 20, 5.0);
    q.maxRows(3);
    QueryResult r;
    TempFile file("out");
    int more = -1;
    ASSERT_EQ(r.query(q, table, file.path.c_str(), more), 0);
    QueryResult back(readFile(file.path).c_str());
    EXPECT_EQ(back.numRows(), 3);
    // Put back to -1 so that the value 1 checked below must come from the failing call and not
    // from the one before.
    more = -1;
    // Writing comes last: when the file can't be opened the call fails, but the three rows and the
    // flag of the finished search stay usable.
    EXPECT_EQ(r.query(q, table, "/nonexistent-dir/x.tab", more), 1);
    EXPECT_EQ(std::string(last_error()).rfind("can't open file: /nonexistent-dir/x.tab", 0), 0u);
    EXPECT_EQ(r.numRows(), 3);
    EXPECT_EQ(more, 1);
}

TEST(QueryResultQuery, QueryOverItself) {
    QueryResult r(fixture("stars.tab").c_str());
    AstroQuery q = cone(10, 20, 1.0);
    // Source and target are the same object here, so the rows have to be picked out before the old
    // contents are replaced. The expected ids come from a second copy of the fixture.
    ASSERT_EQ(runQuery(r, q, r), 0);
    QueryResult table(fixture("stars.tab").c_str());
    QueryResult expected;
    ASSERT_EQ(runQuery(expected, q, table), 0);
    EXPECT_EQ(ids(r), ids(expected));
}

// ---------------------------------------------------------------------------
// The row tests: magnitude, radius, conditions.

TEST(QueryResultSearch, MagnitudeRange) {
    const char* text =
        "t\nid\tra\tdec\tMag\n--\t--\t---\t---\n"
        "A\t10\t20\t10\nB\t10\t20\t12.5\nC\t10\t20\t15\nD\t10\t20\t15.01\n"
        "E\t10\t20\t-1\nF\t10\t20\t\nG\t10\t20\tbright\nH\t10\t20\t9.99\n"
        "I\t10\t20\tnan\nJ\t10\t20\tNaN\n";
    QueryResult table(text);
    struct Case {
        double m1, m2;
        std::vector<std::string> ids;
    } cases[] = {
        {10, 15, {"A", "B", "C"}},              // both bounds inclusive, NaN in no range
        {0, 15, {"A", "B", "C", "H"}},          // excludes negative magnitudes
        {0, 0, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},  // no filter
        {-5, 0, {"E"}},
        {15.01, 15.01, {"D"}},
        {-HUGE_VAL, HUGE_VAL, {"A", "B", "C", "D", "E", "H"}},
    };
    for (const Case& c : cases) {
        AstroQuery q;
        q.mag(c.m1, c.m2);
        QueryResult r;
        ASSERT_EQ(runQuery(r, q, table), 0);
        EXPECT_EQ(ids(r), c.ids) << c.m1 << " " << c.m2;
    }
    // A single limit keeps everything up to it, the brightest rows too.
    AstroQuery single;
    // One argument sets just the faint limit, so E at -1 is kept here while the range 0 to 15
    // above leaves it out.
    single.mag(12.5);
    QueryResult limited;
    ASSERT_EQ(runQuery(limited, single, table), 0);
    EXPECT_EQ(ids(limited), (std::vector<std::string>{"A", "B", "E", "H"}));
    // A table without a "mag" column is never filtered by magnitude.
    QueryResult noMag("t\nid\tra\tdec\tvmag\n--\t--\t---\t----\nA\t10\t20\t30\n");
    AstroQuery q;
    q.mag(1, 2);
    QueryResult r;
    ASSERT_EQ(runQuery(r, q, noMag), 0);
    EXPECT_EQ(r.numRows(), 1);
    // A condition on "mag" sets the magnitude range too.
    AstroQuery qc;
    char** cols = block({"mag"});
    char** lo = block({"12"});
    char** hi = block({"15"});
    // The bounds 12 and 15 keep B at 12.5 and C at 15, and drop A at 10 and D at 15.01.
    ASSERT_EQ(qc.condition(1, cols, lo, hi, 1), 0);
    ASSERT_EQ(runQuery(r, qc, table), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"B", "C"}));
}

TEST(QueryResultSearch, BadPositionCellsAreLeftOut) {
    QueryResult table(fixture("bad_positions.tab").c_str());
    AstroQuery q = cone(10, 20, 2.0);
    QueryResult r;
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"good1", "good_sexagesimal", "mag_empty",
                                                 "mag_text", "good2"}));
    // With a magnitude range the rows with empty or text magnitudes go too.
    q.mag(10, 13);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"good1", "good_sexagesimal", "good2"}));
    // Position columns the table does not have: no row, the search succeeds.
    CatalogInfoEntry e;
    e.ra_col(7);
    e.dec_col(8);
    r.entry(&e);
    // A search treats a missing column as a position that can't be read and just skips the row,
    // where getPos reports an error. The result still takes over the four columns of the table.
    ASSERT_EQ(runQuery(r, cone(10, 20, 2.0), table), 0);
    EXPECT_EQ(r.numRows(), 0);
    EXPECT_EQ(r.numCols(), 4);
}

TEST(QueryResultSearch, RadiusBoundsAreInclusiveAndExact) {
    QueryResult table(fixture("stars.tab").c_str());
    // Distances come from the public position classes, so the search is held to the values a
    // caller would compute for the same rows.
    WorldOrImageCoords centre = world(10, 20);
    // The distance of every row, as WorldCoords computes it.
    std::vector<double> dist;
    for (int i = 0; i < table.numRows(); i++) {
        WorldOrImageCoords p;
        ASSERT_EQ(table.getPos(i, p), 0);
        dist.push_back(centre.dist(p));
    }
    for (int k : {0, 4, 12, 24}) {
        double d = dist[size_t(k)];
        // Exactly at the outer radius: kept. Just below it: left out.
        for (double r2 : {d, std::nextafter(d, 0.0), std::nextafter(d, 1e9)}) {
            AstroQuery q = cone(10, 20, r2);
            QueryResult r;
            ASSERT_EQ(runQuery(r, q, table), 0);
            std::vector<std::string> expected;
            for (int i = 0; i < table.numRows(); i++)
                if (dist[size_t(i)] <= r2) expected.push_back(ids(table)[size_t(i)]);
            EXPECT_EQ(ids(r), expected) << k << " " << r2;
            // A second search (cached positions) gives the same rows.
            ASSERT_EQ(runQuery(r, q, table), 0);
            EXPECT_EQ(ids(r), expected) << k << " " << r2;
        }
        // Exactly at the inner radius: kept. Just above it: left out.
        for (double r1 : {d, std::nextafter(d, 1e9)}) {
            AstroQuery q;
            q.pos(centre);
            // The outer bound is far from the tested distance, so just the inner one decides
            // whether row k stays.
            q.radius(r1, 100.0);
            QueryResult r;
            ASSERT_EQ(runQuery(r, q, table), 0);
            std::vector<std::string> expected;
            for (int i = 0; i < table.numRows(); i++)
                if (dist[size_t(i)] >= r1 && dist[size_t(i)] <= 100.0)
                    expected.push_back(ids(table)[size_t(i)]);
            EXPECT_EQ(ids(r), expected) << k << " " << r1;
        }
    }
}

// An area of two equal corners holds the rows at that position, however
// their cells write it, and nothing else.
TEST(QueryResultSearch, AreaOfEqualCornersIsAPoint) {
    // 00:44:00 is 44/60 of an hour, and times 15 that makes 11 degrees, so the first three rows
    // are one point in three spellings. The next two are off by 0.000001 and 0.0000001 degrees and
    // must not be rounded onto it.
    QueryResult table("t\nid\tra\tdec\n--\t--\t---\n"
                      "same\t11\t21\nsexagesimal\t00:44:00.000\t+21:00:00.00\n"
                      "decimals\t11.000000\t21.0000\nra_off\t11.000001\t21\n"
                      "dec_off\t11\t21.0000001\nfar\t61\t71\n");
    AstroQuery q;
    ASSERT_EQ(q.pos(world(11, 21), world(11, 21)), 0);
    for (int pass = 0; pass < 2; pass++) {  // parsed, then kept positions
        QueryResult r;
        ASSERT_EQ(runQuery(r, q, table), 0);
        EXPECT_EQ(ids(r), (std::vector<std::string>{"same", "sexagesimal", "decimals"}));
    }
    CatalogInfoEntry pix;
    useImageColumns(pix);
    QueryResult image("t\nid\tx\ty\n--\t-\t-\nsame\t100\t200\nnear\t100.000001\t200\n");
    image.entry(&pix);
    WorldOrImageCoords corner(ImageCoords(100.0, 200.0));
    // The query is used again: the two image corners take the place of the world area set before.
    ASSERT_EQ(q.pos(corner, corner), 0);
    QueryResult r;
    r.entry(&pix);
    ASSERT_EQ(runQuery(r, q, image), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"same"}));
}

TEST(QueryResultSearch, Conditions) {
    QueryResult table(fixture("stars.tab").c_str());
    struct Case {
        const char* col;
        const char* lo;  // null: no lower-bound array
        const char* hi;  // null: no upper-bound array
        std::vector<std::string> names;
    } cases[] = {
        {"mag", "10", "9", {}},                                   // 10 to 9: nothing
        {"name", "a", "m", {"alpha", "beta", "gamma", "delta", "m", "eta", "iota", "kappa",
                            "lambda", "chi"}},                    // m kept, mx/ma not
        {"name", "m", "m", {"m"}},
        {"NAME", "x", nullptr, {"zeta", "xi"}},                         // no upper bound
        {"name", nullptr, "b", {"alpha"}},                        // no lower bound
        {"mag", "15.75", "16", {"chi", "psi"}},               // numeric, inclusive
        {"mag", "1e1", "10.25", {"alpha", "beta"}},
        {"id", "S24", "S99", {"chi", "psi"}},                     // text on a text column
    };
    for (const Case& c : cases) {
        AstroQuery q;
        char** cols = block({c.col});
        // A null array leaves that side open for the whole condition, which differs from an empty
        // text as the bound.
        char** lo = c.lo ? block({c.lo}) : nullptr;
        char** hi = c.hi ? block({c.hi}) : nullptr;
        ASSERT_EQ(q.condition(1, cols, lo, hi, 1), 0);
        q.radius(0, 0);
        QueryResult r;
        ASSERT_EQ(runQuery(r, q, table), 0) << c.col;
        std::vector<std::string> names = column(r, 4);
        // Far rows (F01..) match "a".."m"? their names begin with "f".
        std::vector<std::string> nearOnly;
        // The far rows are taken out by the first letter of their id, so the lists above need to
        // name just the S stars.
        for (size_t i = 0; i < names.size(); i++)
            if (ids(r)[i][0] == 'S') nearOnly.push_back(names[i]);
        EXPECT_EQ(nearOnly, c.names) << c.col << " " << (c.lo ? c.lo : "-") << " "
                                     << (c.hi ? c.hi : "-");
    }
}

TEST(QueryResultSearch, ColumnsTheTableDoesNotHaveAreRefused) {
    QueryResult table(fixture("stars.tab").c_str());
    struct Case {
        const char* what;
        std::vector<const char*> sortCols, searchCols;
        const char* id;
        const char* message;  // null: accepted
        // The two kinds of refusal leave different results: an unknown sort column is found before
        // the result is touched, so its old row stays, while an unknown search column is found
        // after the rows are gone. An identifier search skips the conditions but still checks the
        // sort columns.
        std::vector<std::string> rowsAfter;  // the result's rows after a refusal
    } cases[] = {
        {"sort column", {"nosuch"}, {}, nullptr, "no such column: nosuch", {"row"}},
        {"second sort column", {"mag", "other"}, {}, nullptr, "no such column: other", {"row"}},
        {"sort column of an id search", {"nosuch"}, {}, "S01", "no such column: nosuch", {"row"}},
        {"search column", {}, {"nosuch"}, nullptr, "no such column: nosuch", {}},
        {"second search column", {}, {"mag", "other"}, nullptr, "no such column: other", {}},
        {"search column of an id search: conditions unused", {}, {"nosuch"}, "S01", nullptr, {}},
        {"names in another letter case", {"MAG"}, {"Name"}, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        AstroQuery q;
        if (!c.sortCols.empty())
            q.sort(int(c.sortCols.size()), copyArray(int(c.sortCols.size()), c.sortCols.data()), 1);
        int n = int(c.searchCols.size());
        if (n > 0) {
            // The bounds are fillers, one for each search column: the names are refused before a
            // comparison could matter.
            std::vector<const char*> bounds(c.searchCols.size(), "a");
            q.condition(n, copyArray(n, c.searchCols.data()), copyArray(n, bounds.data()),
                        nullptr, 1);
        }
        if (c.id) q.id(c.id);
        QueryResult r("t\nkept\n----\nrow\n");
        // Without this an accepted query could print a message left over from an earlier case.
        clear_error();
        int status = runQuery(r, q, table);
        if (c.message) {
            EXPECT_EQ(status, 1) << c.what;
            EXPECT_STREQ(last_error(), c.message) << c.what;
            EXPECT_EQ(ids(r), c.rowsAfter) << c.what;
        } else {
            EXPECT_EQ(status, 0) << c.what << ": " << last_error();
        }
    }
}

TEST(QueryResultSearch, MixedNumericAndTextCells) {
    QueryResult table("t\nid\tra\tdec\tv\n--\t--\t---\t-\n"
                      "A\t1\t1\t5\nB\t1\t1\t10\nC\t1\t1\t10.5\nD\t1\t1\tabc\nE\t1\t1\t\n"
                      "F\t1\t1\t2\nG\t1\t1\t100\nH\t1\t1\tnan\nI\t1\t1\tNaN\n");
    struct Case {
        const char* lo;
        const char* hi;
        std::vector<std::string> ids;
    } cases[] = {
        {"1", "10", {"A", "B", "F"}},  // NaN cells in no numeric range
        {"-inf", "inf", {"A", "B", "C", "D", "F", "G"}},  // D as text
        // A non-numeric bound: all three compared as text.
        {"1", "x", {"A", "B", "C", "D", "F", "G", "H", "I"}},
        {"", "10", {"B", "E"}},
        {"9", "9", {}},
        // A NaN bound leaves its side open.
        {"nan", "10", {"A", "B", "F"}},
    };
    for (const Case& c : cases) {
        AstroQuery q;
        ASSERT_EQ(q.condition(1, block({"v"}), block({c.lo}), block({c.hi}), 1), 0);
        QueryResult r;
        ASSERT_EQ(runQuery(r, q, table), 0);
        EXPECT_EQ(ids(r), c.ids) << c.lo << " " << c.hi;
    }
}

TEST(QueryResultSearch, TooManySearchColumns) {
    QueryResult table(fixture("stars.tab").c_str());
    std::vector<const char*> cols(256, "mag"), lo(256, "0"), hi(256, "99");
    AstroQuery q;
    ASSERT_EQ(q.condition(256, copyArray(256, cols.data()), copyArray(256, lo.data()),
                          copyArray(256, hi.data()), 1),
              0);
    QueryResult r;
    // The query object accepts 256 conditions; it is the search that refuses them. By then the
    // result has taken the five headings, so it is left with columns and no rows.
    EXPECT_EQ(runQuery(r, q, table), 1);
    EXPECT_STREQ(last_error(), "too many search columns");
    EXPECT_EQ(r.numCols(), 5);
    EXPECT_EQ(r.numRows(), 0);
    AstroQuery ok;
    // One column fewer is accepted, and repeating the same column is allowed: 0 to 99 holds for
    // the 30 rows in each of the 255 conditions.
    ASSERT_EQ(ok.condition(255, copyArray(255, cols.data()), copyArray(255, lo.data()),
                           copyArray(255, hi.data()), 1),
              0);
    ASSERT_EQ(runQuery(r, ok, table), 0);
    EXPECT_EQ(r.numRows(), 30);
}

TEST(QueryResultSearch, CircularSearchLeavesTheCentre) {
    QueryResult table(fixture("stars.tab").c_str());
    QueryResult r;
    ASSERT_EQ(r.circularSearch(table, cone(10, 20, 1.0), 100), 0);
    EXPECT_GT(r.numRows(), 0);
    EXPECT_TRUE(r.centerPos().isNull());
    // A limit of 0 means no rows here, unlike maxRows(0) in a query, which means no limit. The
    // centre stays null because query records it and this call doesn't.
    ASSERT_EQ(r.circularSearch(table, cone(10, 20, 1.0), 0), 0);
    EXPECT_EQ(r.numRows(), 0);
    EXPECT_EQ(r.numCols(), 5);
    // The row test on its own.
    AstroQuery q = cone(10, 20, 1.0);
    int magCol = table.colIndex("mag");
    // The row test answers 0 for a match and 1 for anything else, so a row index past the end
    // counts as no match and not as an error.
    EXPECT_EQ(r.circularCompareRow(table, 0, q, magCol, nullptr), 0);   // S01, 0.5'
    EXPECT_EQ(r.circularCompareRow(table, 29, q, magCol, nullptr), 1);  // far away
    EXPECT_EQ(r.circularCompareRow(table, 30, q, magCol, nullptr), 1);  // no such row
}

TEST(QueryResultSearch, ImagePositions) {
    CatalogInfoEntry pix;
    useImageColumns(pix);
    // From the origin the distances are 0 for A, 5 for B and E, and 10 for C. D can't be read and
    // the NaN of F is in no range, so neither may appear, also not when their positions are kept
    // for the next search.
    QueryResult table("t\nid\tx\ty\n--\t-\t-\nA\t0\t0\nB\t3\t4\nC\t6\t8\nD\tq\t1\nE\t-3\t-4\n"
                      "F\tnan\t0\n");
    table.entry(&pix);
    QueryResult r;
    r.entry(&pix);
    AstroQuery q;
    q.pos(WorldOrImageCoords(ImageCoords(0.0, 0.0)));
    q.radius(5);  // pixels, inclusive
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"A", "B", "E"}));
    ASSERT_EQ(runQuery(r, q, table), 0);  // cached
    EXPECT_EQ(ids(r), (std::vector<std::string>{"A", "B", "E"}));
    q.radius(5, 10);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"B", "C", "E"}));
    // A world centre over image rows: no distance, no rows.
    AstroQuery w = cone(0, 0, 5);
    ASSERT_EQ(runQuery(r, w, table), 0);
    EXPECT_EQ(r.numRows(), 0);
}

TEST(QueryResultSearch, ImageCentreOverWorldRowsMatchesNothing) {
    QueryResult table(fixture("stars.tab").c_str());
    AstroQuery q;
    q.pos(WorldOrImageCoords(ImageCoords(10.0, 20.0)));
    q.radius(100);
    QueryResult r;
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(r.numRows(), 0);
}

// ---------------------------------------------------------------------------
// Cached positions against a reference, and their lifetime.

// A table of n random rows in a patch (or all over the sky), with some bad
// cells; ra and dec in degrees (columns 1, 2) and sexagesimal (3, 4).
std::string randomTable(int n, unsigned seed, double ra0, double dec0, double size) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1), mag(5, 20);
    std::string text = "random\nid\tra\tdec\tra_hms\tdec_dms\tmag\n--\t--\t---\t------\t-------\t---\n";
    char line[256];
    for (int i = 0; i < n; i++) {
        double ra = size >= 180 ? (u(rng) + 1) * 180 : ra0 + size * u(rng);
        // For the whole sky the arc sine of an even number spreads the points evenly over the
        // sphere; an even declination would crowd them at the poles.
        double dec = size >= 180 ? std::asin(u(rng)) * 180 / M_PI : dec0 + size * u(rng);
        // Adding 360 first brings a patch across zero back into range: -0.45 becomes 359.55.
        ra = std::fmod(ra + 360.0, 360.0);
        if (dec > 90) dec = 90;
        if (dec < -90) dec = -90;
        char hms[32], dms[32];
        WorldCoords(ra, dec).print(hms, dms, 2000.0, 1);
        // Row numbers with a fixed remainder are spoiled, so rows 5, 102 and so on have an
        // unreadable right ascension, and rows 7, 96 and so on an empty declination. These two
        // touch the sexagesimal columns alone; the decimal ones of those rows stay good.
        if (i % 97 == 5) snprintf(hms, sizeof hms, "bad");
        if (i % 89 == 7) dms[0] = '\0';
        snprintf(line, sizeof line, "R%d\t%.*f\t%+.*f\t%s\t%s\t%.2f\n", i, 3 + i % 7, ra,
                 3 + i % 6, dec, hms, dms, mag(rng));
        // Replaces the finished line by a short one for rows 3, 104 and so on: the decimal right
        // ascension is empty and the cells after the declination are missing, so such a row has no
        // position in either pair of columns.
        if (i % 101 == 3) snprintf(line, sizeof line, "R%d\t%s\t%+.4f\n", i, "", dec);
        text += line;
    }
    return text;
}

// The reference: every row's position built as getPos does, WorldCoords::dist.
std::vector<std::string> reference(const QueryResult& table, CatalogInfoEntry* e,
                                   const AstroQuery& q) {
    std::vector<std::string> out;
    std::vector<std::string> all = ids(table);
    for (int i = 0; i < table.numRows(); i++) {
        char* ra;
        char* dec;
        // Missing cells and positions that can't be read skip the row, the same as the search must
        // do.
        if (table.get(i, e->ra_col(), ra) || table.get(i, e->dec_col(), dec)) continue;
        WorldCoords wc(ra, dec, e->equinox(), 1);
        if (wc.status()) continue;
        double d = q.pos().dist(WorldOrImageCoords(wc));
        if (d < q.radius1() || d > q.radius2()) continue;
        out.push_back(all[size_t(i)]);
    }
    return out;
}

// Where the random tables' positions are read from: columns and equinox.
struct Layout {
    int raCol, decCol;
    double equinox;
};

// Both pairs of columns occur with and without an equinox that needs converting, so kept positions
// are tried for decimal and sexagesimal cells alike.
const Layout layouts[] = {{1, 2, 2000.0}, {3, 4, 2000.0}, {1, 2, 1950.0}, {3, 4, 2010.0}};

void useLayout(CatalogInfoEntry& e, const Layout& l) {
    e.ra_col(l.raCol);
    e.dec_col(l.decCol);
    e.equinox(l.equinox);
}

TEST(QueryResultCache, SearchesMatchTheReference) {
    struct Field {
        double ra, dec, size;
        unsigned seed;
    } fields[] = {{10, 20, 1.0, 1}, {0.05, 0, 0.5, 2}, {200, 89.5, 1.0, 3}, {0, 0, 180, 4}};
    std::mt19937 rng(99);
    for (const Field& f : fields) {
        std::string text = randomTable(3000, f.seed, f.ra, f.dec, f.size);
        QueryResult table(text.c_str());
        ASSERT_EQ(table.status(), 0);
        for (const Layout& l : layouts) {
            CatalogInfoEntry e;
            useLayout(e, l);
            QueryResult r;
            r.entry(&e);
            std::uniform_real_distribution<double> u(-1, 1);
            for (int k = 0; k < 12; k++) {
                double ra = std::fmod(f.ra + f.size * u(rng) + 360.0, 360.0);
                double dec = std::max(-90.0, std::min(90.0, f.dec + f.size * u(rng)));
                // 20000 arcminutes are about 333 degrees, more than the 180 that two points can be
                // apart, so every fourth query must return each row with a good position. The
                // others scale with the size of the field.
                double r2 = (k % 4 == 3) ? 20000.0 : std::fabs(u(rng)) * 60.0 * f.size;
                // A third of the queries get an inner radius as well, drawn as a part of the outer
                // one so that it can't exceed it.
                double r1 = (k % 3 == 1) ? r2 * std::fabs(u(rng)) : 0.0;
                AstroQuery q;
                q.pos(world(ra, dec));
                q.radius(r1, r2);
                std::vector<std::string> expected = reference(table, &e, q);
                for (int pass = 0; pass < 2; pass++) {  // parsing, then cached
                    // The second pass repeats the identical query, so a difference between the
                    // passes would point at the positions kept from the first.
                    ASSERT_EQ(runQuery(r, q, table), 0);
                    ASSERT_EQ(ids(r), expected) << "field " << f.seed << " layout " << l.raCol
                                                << "/" << l.equinox << " query " << k;
                }
            }
        }
    }
}

TEST(QueryResultCache, RowAtTheRadiusOverCachedAndPlainTables) {
    std::string text = randomTable(2000, 7, 10, 20, 0.5);
    QueryResult cached(text.c_str());
    TabTable plain(text.c_str());
    WorldOrImageCoords centre = world(10.01, 19.99);
    for (int i = 0; i < 40; i++) {
        WorldOrImageCoords p;
        // Some of the rows picked are among the spoiled ones and have no distance to test. The
        // highest index is 39 * 37 = 1443, within the 2000 rows.
        if (cached.getPos(i * 37, p)) continue;
        double d = centre.dist(p);
        AstroQuery q;
        q.pos(centre);
        // Inner and outer radius are the same double, so the row survives just when the search
        // computes its distance to the last bit as dist does.
        q.radius(d, d);  // only rows exactly at distance d
        QueryResult r;
        ASSERT_EQ(runQuery(r, q, cached), 0);
        std::vector<std::string> got = ids(r);
        EXPECT_NE(std::find(got.begin(), got.end(), ids(cached)[size_t(i * 37)]), got.end());
        // A plain TabTable holds the same cells without being a query result, and must give the
        // same rows as the first table.
        ASSERT_EQ(runQuery(r, q, plain), 0);
        EXPECT_EQ(ids(r), got);
    }
}

// getPos on a result reads the positions its search kept; the same as
// parsing the result's rows, for every row, also after sorting and cutting
// the result and after its entry changed.
void expectPositionsAsParsed(const QueryResult& r, CatalogInfoEntry* e) {
    std::ostringstream rows;
    ASSERT_EQ(r.printRows(rows), 0);
    // Printing the rows and reading them back leaves a result with the same cells that has run no
    // search, so its positions must come from the text.
    QueryResult parsed(r.numCols(), r.colNames(), rows.str().c_str());
    parsed.entry(e);
    ASSERT_EQ(parsed.numRows(), r.numRows());
    for (int i = 0; i < r.numRows(); i++) {
        WorldCoords a, b;
        clear_error();
        int sa = r.getPos(i, a);
        // The error text may be null after clearing, and a string can't be built from a null
        // pointer.
        std::string ea = last_error() ? last_error() : "";
        clear_error();
        int sb = parsed.getPos(i, b);
        std::string eb = last_error() ? last_error() : "";
        SCOPED_TRACE("row " + std::to_string(i));
        ASSERT_EQ(sa, sb);
        EXPECT_EQ(ea, eb);
        EXPECT_EQ(a.status(), b.status());
        EXPECT_EQ(a.ra().val(), b.ra().val());
        EXPECT_EQ(a.dec().val(), b.dec().val());
        EXPECT_EQ(std::signbit(a.ra().val()), std::signbit(b.ra().val()));
        EXPECT_EQ(std::signbit(a.dec().val()), std::signbit(b.dec().val()));
        // Equal values are not enough: a position rebuilt from kept numbers must also have its
        // hours, minutes, seconds and sign filled in as parsing would.
        EXPECT_EQ(a.ra().hours(), b.ra().hours());
        EXPECT_EQ(a.ra().min(), b.ra().min());
        EXPECT_EQ(a.ra().sec(), b.ra().sec());
        EXPECT_EQ(a.dec().sign(), b.dec().sign());
    }
    // A row out of range is reported alike.
    WorldCoords a, b;
    clear_error();
    // One past the last row: positions kept beside the rows must not answer for an index the table
    // doesn't have.
    EXPECT_EQ(r.getPos(r.numRows(), a), parsed.getPos(r.numRows(), b));
}

TEST(QueryResultCache, ResultPositionsAsParsedOverCases) {
    std::string text = randomTable(1500, 21, 10, 20, 1.0);
    QueryResult table(text.c_str());
    ASSERT_EQ(table.status(), 0);
    for (const Layout& l : layouts) {
        CatalogInfoEntry e;
        useLayout(e, l);
        SCOPED_TRACE("layout " + std::to_string(l.raCol) + "/" + std::to_string(l.equinox));
        for (int pass = 0; pass < 2; pass++) {  // positions parsed, then kept in table
            QueryResult r;
            r.entry(&e);
            AstroQuery q = cone(10.1, 19.9, 50.0);
            ASSERT_EQ(runQuery(r, q, table), 0);
            // Guards the comparison below, which would pass without checking anything on an empty
            // result.
            ASSERT_GT(r.numRows(), 100);
            expectPositionsAsParsed(r, &e);
            // Sorted and cut.
            char* cols[] = {const_cast<char*>("mag")};
            AstroQuery sorted = cone(10.1, 19.9, 50.0);
            sorted.sort(1, cols);
            sorted.maxRows(40);
            ASSERT_EQ(runQuery(r, sorted, table), 0);
            // Sorting moves the rows and the limit drops most of them. A position that failed to
            // move with its row would show up as a wrong value in the next check.
            ASSERT_EQ(r.numRows(), 40);
            expectPositionsAsParsed(r, &e);
            // Another equinox or other columns: the kept positions don't apply.
            CatalogInfoEntry other;
            // Swaps to the other pair of columns and another equinox: layout 1/2 at 2000 becomes
            // 3/4 at 1950. The cells are unchanged, so just the entry tells that the kept values
            // are stale.
            other.ra_col(l.raCol == 1 ? 3 : 1);
            other.dec_col(l.decCol == 2 ? 4 : 2);
            other.equinox(l.equinox == 2000.0 ? 1950.0 : 2000.0);
            r.entry(&other);
            expectPositionsAsParsed(r, &other);
            // The result searched in turn finds what the reference finds.
            r.entry(&e);
            ASSERT_EQ(runQuery(r, q, table), 0);
            QueryResult again;
            again.entry(&e);
            AstroQuery inner = cone(10.1, 19.9, 30.0);
            ASSERT_EQ(runQuery(again, inner, r), 0);
            // The expected rows are computed from r and not from the full table, since r is what
            // was searched.
            EXPECT_EQ(ids(again), reference(r, &e, inner));
            expectPositionsAsParsed(again, &e);
        }
    }
}

TEST(QueryResultCache, SortingKeepsAndRefillingDropsPositions) {
    std::string text = randomTable(2000, 11, 10, 20, 0.5);
    QueryResult table(text.c_str());
    CatalogInfoEntry e;
    AstroQuery q = cone(10, 20, 12.0);
    std::vector<std::string> before = reference(table, &e, q);
    QueryResult r;
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), before);
    // Sorting the searched table changes the order, not the positions.
    char* cols[] = {const_cast<char*>("mag")};
    ASSERT_EQ(table.sort(1, cols, 1), 0);
    std::vector<std::string> sorted = reference(table, &e, q);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), sorted);
    // Compared without regard to order: sorting may rearrange the matches but must not add or lose
    // one.
    EXPECT_EQ(std::multiset<std::string>(sorted.begin(), sorted.end()),
              std::multiset<std::string>(before.begin(), before.end()));
    // Cut rows are not searched.
    table.numRows(500);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), reference(table, &e, q));
    // New rows: the old positions must not be used.
    std::string other = randomTable(2000, 12, 10, 20, 0.5);
    // The new table has as many rows and columns as the first one had, so comparing counts would
    // not reveal that the kept positions belong to other rows.
    ASSERT_EQ(table.init(other.c_str()), 0);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), reference(table, &e, q));
    table.clear();
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(r.numRows(), 0);
    // The table refilled by a search of its own (init through TabTable).
    QueryResult source(text.c_str());
    // Here the table is the target of a search, another way to replace its rows. Its positions
    // must then be those of the new rows, or the next search over it goes wrong.
    ASSERT_EQ(runQuery(table, cone(10, 20, 30.0), source), 0);
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), reference(table, &e, q));
    // Another entry reads other columns of the same table.
    CatalogInfoEntry hms;
    hms.ra_col(3);
    hms.dec_col(4);
    r.entry(&hms);
    // The same table is searched with the sexagesimal columns after the decimal ones, so kept
    // positions have to be tied to their columns and not just to the table.
    ASSERT_EQ(runQuery(r, q, table), 0);
    EXPECT_EQ(ids(r), reference(table, &hms, q));
}

TEST(QueryResultCache, LimitStopsEarlyAndLaterSearchesGoOn) {
    std::string text = randomTable(3000, 13, 10, 20, 0.5);
    QueryResult table(text.c_str());
    CatalogInfoEntry e;
    AstroQuery q = cone(10, 20, 20.0);
    std::vector<std::string> all = reference(table, &e, q);
    ASSERT_GT(all.size(), 20u);
    q.maxRows(5);
    QueryResult r;
    int more;
    ASSERT_EQ(runQuery(r, q, table, &more), 0);
    EXPECT_EQ(more, 1);
    // In table order the limit keeps the first five matches, and the flag says that more were
    // there.
    EXPECT_EQ(ids(r), std::vector<std::string>(all.begin(), all.begin() + 5));
    q.maxRows(0);
    // The limited search may have read only part of the table. This one needs the rest, so
    // positions not read yet must not pass for bad ones.
    ASSERT_EQ(runQuery(r, q, table, &more), 0);
    EXPECT_EQ(ids(r), all);
}

}  // namespace

namespace {

// The cheap test's sine and cosine stay within a few units in the last
// place (the margin of the cheap test is 1e-12 in the cosine).
TEST(QueryResultCells, SinCosIsAccurate) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-0.5, 7.0);
    double worst = 0.0;
    for (int i = 0; i < 200000; i++) {
        // The first 1000 values step evenly from 0 to just under a quarter turn. The random ones
        // run from -0.5 to 7, which covers a full turn of about 6.283 and a little on both sides.
        double x = i < 1000 ? i * (M_PI / 2000.0) : u(rng);
        double s, c;
        query_detail::sinCos(x, s, c);
        worst = std::max({worst, std::fabs(s - std::sin(x)), std::fabs(c - std::cos(x))});
    }
    // The bound on the error is a thousand times smaller than the 1e-12 margin, which leaves room
    // for the errors of the products that make up the cosine of a distance.
    EXPECT_LT(worst, 1e-15);
    double v[3];
    // The first angle is in hours and the second in degrees: 12 hours are 180 degrees, so x is
    // -cos(45), about -0.7071, and z is -sin(45). Taken as 12 degrees, x would come out positive.
    query_detail::unitVector(12.0, -45.0, v);
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-15);
    EXPECT_NEAR(v[0], -std::cos(M_PI / 4), 1e-15);
    EXPECT_NEAR(v[2], -std::sin(M_PI / 4), 1e-15);
}

}  // namespace
