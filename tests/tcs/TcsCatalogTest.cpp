// TcsCatalog and TcsLocalCatalog: opening, the TCS column view, queries
// into TCS results (local files and a server), the one-object searches and
// the round trip of a saved TCS table file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FileText.h"
#include "RootConfig.h"
#include "ScratchDir.h"
#include "TestServer.h"
#include "catalogs/AstroQuery.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tcs/TcsCatalog.h"
#include "tcs/TcsLocalCatalog.h"
#include "tcs/TcsQueryResult.h"

namespace {

using testing::HasSubstr;

// A catalog of four objects around ra 10, dec 20 with more columns than
// the TCS form names; ra in column 2, the id in column 1.
const char kStars[] =
    "nr\tname\tra\tdec\tmag\tepoch\tpma\tmore\n"
    "--\t----\t--\t---\t---\t-----\t---\t----\n"
    "1\tfaint\t10.0\t20.5\t15.25\t1950.5\t-0.125\thttp://h/1\n"
    "2\tbright\t10.0\t20.0\t9\t\t\t\n"
    "3\tfar\t12.0\t25.0\t11\t2000\t0.5\t\n"
    "4\tnear\t10.1\t20.0\t\t2000\t\t\n";

// A query of the objects within radius arcminutes of ra 10, dec 20.
AstroQuery around(double radius) {
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0, 2000.0)));
    // The ring starts at 0, so an object exactly at the centre is included.
    q.radius(0, radius);
    return q;
}

class TcsCatalogDirectory : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_.file("stars.tab"), kStars);
        // Columns count from 0, so id_col 1 selects "name" and not "nr". The second entry names a
        // file that does not exist, for the case of a known catalog that cannot be opened.
        ASSERT_EQ(config_.load("serv_type: local\nlong_name: Stars\nshort_name: stars\nurl: " +
                               dir_.file("stars.tab") +
                               "\nid_col: 1\nra_col: 2\ndec_col: 3\n\n"
                               "serv_type: local\nlong_name: Gone\nshort_name: gone\n"
                               "url: /nonexistent/gone.tab\n"),
                  0)
            << last_error();
    }
    // Takes ownership of the pointer that TcsCatalog::open returns. A failure is recorded here but
    // cannot end the test from a function with a return value, so callers assert the pointer
    // again.
    std::unique_ptr<TcsCatalog> open(const char* name) {
        std::unique_ptr<TcsCatalog> cat(TcsCatalog::open(name));
        EXPECT_TRUE(cat) << last_error();
        return cat;
    }

    ScratchDir dir_{"tcs_test"};
    RootConfig config_;
};

TEST_F(TcsCatalogDirectory, OpenGivesTcsCatalogs) {
    auto stars = open("stars");
    ASSERT_TRUE(stars);
    EXPECT_NE(dynamic_cast<TcsLocalCatalog*>(stars.get()), nullptr);
    EXPECT_EQ(stars->numCols(), 16);
    EXPECT_STREQ(stars->colName(11), "mag");
    EXPECT_EQ(stars->colIndex("pa"), 15);
    EXPECT_EQ(stars->colIndex("name"), -1) << "the file's columns are not the view";

    // The two failures differ in stage: "gone" is found in the configuration but its file is
    // missing, while "nosuch" is not found at all. Both give null and leave their reason in the
    // error record.
    EXPECT_EQ(TcsCatalog::open("gone"), nullptr);
    EXPECT_STREQ(last_error(), "can't access file: /nonexistent/gone.tab: No such file or directory");
    EXPECT_EQ(TcsCatalog::open("nosuch"), nullptr);
    EXPECT_STREQ(last_error(), "unknown catalog name: nosuch");
}

TEST_F(TcsCatalogDirectory, LocalQueryConvertsTheSelectedRows) {
    auto stars = open("stars");
    ASSERT_TRUE(stars);
    // Sixty arcminutes are one degree, which leaves out "far", 5 degrees away in declination.
    // Sorted by magnitude the others come as near (none), bright (9) and faint (15.25).
    AstroQuery q = around(60);
    char mag[] = "mag";
    char* sort[] = {mag};
    q.sort(1, sort);
    TcsQueryResult r;
    ASSERT_EQ(stars->query(q, nullptr, r), 3) << last_error();
    const TcsCatalogObject* first = r.getObj(0);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->id(), "near") << "a null magnitude sorts first";
    // The 0.1 degree in right ascension is 6 arcminutes, times the cosine of declination 20 (0.94)
    // about 5.64. The object lies due east, hence the position angle of 90.
    EXPECT_NEAR(first->distance(), 5.64, 0.01);
    EXPECT_NEAR(first->pa(), 90.0, 0.1);
    const TcsCatalogObject* faint = r.getObj(2);
    EXPECT_STREQ(faint->id(), "faint");
    EXPECT_EQ(faint->epoch(), 1950.5);
    EXPECT_EQ(faint->pma(), -0.125);
    EXPECT_STREQ(faint->more(), "http://h/1");
    EXPECT_NEAR(faint->distance(), 30.0, 1e-9);
    // Row 1 is "bright", whose epoch cell is empty. It is read as null and not as the 2000 that a
    // new object starts with.
    EXPECT_EQ(r.getObj(1)->epoch(), TCS_NULL);
}

TEST_F(TcsCatalogDirectory, OneObjectSearches) {
    auto stars = open("stars");
    ASSERT_TRUE(stars);
    TcsCatalogObject obj;
    ASSERT_EQ(stars->getObject("far", obj), 0) << last_error();
    EXPECT_EQ(obj.ra(), 12.0);
    EXPECT_EQ(obj.distance(), TCS_NULL) << "no centre for a search by id";
    EXPECT_EQ(stars->getObject("none", obj), 1);
    EXPECT_STREQ(last_error(), "object not found: none");

    // Searches magnitudes 8 to 12. "bright" has 9 and "far" 11, and "bright" stands earlier in the
    // file; no row reaches the 20 to 30 asked for next.
    ASSERT_EQ(stars->searchClosestStar(WorldCoords(10.0, 20.0, 2000.0), 8, 12, obj), 0);
    EXPECT_STREQ(obj.id(), "bright") << "the first row in the range, in file order";
    EXPECT_EQ(stars->searchClosestStar(WorldCoords(10.0, 20.0, 2000.0), 20, 30, obj), 1);
    EXPECT_STREQ(last_error(), "no objects found");
}

// Every column of two objects.
void expectSameObject(const TcsCatalogObject& a, const TcsCatalogObject& b) {
    // compare takes an absent text as equal to an empty one, so a null more that was saved as an
    // empty cell still passes.
    for (int col = 0; col < TcsCatalogObject::numCols(); col++)
        EXPECT_EQ(a.compare(b, col), 0) << TcsCatalogObject::colName(col) << " of " << a.id();
}

TEST_F(TcsCatalogDirectory, SavedTcsFileReadsBackAsTheSameObjects) {
    auto stars = open("stars");
    ASSERT_TRUE(stars);
    // Ten degrees around the centre take in all four objects, so nothing is lost before the round
    // trip.
    AstroQuery q = around(600);
    std::string file = dir_.file("saved.tcs");
    TcsQueryResult original;
    // Giving a file name makes the query write its result there as well as into original.
    ASSERT_EQ(stars->query(q, file.c_str(), original), 4) << last_error();
    EXPECT_THAT(readFile(file), testing::StartsWith("TcsQueryResult\n\n# Config entry"));

    // open accepts the path of a table file as well as a configured name.
    auto saved = open(file.c_str());
    ASSERT_TRUE(saved);
    AstroQuery all;
    TcsQueryResult back;
    ASSERT_EQ(saved->query(all, nullptr, back), 4) << last_error();
    // The query for all rows has neither position nor sort, so the objects come back in the order
    // they were saved and can be compared index by index.
    for (int i = 0; i < 4; i++) expectSameObject(*original.getObj(i), *back.getObj(i));
    EXPECT_EQ(back.getObj(1)->epoch(), TCS_NULL) << "null numbers stay null";
    EXPECT_STREQ(back.getObj(1)->more(), "") << "an absent text is saved as an empty cell";
}

TEST_F(TcsCatalogDirectory, DamagedTcsFiles) {
    std::string text = readFile(std::string(CAT_TEST_DATA) + "/tcs/saved.tcs");
    struct Case {
        const char* name;
        std::string text;
        // The value -2 marks a file that open itself refuses, so no query is made for it.
        int rows;        // -1: the query fails
        const char* message;
    };
    size_t heading = text.find("id\tra\t");
    // Drops everything before the heading, which shows that a table without its config entry can
    // still be opened.
    std::string dataOnly = text.substr(heading);
    std::string noDashes = "id\tra\tdec\ns1\t1\t2\n";
    // Keeps the heading and dashes lines and replaces the data by one row of four cells. The cells
    // after cooSystem are missing; the numbers up to parallax may be null, so cooType is the first
    // column whose check fails.
    std::string shortRow = dataOnly.substr(0, dataOnly.find("s1\t")) + "s1\t37.5\t41.5\tJ2000\n";
    std::string badEpoch = dataOnly.substr(0, dataOnly.find("s1\t")) + "s1\t37.5\t41.5\tJ2000\tsoon\n";
    const Case cases[] = {
        {"noheader.tcs", dataOnly, 2, ""},
        {"shortrow.tcs", shortRow, -1, "cooType: invalid column value"},
        {"badepoch.tcs", badEpoch, -1, "expected double, but found 'soon'"},
        {"nodashes.tcs", noDashes, -2, "not a tab table (no heading and dashes line)"},
    };
    for (const Case& c : cases) {
        std::string path = dir_.file(c.name);
        writeFile(path, c.text);
        clear_error();
        std::unique_ptr<TcsCatalog> cat(TcsCatalog::open(path.c_str()));
        if (c.rows == -2) {
            EXPECT_EQ(cat, nullptr) << c.name;
            EXPECT_THAT(last_error(), HasSubstr(c.message));
            // check_table has to refuse the same file that open refused, with status 1.
            EXPECT_EQ(TcsLocalCatalog::check_table(path.c_str()), 1);
            continue;
        }
        ASSERT_TRUE(cat) << c.name << ": " << last_error();
        AstroQuery all;
        TcsQueryResult r;
        EXPECT_EQ(cat->query(all, nullptr, r), c.rows) << c.name << ": " << last_error();
        EXPECT_THAT(last_error(), HasSubstr(c.message)) << c.name;
        // Neither opening nor a failed query may write to the file.
        EXPECT_EQ(readFile(path), c.text) << "the file is left as it was";
    }
}

// A server catalog whose rows have the position in columns 2 and 3 (the
// reply's header names column 1 as the id).
class TcsServerCatalog : public testing::Test {
protected:
    // One server serves the whole suite, and the static pointer is cleared when it is deleted.
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static TestServer* server_;
};
TestServer* TcsServerCatalog::server_ = nullptr;

TEST_F(TcsServerCatalog, ReplyRowsAreReadWithTheCatalogsColumns) {
    CatalogInfoEntry e;
    e.servType("catalog");
    e.longName("Server stars");
    e.shortName("sstars");
    // The entry sets the position columns but no id column, which has to come from the reply. The
    // catalog is built straight from this entry, so no configuration has to be loaded.
    e.url(server_->url("/catalogs/stars.tab?%ra%dec&n=%n").c_str());
    e.ra_col(2);
    e.dec_col(3);
    TcsCatalog cat(&e);
    AstroQuery q = around(10);
    TcsQueryResult r;
    int n = cat.query(q, nullptr, r);
    // Asserted before getObj(0), which needs at least one row; a negative count would mean a
    // failed query.
    ASSERT_GT(n, 0) << last_error();
    const TcsCatalogObject* first = r.getObj(0);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->id(), "alpha") << "the reply's id_col line is applied to the objects";
    EXPECT_EQ(first->ra(), 10.0);
    EXPECT_EQ(first->dec(), 20.0);
    EXPECT_EQ(first->mag(), 12.5);
}

}  // namespace
