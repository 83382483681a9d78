// LocalCatalog: catalogs in tab-table files: reading, header lines, queries,
// re-reading changed files, check_table, and the bundled catalogs of data/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "BundledConfig.h"
#include "RootConfig.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/LocalCatalog.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// These files are read in place from the test data directory, so a test that needs to change a
// catalog writes to a copy under /tmp instead.
std::string fixture(const std::string& name) {
    return std::string(CAT_TEST_DATA) + "/catalogs/local/" + name;
}

// A file that can't be opened gives an empty string and no error, so a wrong fixture name shows up
// later, as a catalog that is not a tab table.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates and rewrites the file in place, so an existing file keeps its inode; the change tests
// rely on this to produce two versions that differ in nothing but their times. The stream closes
// on return, so the text is in the file before the next call looks at it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Writes text to path through a new file renamed over it (a new inode).
void replaceFile(const std::string& path, const std::string& text) {
    // The new file lies beside the old one, because rename works only within one file system. The
    // path goes from the old text to the new in one step, with no moment at which it is missing or
    // half written.
    writeFile(path + ".new", text);
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
}

// Sets the file's modification time to sec seconds and nsec nanoseconds.
void setMtime(const std::string& path, time_t sec, long nsec) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives null when the cell can't be read. EXPECT_STREQ then reports a mismatch, but a caller that
// builds a std::string from the result must know that the cell exists.
char* text(const QueryResult& r, int row, int col) {
    char* value = nullptr;
    return r.get(row, col, value) == 0 ? value : nullptr;
}

// Each test works on its own copy of the fixture catalog.
class LocalCatalogFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the paths apart when several tests run at once in
        // separate processes.
        path_ = "/tmp/cat_local_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".tab";
        original_ = readFile(fixture("small.tab"));
        writeFile(path_, original_);
        // The entry is filled before any catalog is made from it. Tests that need another type,
        // symbol or URL change it first and then construct their LocalCatalog.
        entry_.servType("local");
        entry_.longName("Small");
        entry_.shortName("small");
        entry_.url(path_.c_str());
        // Clears messages left by an earlier test, so that last_error() in a failure report
        // belongs to this one.
        clear_error();
    }
    void TearDown() override {
        // Most tests write no .out file; remove then fails and its result is ignored.
        std::remove(path_.c_str());
        std::remove((path_ + ".out").c_str());
    }

    std::string path_;
    // The unchanged text of the fixture: tests derive their edited versions from it and write it
    // back to repair the file.
    std::string original_;
    // Results refer to this very object (QueriesFromMemory compares the address), so it must
    // outlive the catalogs and results. It does, since those are locals of the test bodies.
    CatalogInfoEntry entry_;
};

TEST_F(LocalCatalogFile, ReadsTheFileAndItsHeaderLines) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0) << last_error();
    EXPECT_STREQ(cat.filename(), path_.c_str());
    EXPECT_EQ(cat.numCols(), 5);
    EXPECT_STREQ(cat.colName(4), "name");
    EXPECT_STREQ(cat.symbol(), "diamond 5");
    EXPECT_EQ(cat.id_col(), 4);
    EXPECT_STREQ(cat.copyright(), "Local copyright");
    EXPECT_STREQ(cat.longName(), "Small") << "a header cannot rename the catalog";
    EXPECT_STREQ(cat.url(), path_.c_str());
}

// A local name server finds its names whatever their case and blanks, and
// looks them up anew once the file has changed; a plain local catalog
// matches ids exactly.
TEST_F(LocalCatalogFile, NameServerFindsNamesInTheCurrentFile) {
    entry_.servType("namesvr");
    LocalCatalog names(&entry_);
    ASSERT_EQ(names.status(), 0) << last_error();
    QueryResult r;
    // Asked with a blank and in capitals, this still finds the row written as beta, whose first
    // cell is 2.
    ASSERT_EQ(names.getObject("BE TA", 0, nullptr, r), 0) << last_error();
    ASSERT_EQ(r.numRows(), 1);
    EXPECT_STREQ(text(r, 0, 0), "2");

    std::string renamed = original_;
    // The name grows from 4 to 9 characters and the file gets a new inode, so the next call sees a
    // changed file. The names collected from the old text must then go too: beta has to stop
    // matching and Zeta_Star has to start.
    renamed.replace(renamed.find("beta"), 4, "Zeta_Star");
    replaceFile(path_, renamed);
    ASSERT_EQ(names.getObject("zeta star", 0, nullptr, r), 0) << last_error();
    ASSERT_EQ(r.numRows(), 1);
    EXPECT_STREQ(text(r, 0, 0), "2");
    // An unknown name is a search that succeeds with no rows, not an error: the status is 0 and
    // the count is 0.
    ASSERT_EQ(names.getObject("beta", 0, nullptr, r), 0) << last_error();
    EXPECT_EQ(r.numRows(), 0);
    EXPECT_THAT(names.closestNames("Zeta Sta"), StartsWith("Zeta_Star, "))
        << "the names of the file as it is now";

    // The second catalog is made from the same entry under its new type; the name server above is
    // not used after this point.
    entry_.servType("local");
    LocalCatalog plain(&entry_);
    ASSERT_EQ(plain.status(), 0) << last_error();
    ASSERT_EQ(plain.getObject("zeta star", 0, nullptr, r), 0) << last_error();
    EXPECT_EQ(r.numRows(), 0);
    ASSERT_EQ(plain.getObject("Zeta_Star", 0, nullptr, r), 0) << last_error();
    EXPECT_EQ(r.numRows(), 1);
    EXPECT_EQ(plain.closestNames("Zeta"), "") << "only a name server suggests names";
}

TEST_F(LocalCatalogFile, ConfiguredSymbolWinsOverTheHeader) {
    // The file's header says diamond 5, which ReadsTheFileAndItsHeaderLines shows to be used when
    // the entry has no symbol of its own.
    entry_.symbol("plus 2");
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0);
    EXPECT_STREQ(cat.symbol(), "plus 2");
}

TEST_F(LocalCatalogFile, QueriesFromMemory) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0);
    QueryResult r;
    ASSERT_EQ(cat.getObject("beta", 0, nullptr, r), 0) << last_error();
    ASSERT_EQ(r.numRows(), 1);
    EXPECT_STREQ(text(r, 0, 0), "2");
    EXPECT_EQ(r.entry(), &entry_);

    struct Search {
        // The radius is in arcminutes. The cases with both magnitudes 0 get rows of any magnitude,
        // so 0 to 0 acts as no limit.
        double radius, mag1, mag2;
        // maxRows is the limit asked for, with 0 for none; rows is the count expected back, and
        // more is 1 when the limit left matching rows out.
        int maxRows, rows, more;
        // The name in the first row once the result is sorted by magnitude.
        const char* first;
    };
    char* mag[] = {const_cast<char*>("mag")};
    // Beta, at 10.1 +20.1, is about 8 arcminutes from the centre and so inside the 10 arcminute
    // cone; gamma comes in at 20. Sorted by magnitude the three are gamma, alpha, beta. The last
    // case keeps two of them and must still begin with gamma, although alpha and beta come first
    // in the file: the rows are sorted before the limit cuts them.
    for (Search s : {Search{10, 0, 0, 0, 2, 0, "alpha"}, Search{20, 0, 0, 0, 3, 0, "gamma"},
                     Search{20, 12, 14, 0, 2, 0, "alpha"}, Search{20, 0, 0, 2, 2, 1, "gamma"}}) {
        AstroQuery q;
        q.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0)));
        q.radius(0, s.radius);
        q.mag(s.mag1, s.mag2);
        q.maxRows(s.maxRows);
        q.sort(1, mag);
        // query returns the number of rows found, where getObject returns a status of 0; a failed
        // query gives -1.
        EXPECT_EQ(cat.query(q, nullptr, r), s.rows) << s.radius << " " << s.mag1;
        EXPECT_EQ(cat.more(), s.more);
        EXPECT_STREQ(text(r, 0, 4), s.first);
    }
}

TEST_F(LocalCatalogFile, SavesTheResult) {
    LocalCatalog cat(&entry_);
    AstroQuery q;
    q.id("delta");
    QueryResult r;
    std::string out = path_ + ".out";
    // Given a file name, the query both fills r and writes the result to that file.
    ASSERT_EQ(cat.query(q, out.c_str(), r), 1) << last_error();
    std::string saved = readFile(out);
    EXPECT_THAT(saved, HasSubstr("serv_type: local\n"));
    // The cells are saved as they stand in the catalog, 30.0 and not 30, behind header lines that
    // include the entry's server type.
    EXPECT_THAT(saved, HasSubstr("4\t30.0\t-5.0\t9.0\tdelta\n"));
}

TEST_F(LocalCatalogFile, ReadsAChangedFileAgain) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.numCols(), 5);
    // No query is made between the change and the check: asking for the number of columns is
    // itself enough to make the catalog look at the file again.
    replaceFile(path_, "t\n\na\tb\n-\t-\n1\t2\n");
    EXPECT_EQ(cat.numCols(), 2) << "a new file is read at once";

    // The same size and inode, a modification time that differs only in
    // its nanoseconds: seen as a change.
    writeFile(path_, "t\n\nx\ty\n-\t-\n1\t2\n");
    // The time is set after the write, because writing sets it to the present. The catalog is not
    // asked anything in between, so it sees just the final stamp.
    setMtime(path_, 1000000000, 1);
    // This call is also a needed step: it makes the catalog read the file and remember the stamp
    // that the next version is compared with.
    EXPECT_STREQ(cat.colName(0), "x");
    writeFile(path_, "t\n\nu\tv\n-\t-\n1\t2\n");
    setMtime(path_, 1000000000, 2);
    EXPECT_STREQ(cat.colName(0), "u");

    // An unchanged stamp means an unchanged file: it is not read again.
    writeFile(path_, "t\n\np\tq\n-\t-\n1\t2\n");
    // The text differs but size, inode and modification time are those of the version already
    // read, so the old heading u stays. The inode's change time can't take part in the comparison:
    // it moves with each write, and utimensat can't set it back.
    setMtime(path_, 1000000000, 2);
    EXPECT_STREQ(cat.colName(0), "u");
}

// Every search over a changed file sees its new rows: the positions and
// the cone index kept from the old rows are not used.
TEST_F(LocalCatalogFile, ChangedRowsReachEverySearch) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0);
    char* nameCol[] = {const_cast<char*>("name")};
    char* lo[] = {const_cast<char*>("a")};
    char* hi[] = {const_cast<char*>("c")};
    // Runs one search and joins the names found in result order, each followed by a blank. The
    // query's status is not checked: a failed search shows as a string that differs from the one
    // expected.
    auto names = [&](AstroQuery q) {
        QueryResult r;
        cat.query(q, nullptr, r);
        std::string out;
        // Column 4 must exist in each row, since std::string can't be built from a null pointer.
        for (int i = 0; i < r.numRows(); i++) out += std::string(text(r, i, 4)) + " ";
        return out;
    };
    AstroQuery cone, mags, sortedMags, condition;
    cone.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0)));
    // This cone holds alpha, beta and gamma; delta, at 30.0 -5.0, is far outside.
    cone.radius(20);
    mags.mag(9, 12.6);
    sortedMags = mags;
    char* magCol[] = {const_cast<char*>("mag")};
    sortedMags.sort(1, magCol);
    // Names from a to c in string order: alpha and beta lie between the two, while delta and gamma
    // sort after c.
    condition.condition(1, nameCol, lo, hi);
    // Repeating the searches takes the catalog through its ways of answering a cone, and each pass
    // must give the same rows in the same order. The third pass also leaves an index of the old
    // rows in place for the change below to make void.
    for (int pass = 0; pass < 3; pass++) {  // values read, kept, indexed
        EXPECT_EQ(names(cone), "alpha beta gamma ");
        EXPECT_EQ(names(mags), "alpha gamma delta ");
        EXPECT_EQ(names(sortedMags), "delta gamma alpha ");
        EXPECT_EQ(names(condition), "alpha beta ");
    }
    // The same size, rows moved and renamed.
    std::string moved = original_;
    // Equal lengths keep the file's size the same, so the size can't give the change away. The old
    // text must be present: if find fails, replace throws out_of_range.
    auto change = [&](const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        moved.replace(moved.find(from), from.size(), to);
    };
    // Beta leaves the cone and, going from magnitude 13.5 to 10.5, enters the range 9 to 12.6.
    change("10.1\t20.1\t13.5\tbeta", "30.1\t-5.1\t10.5\tbxta");
    // Delta moves into the cone, 6 arcminutes north of its centre, and its new name falls between
    // a and c. An answer from old positions, magnitudes or names would therefore differ in at
    // least one of the searches below.
    change("30.0\t-5.0\t9.0\tdelta", "10.0\t20.1\t9.9\taelta");
    replaceFile(path_, moved);
    for (int pass = 0; pass < 3; pass++) {  // read anew, kept, indexed
        EXPECT_EQ(names(cone), "alpha gamma aelta ");
        // Unsorted results keep the order of the file, so aelta comes last here and first in the
        // search sorted by magnitude.
        EXPECT_EQ(names(mags), "alpha bxta gamma aelta ");
        EXPECT_EQ(names(sortedMags), "aelta bxta gamma alpha ");
        EXPECT_EQ(names(condition), "alpha bxta aelta ");
    }
}

// A result shares the rows of the file's text: reading a changed file, or
// dropping the catalog, leaves the rows it holds as they were found.
TEST_F(LocalCatalogFile, ResultsOutliveTheFileTheyCameFrom) {
    // Held by pointer so that the catalog can be destroyed while its results live on.
    std::unique_ptr<LocalCatalog> cat(new LocalCatalog(&entry_));
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(10.0, 20.0)));
    q.radius(20);
    QueryResult before;
    ASSERT_EQ(cat->query(q, nullptr, before), 3);
    replaceFile(path_, "t\n\nnr\tra\tdec\tmag\tname\n--\t--\t---\t---\t----\n"
                       "9\t10.0\t20.0\t1.0\tnew\n");
    QueryResult after;
    // This query makes the catalog read the new file and drop its hold on the old text, which
    // before still needs.
    ASSERT_EQ(cat->query(q, nullptr, after), 1);
    EXPECT_STREQ(text(after, 0, 4), "new");
    // From here on the rows in before have no catalog behind them.
    cat.reset();
    ASSERT_EQ(before.numRows(), 3);
    EXPECT_STREQ(text(before, 0, 4), "alpha");
    EXPECT_STREQ(text(before, 2, 4), "gamma");
    WorldCoords pos;
    // A position is worked out from the row's cells, so this reads the old text too and not just
    // pointers stored earlier; row 1 is beta, at 10.1.
    EXPECT_EQ(before.getPos(1, pos), 0);
    EXPECT_NEAR(pos.ra_deg(), 10.1, 1e-9);
}

TEST_F(LocalCatalogFile, MissingFileFailsUntilItIsBack) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0);
    ASSERT_EQ(unlink(path_.c_str()), 0);
    AstroQuery q;
    q.id("beta");
    QueryResult r;
    // The catalog opened well but looks at the file again for each search, so the loss is reported
    // instead of answered from memory. The column count gives -1 in the same way.
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_EQ(last_error(), "can't access file: " + path_ + ": No such file or directory");
    EXPECT_EQ(cat.numCols(), -1);
    writeFile(path_, original_);
    // The same object recovers once the file is back; it need not be opened again.
    EXPECT_EQ(cat.query(q, nullptr, r), 1) << last_error();
}

TEST_F(LocalCatalogFile, FileReplacedByTextFailsUntilRepaired) {
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0);
    replaceFile(path_, "just text\n");
    AstroQuery q;
    q.id("beta");
    QueryResult r;
    // The second attempt finds a file unchanged since the failed read. It must fail again with the
    // same message, and not take that stamp as proof that its rows are current. Clearing the error
    // first shows that the message comes from this attempt.
    for (int attempt = 0; attempt < 2; attempt++) {
        clear_error();
        EXPECT_EQ(cat.query(q, nullptr, r), -1);
        EXPECT_EQ(last_error(), "not a tab table (no heading and dashes line): " + path_);
    }
    replaceFile(path_, original_);
    EXPECT_EQ(cat.query(q, nullptr, r), 1) << last_error();
}

TEST_F(LocalCatalogFile, MissingOrBadFileAtConstruction) {
    entry_.url("/nonexistent/cat.tab");
    LocalCatalog missing(&entry_);
    // A constructor can't return a failure, so it is kept in status(), as 1; a query on an open
    // catalog returns -1 for the same kind of error.
    EXPECT_EQ(missing.status(), 1);
    EXPECT_STREQ(last_error(), "can't access file: /nonexistent/cat.tab: No such file or directory");
    std::string bad = fixture("notable.txt");
    entry_.url(bad.c_str());
    LocalCatalog text(&entry_);
    EXPECT_EQ(text.status(), 1);
    EXPECT_EQ(last_error(), "not a tab table (no heading and dashes line): " + bad);
    // A directory exists and can be examined but holds no table. The test asks just that the
    // message names it, not for its exact wording.
    std::string dir = "/tmp";
    entry_.url(dir.c_str());
    LocalCatalog directory(&entry_);
    EXPECT_EQ(directory.status(), 1);
    EXPECT_THAT(last_error(), HasSubstr("/tmp"));
}

// A null byte would end the text early and drop the rows behind it: the
// file is refused, at construction and when it changes to hold one.
TEST_F(LocalCatalogFile, NullByteInARowIsRefused) {
    std::string withNull = original_;
    // Puts one null after the b of beta. The overload with a count and a character is needed,
    // since a null given as a C string would insert nothing.
    withNull.insert(withNull.find("beta") + 1, 1, '\0');  // row 2 of 4
    writeFile(path_, withNull);
    LocalCatalog bad(&entry_);
    EXPECT_EQ(bad.status(), 1);
    EXPECT_EQ(last_error(), "null byte in data line 2 of: " + path_);
    writeFile(path_, original_);
    LocalCatalog cat(&entry_);
    ASSERT_EQ(cat.status(), 0) << last_error();
    replaceFile(path_, withNull);
    AstroQuery q;
    // Delta is in row 4, behind the null. Were the text cut there, the search would succeed with
    // no rows; -1 shows that the file was refused as a whole.
    q.id("delta");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_EQ(last_error(), "null byte in data line 2 of: " + path_);
}

TEST(LocalCatalogCheckTable, Cases) {
    struct Case {
        std::string file;
        int status;
        // The whole message expected; a good table must leave the error empty, which is why the
        // loop clears it before each call.
        std::string message;
    };
    const Case cases[] = {
        {fixture("small.tab"), 0, ""},
        {fixture("notable.txt"), 1,
         "not a tab table (no heading and dashes line): " + fixture("notable.txt")},
        {fixture("dashes-first.tab"), 1,
         "not a tab table (no heading and dashes line): " + fixture("dashes-first.tab")},
        {fixture("missing.tab"), 1,
         "can't open file: " + fixture("missing.tab") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        clear_error();
        // check_table needs no catalog or entry, just a file name. For a missing file its message
        // says can't open, where the LocalCatalog constructor says can't access.
        EXPECT_EQ(LocalCatalog::check_table(c.file.c_str()), c.status) << c.file;
        EXPECT_EQ(last_error(), c.message);
    }
}

// ---------------------------------------------------------------- open

// The catalog directory built from a configuration written by the test.
class LocalCatalogDirectory : public testing::Test {
protected:
    // The ASSERT leaves this helper and not the test that called it, so after a failed load the
    // test goes on to its own checks.
    void useConfig(const std::string& text) { ASSERT_EQ(config_.load(text), 0) << last_error(); }
    RootConfig config_;
};

TEST_F(LocalCatalogDirectory, OpenLocalEntriesAndFiles) {
    // The second entry names a file that doesn't exist. The configuration still loads; the failure
    // comes when that catalog is opened.
    useConfig("serv_type: local\nlong_name: Small\nshort_name: small\nurl: " +
              fixture("small.tab") +
              "\n\nserv_type: local\nlong_name: Gone\nshort_name: gone\nurl: /nonexistent/gone.tab\n");
    // open hands over a new catalog that the caller must delete, or null with the reason in
    // last_error().
    std::unique_ptr<AstroCatalog> small(AstroCatalog::open("small"));
    ASSERT_TRUE(small) << last_error();
    EXPECT_NE(dynamic_cast<LocalCatalog*>(small.get()), nullptr);
    EXPECT_EQ(small->numCols(), 5);

    EXPECT_EQ(AstroCatalog::open("gone"), nullptr);
    EXPECT_STREQ(last_error(), "can't access file: /nonexistent/gone.tab: No such file or directory");

    std::string path = fixture("small.tab");
    // A file's path serves in place of a short name; the header is read here too, as the id column
    // shows.
    std::unique_ptr<AstroCatalog> byPath(AstroCatalog::open(path.c_str()));
    ASSERT_TRUE(byPath) << last_error();
    EXPECT_STREQ(byPath->servType(), "local");
    EXPECT_EQ(byPath->id_col(), 4);

    std::string notable = fixture("notable.txt");
    EXPECT_EQ(AstroCatalog::open(notable.c_str()), nullptr);
    EXPECT_EQ(last_error(), "not a tab table (no heading and dashes line): " + notable);
}

TEST_F(LocalCatalogDirectory, OpenCatalogOutlivesALoadOfTheDirectory) {
    // Loading the configuration again replaces the whole tree; the entry of a
    // catalog opened before must stay usable (the sanitizer build checks it).
    useConfig("serv_type: local\nlong_name: Small\nshort_name: small\nurl: " +
              fixture("small.tab") + "\n");
    std::unique_ptr<AstroCatalog> small(AstroCatalog::open("small"));
    ASSERT_TRUE(small) << last_error();
    ASSERT_EQ(CatalogInfo::load(), 0) << last_error();
    // The old entry is still alive, held for the open catalog, so the new one can't have been
    // given its address: different pointers prove that the tree was replaced.
    EXPECT_NE(CatalogInfo::lookup(CatalogInfo::root(), "small"), small->entry());
    EXPECT_STREQ(small->longName(), "Small");
    AstroQuery q;
    // With no position, id or condition each row matches, and the limit takes 2 of the 4.
    q.maxRows(2);
    QueryResult result;
    EXPECT_EQ(small->query(q, nullptr, result), 2) << last_error();
    EXPECT_EQ(result.entry(), small->entry());
}

// ---------------------------------------------------------------- bundled data

class LocalCatalogBundled : public LocalCatalogDirectory {
protected:
    void SetUp() override { useConfig(bundledConfigText()); }
};

TEST_F(LocalCatalogBundled, NamesResolveWithoutNetwork) {
    struct Name {
        const char* name;
        double ra, dec;
    };
    // Positions in degrees. The three names of the Orion Nebula must give one and the same place,
    // whichever row answers.
    const Name names[] = {{"M42", 83.85, -5.45},
                          {"NGC 1976", 83.85, -5.45},
                          {"NGC1976", 83.85, -5.45},
                          {"Pleiades", 56.75105, 24.12465},
                          {"Sirius", 101.286963, -16.716108},
                          {"alpha CMa", 101.286963, -16.716108},
                          {"Polaris", 37.952933, 89.264089}};
    for (const Name& n : names) {
        WorldOrImageCoords pos;
        ASSERT_EQ(AstroCatalog::nameToWorldCoords(n.name, pos, "names"), 0)
            << n.name << ": " << last_error();
        // A tolerance of 1e-6 degrees is 0.0036 arcseconds, so the coordinates must come through
        // essentially as listed.
        EXPECT_NEAR(pos.ra_deg(), n.ra, 1e-6) << n.name;
        EXPECT_NEAR(pos.dec_deg(), n.dec, 1e-6) << n.name;
    }
}

// The spellings of the bundled objects that a user may give: other case,
// blanks, leading zeros, Greek letters spelled out or abbreviated, common
// names. Each resolves to the place of the object's own name (the rows of
// two catalogs may differ by a few arcseconds).
TEST_F(LocalCatalogBundled, NamesResolveWhateverTheirSpelling) {
    // Each pair is the spelling asked for and the name whose place it must give.
    const std::pair<const char*, const char*> spellings[] = {
        {"m31", "M31"},                   {"M 31", "M31"},
        {"NGC 224", "M31"},               {"NGC0224", "M31"},
        {"ngc 0224", "M31"},              {"Andromeda Galaxy", "M31"},
        {"andromeda galaxy", "M31"},      {"Orion Nebula", "M42"},
        {"Crab Nebula", "M1"},            {"pleiades", "M45"},
        {"Triangulum Galaxy", "M33"},     {"Whirlpool Galaxy", "M51"},
        {"Ring Nebula", "M57"},           {"Dumbbell Nebula", "M27"},
        {"Lagoon Nebula", "M8"},          {"Eagle Nebula", "M16"},
        {"Omega Nebula", "M17"},          {"Trifid Nebula", "M20"},
        {"Beehive Cluster", "M44"},       {"Sombrero Galaxy", "M104"},
        {"Hercules Cluster", "M13"},      {"Pinwheel Galaxy", "M101"},
        {"Bode's Galaxy", "M81"},         {"Cigar Galaxy", "M82"},
        {"Owl Nebula", "M97"},            {"Wild Duck Cluster", "M11"},
        {"alf Ori", "Betelgeuse"},        {"Alpha Ori", "Betelgeuse"},
        {"alpha Ori", "Betelgeuse"},      {"betelgeuse", "Betelgeuse"},
        {"BETELGEUSE", "Betelgeuse"},     {"58 Ori", "Betelgeuse"},
        {"hd039801", "Betelgeuse"},       {"Alpha CMa", "Sirius"},
        {"xi Pup", "ksi Pup"},            {"Kaus_Australis", "Kaus Australis"},
    };
    for (const auto& s : spellings) {
        WorldOrImageCoords pos, expected;
        // The expected place comes from the same name server, so the table needs no coordinates
        // and a corrected position in the data doesn't break the test.
        ASSERT_EQ(AstroCatalog::nameToWorldCoords(s.second, expected, "names"), 0)
            << s.second << ": " << last_error();
        ASSERT_EQ(AstroCatalog::nameToWorldCoords(s.first, pos, "names"), 0)
            << s.first << ": " << last_error();
        // dist gives arcminutes; times 60 this allows 20 arcseconds, or a third of an arcminute.
        EXPECT_LT(expected.wc().dist(pos.wc()) * 60.0, 20.0) << s.first << " (arcseconds)";
    }
}

// A name the name server does not know is named, with the closest names
// it knows.
TEST_F(LocalCatalogBundled, UnknownNamesGetTheClosestNames) {
    // The second text is the beginning of the message, so further suggestions may follow. The
    // comma and blank after a name make sure that the first suggestion is that whole name and not
    // a longer one.
    const std::pair<const char*, const char*> unknown[] = {
        {"Nobody", "object not found by name server names: Nobody; closest names: "},
        {"Betelgeuze",
         "object not found by name server names: Betelgeuze; closest names: Betelgeuse, "},
        {"Orion Nebul",
         "object not found by name server names: Orion Nebul; closest names: Orion Nebula, "},
        {"NGC 00224 0", "object not found by name server names: NGC 00224 0; closest names: "
                        "NGC0224, "},
    };
    for (const auto& u : unknown) {
        WorldOrImageCoords pos;
        EXPECT_EQ(AstroCatalog::nameToWorldCoords(u.first, pos, "names"), 1) << u.first;
        EXPECT_THAT(last_error(), StartsWith(u.second));
    }
}

// A plain local catalog matches ids exactly; the name server gives every
// row of a name, the one written as asked first.
TEST_F(LocalCatalogBundled, OnlyTheNameServerComparesNamesLoosely) {
    std::unique_ptr<AstroCatalog> messier(AstroCatalog::open("messier"));
    std::unique_ptr<AstroCatalog> names(AstroCatalog::open("names"));
    ASSERT_TRUE(messier && names) << last_error();
    QueryResult r;
    // The row is written M31, so a change of case, a blank or a leading zero is enough to miss it.
    // The search still succeeds, with no rows.
    for (const char* id : {"m31", "M 31", "M031"}) {
        ASSERT_EQ(messier->getObject(id, 0, nullptr, r), 0) << last_error();
        EXPECT_EQ(r.numRows(), 0) << id;
    }
    AstroQuery q;
    q.id("NGC 224");
    // Three spellings of one object are three rows. NGC 224 is first because it is what was asked
    // for; a limit of 2 then drops the last and sets more().
    ASSERT_EQ(names->query(q, nullptr, r), 3) << last_error();
    EXPECT_STREQ(text(r, 0, 0), "NGC 224");
    EXPECT_STREQ(text(r, 1, 0), "NGC0224");
    EXPECT_STREQ(text(r, 2, 0), "NGC224");
    q.maxRows(2);
    ASSERT_EQ(names->query(q, nullptr, r), 2) << last_error();
    EXPECT_EQ(names->more(), 1);
}

TEST_F(LocalCatalogBundled, ObjectsNearANamedObjectByMagnitude) {
    WorldOrImageCoords center;
    ASSERT_EQ(AstroCatalog::nameToWorldCoords("M42", center, "names"), 0) << last_error();
    std::unique_ptr<AstroCatalog> messier(AstroCatalog::open("messier"));
    ASSERT_TRUE(messier) << last_error();
    AstroQuery q;
    q.pos(center);
    // Radii are in arcminutes, so this is 7 degrees. The inner radius of 0 keeps M42 itself, which
    // leads the list as the brightest.
    q.radius(0, 7 * 60);
    char* mag[] = {const_cast<char*>("mag")};
    q.sort(1, mag);
    QueryResult r;
    ASSERT_EQ(messier->query(q, nullptr, r), 3) << last_error();
    EXPECT_STREQ(text(r, 0, 0), "M42");
    EXPECT_STREQ(text(r, 1, 0), "M78");
    EXPECT_STREQ(text(r, 2, 0), "M43");
}

TEST_F(LocalCatalogBundled, CatalogContents) {
    std::unique_ptr<AstroCatalog> messier(AstroCatalog::open("messier"));
    std::unique_ptr<AstroCatalog> stars(AstroCatalog::open("stars"));
    ASSERT_TRUE(messier && stars) << last_error();
    char* n = const_cast<char*>("id");
    char* lo = const_cast<char*>("");
    // The tilde sorts after all ASCII letters and digits, so ids made of these fall below this
    // bound and the search returns the whole catalog.
    char* hi = const_cast<char*>("~");
    QueryResult all;
    int nrows = 0;
    // nrows is filled by the call with the number of rows found, which is what the counts below
    // check.
    ASSERT_EQ(messier->CatalogSearch(0, nullptr, 1, &n, &lo, &hi, 0, nullptr, nrows, all), 0);
    EXPECT_EQ(nrows, 109) << "M1 to M110 without M102";
    EXPECT_STREQ(messier->copyright(),
                 "positions and magnitudes from messier.cat of astronomical-almanac");
    ASSERT_EQ(stars->CatalogSearch(0, nullptr, 1, &n, &lo, &hi, 0, nullptr, nrows, all), 0);
    EXPECT_EQ(nrows, 60);
    EXPECT_EQ(messier->colIndex("names"), 4);
}

// Messier rows that the source gives for equinox 1986.5, precessed by the
// conversion script: they agree with WorldCoords' IAU 1976 precession.
TEST_F(LocalCatalogBundled, PrecessedRowsAgreeWithWorldCoords) {
    struct Row {
        const char* id;
        const char* ra;
        const char* dec;
    };
    const Row rows[] = {{"M31", "00:42:00.0", "+41:11:42"},
                        {"M44", "08:39:18", "+20:02:00"},
                        {"M45", "03:46:12", "+24:05:00"},
                        {"M104", "12:39:16.8", "-11:33:00"}};
    std::unique_ptr<AstroCatalog> messier(AstroCatalog::open("messier"));
    ASSERT_TRUE(messier) << last_error();
    for (const Row& row : rows) {
        QueryResult r;
        ASSERT_EQ(messier->getObject(row.id, 0, nullptr, r), 0) << row.id;
        ASSERT_EQ(r.numRows(), 1) << row.id;
        // The source position is given with its own equinox, so WorldCoords does the precession
        // here, independently of the script that made the file.
        WorldCoords fromSource(row.ra, row.dec, "J1986.5");
        WorldCoords inFile;
        ASSERT_EQ(r.getPos(0, inFile), 0) << row.id;
        // Precession shifts positions by roughly 50 arcseconds a year, so a limit of 0.1
        // arcseconds would show even a hundredth of a year's error in the equinox.
        EXPECT_LT(fromSource.dist(inFile) * 60.0, 0.1) << row.id << " (arcseconds)";
    }
}

}  // namespace
