// The catquery program run as a user runs it: its exit status, standard
// output and standard error, against the bundled catalogs, local catalog
// files and the test HTTP server. Its outputs are read back by the library
// (tab tables, VOTables) and by Python's csv and json modules (and astropy's
// VOTable reader when there is one).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BundledConfig.h"
#include "ClosedPort.h"
#include "FileText.h"
#include "RootConfig.h"
#include "ScratchDir.h"
#include "TestServer.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "catalogs/VOTableReply.h"
#include "platform/ErrorRecord.h"
#include "platform/WorldCoords.h"

namespace {

// The start of the usage text. Help must begin with it, while a usage error gives it on a line
// after the message.
const std::string usageLine = "usage: catquery [-c catalog]";

// status is the exit code, or 128 plus the signal number if a signal ended the program, so signal
// 11 would give 139.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Environment changes of a run: a value sets the variable, null unsets it.
using Env = std::map<std::string, const char*>;

// The build folder: the parent of this test program's folder (tests/).
std::string buildDir() {
    char path[4096];
    // readlink writes no terminating zero, so the string is made from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string self(path, size_t(n));
    // Drops the last part of the path twice: "/b/tests/prog" gives "/b/tests" and then "/b".
    std::string tests = self.substr(0, self.rfind('/'));
    return tests.substr(0, tests.rfind('/'));
}

// Runs catquery with args in folder dir, its standard error going to errFd
// when not -1 (else to a file, as stdout); CATLIB_CONFIG and NEVALO_CONFIG
// are unset unless env gives them.
RunResult runCatquery(const ScratchDir& dir, const std::vector<std::string>& args, const Env& env = {},
                int errFd = -1) {
    // Each run overwrites these two files, so a test that needs an earlier output must copy it.
    // The child keeps the test's working directory; the folder only receives the output, which is
    // why tests pass full paths.
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const std::string program = buildDir() + "/catquery";
    // The pointers refer to the strings in args, which live until the call returns. The list is
    // built before the fork and must end in a null pointer for execv.
    std::vector<char*> argv{const_cast<char*>("catquery")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Unset first, then the test's own values, so that settings in the developer's environment
        // can't change a result.
        unsetenv("CATLIB_CONFIG");
        unsetenv("NEVALO_CONFIG");
        for (const auto& [name, value] : env)
            value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = errFd >= 0 ? errFd : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Takes the place of standard output and standard error for the program that execv starts.
        dup2(o, 1);
        dup2(e, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; 127 is also the shell's status for a command not found.
        // _exit leaves without flushing the buffers or running the exit handlers copied from the
        // test program.
        _exit(127);
    }
    RunResult r;
    int status = 0;
    // Waits for the program to end before its output files are read.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(out);
    // With a descriptor given by the caller, err stays empty and the caller must collect the text
    // itself.
    if (errFd < 0) r.err = readFile(err);
    return r;
}

// Runs python3 with the program text and arguments; its standard output.
std::string python(const ScratchDir& dir, const std::string& program,
                   const std::vector<std::string>& args) {
    writeFile(dir.file("check.py"), program);
    // Single quotes protect blanks in the paths; an argument containing a single quote would break
    // the command.
    std::string command = "/usr/bin/python3 '" + dir.file("check.py") + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    // Standard error goes into the same file, so a Python traceback ends up in the text the test
    // prints.
    command += " > '" + dir.file("python.out") + "' 2>&1";
    int status = system(command.c_str());
    std::string said = readFile(dir.file("python.out"));
    // The prefix makes a failed script differ from any expected output, so callers need only
    // compare the text.
    return status == 0 ? said : "python3 failed: " + said;
}

// The rows of a CSV file, one line each, the fields joined by " | "; bytes
// that are not UTF-8 pass as they are.
const char csvReader[] =
    "import csv, sys\n"
    "sys.stdout.reconfigure(errors='surrogateescape')\n"
    "with open(sys.argv[1], newline='', errors='surrogateescape') as f:\n"
    "    for row in csv.reader(f, strict=True):\n"
    "        print(' | '.join(row))\n";

// The objects of a JSON file, one line each: key=value with the value's
// Python type.
const char jsonReader[] =
    "import json, sys\n"
    "with open(sys.argv[1], encoding='utf-8') as f:\n"
    "    rows = json.load(f)\n"
    "assert isinstance(rows, list)\n"
    "for row in rows:\n"
    "    print(' '.join('%s=%r' % (k, v) for k, v in row.items()))\n";

// A small local catalog whose cells need quoting in CSV and escaping in
// JSON, and texts that look like numbers.
const char oddTable[] =
    "Odd cells\n"
    "\n"
    "id\tra\tdec\tmag\tcode\tnote\n"
    "--\t--\t---\t---\t----\t----\n"
    "007\t10.0\t20.0\t5.5\t12abc\tsays \"hi\", twice\n"
    "A2\t10.01\t20.0\t+6\t0x1A\tback\\slash\n"
    "B3\t10.02\t20.01\t1e1\tnan\t\xc3\xa9t\xe9\n";

// GoogleTest makes a new fixture object for each test, so each test gets its own folder object.
class CatQueryTest : public ::testing::Test {
protected:
    ScratchDir dir_{"catquery_test"};
};

TEST_F(CatQueryTest, BundledCatalogsAnswerANameWithoutConfiguration) {
    // No -c option and no configuration variable: the program must find both the object and a
    // catalog by itself. The radius is in arcminutes.
    RunResult r = runCatquery(dir_, {"-name", "M42", "-radius", "120"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    // distance and pa are columns added by the query, measured from the position found for the
    // name, hence the zeros in M42's own row.
    EXPECT_NE(r.out.find("id\tra\tdec\tmag\tnames\tdistance\tpa\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("M42\t83.85000\t-5.45000\t4.0\tNGC1976\t0.0000\t0.000\n"),
              std::string::npos) << r.out;
    // A neighbour within the radius is listed too, so the name serves as the centre of a search
    // and not just as a key.
    EXPECT_NE(r.out.find("M43\t"), std::string::npos);
}

TEST_F(CatQueryTest, ConfigurationSettingIsFollowed) {
    writeFile(dir_.file("odd.tab"), oddTable);
    // The entries use relative names, and the files lie beside my.cfg, not in the working
    // directory of the run.
    writeFile(dir_.file("my.cfg"),
              "serv_type: local\nlong_name: Odd Cells\nshort_name: odd\nurl: odd.tab\n\n"
              "serv_type: directory\nlong_name: More\nshort_name: more\nurl: file:more.cfg\n");
    writeFile(dir_.file("more.cfg"),
              "serv_type: local\nlong_name: Odd Again\nshort_name: odd2\nurl: odd.tab\n");
    std::string url = "file:" + dir_.file("my.cfg");
    // runCatquery clears both variables, so each turn shows that one of them is enough by itself.
    for (const char* var : {"CATLIB_CONFIG", "NEVALO_CONFIG"}) {
        RunResult r = runCatquery(dir_, {"-list"}, {{var, url.c_str()}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("odd\tlocal\tOdd Cells\n"), 0u) << var << ": " << r.out;
        // The configuration replaces the bundled catalogs; it isn't added to them.
        EXPECT_EQ(r.out.find("messier"), std::string::npos) << var;
    }
    // A configuration that can't be read is told, and the library's
    // fallback used.
    RunResult r = runCatquery(dir_, {"-list"}, {{"CATLIB_CONFIG", "file:/nonexistent.cfg"},
                                               {"NEVALO_CONFIG", url.c_str()}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("odd\tlocal\tOdd Cells\n"), 0u) << r.out;
    EXPECT_EQ(r.err, "catquery: can't read the catalog configuration file:/nonexistent.cfg "
                     "(CATLIB_CONFIG); using " + url + "\n");
    // With a directory's name, -list shows the entries of that directory's own configuration.
    r = runCatquery(dir_, {"-list", "more"}, {{"CATLIB_CONFIG", url.c_str()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "odd2\tlocal\tOdd Again\n");
    // Without -c the id is still found in odd.tab, and the cells keep their text, "+6" included.
    r = runCatquery(dir_, {"-id", "A2"}, {{"CATLIB_CONFIG", url.c_str()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("A2\t10.01\t20.0\t+6\t"), std::string::npos) << r.out;
}

// A catalog in image coordinates: a distance in pixels and no angle.
TEST_F(CatQueryTest, ImageCoordinatesGiveADistanceInPixels) {
    // The -1 values turn off the sky position, and x_col and y_col take its place.
    writeFile(dir_.file("pixels.tab"),
              "Pixels\nra_col: -1\ndec_col: -1\nx_col: 1\ny_col: 2\n\n"
              "id\tx\ty\n--\t-\t-\na\t10\t10\nb\t13\t14\nc\t30\t30\n");
    RunResult r = runCatquery(dir_, {"-c", dir_.file("pixels.tab"), "-pos", "10 10", "-radius",
                                     "5", "-format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // From (10, 10) to (13, 14) is the root of 9 + 16, exactly 5, so a row on the radius is kept;
    // (30, 30) is about 28 pixels away and left out. There is no pa column, and CSV lines end in
    // CR LF.
    EXPECT_EQ(r.out, "id,x,y,distance\r\na,10,10,0.0000\r\nb,13,14,5.0000\r\n");
}

// The tab form opens again as a local catalog with the same rows and
// positions, also when -columns reorders the columns.
TEST_F(CatQueryTest, TabOutputReopensAsALocalCatalog) {
    // The saved file is opened by the library within the test itself, which gets its configuration
    // here rather than from the program being run.
    RootConfig config;
    ASSERT_EQ(config.load(bundledConfigText()), 0) << last_error();
    // raCol is the index ra must have in the saved file: 1 in the catalog's own order, 4 after
    // "mag names dec id ra".
    struct Case {
        std::vector<std::string> columns;
        int raCol;
    } cases[] = {{{}, 1}, {{"-columns", "mag names dec id ra"}, 4}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-c", "bsc", "-pos", "88.7925 7.4069", "-radius", "200",
                                         "-sort", "mag", "-o", dir_.file("near.tab")};
        // The list of columns is one argument with blanks in it, so the second case adds just two
        // words.
        args.insert(args.end(), c.columns.begin(), c.columns.end());
        RunResult r = runCatquery(dir_, args);
        ASSERT_EQ(r.status, 0) << r.err;
        // With -o the table goes to the file and nothing is printed.
        EXPECT_EQ(r.out, "");
        std::unique_ptr<AstroCatalog> cat(AstroCatalog::open(dir_.file("near.tab").c_str()));
        ASSERT_TRUE(cat) << last_error();
        // The file must carry the new column numbers, otherwise the positions would be read from
        // the wrong columns.
        EXPECT_EQ(cat->ra_col(), c.raCol);
        // A query without conditions returns the rows of the file; more than one is needed for the
        // loop below to check anything.
        AstroQuery q;
        QueryResult result;
        ASSERT_GT(cat->query(q, nullptr, result), 1) << last_error();
        char* id = nullptr;
        ASSERT_EQ(result.get(0, "id", id), 0);
        EXPECT_STREQ(id, "HR 2061");  // the brightest, Betelgeuse itself
        // Starts at -1 so that a value never set can't pass for a distance of 0. The column is
        // there in the second case too, although -columns doesn't name it.
        double distance = -1;
        ASSERT_EQ(result.get(0, "distance", distance), 0);
        EXPECT_EQ(distance, 0.0);
        WorldCoords pos;
        ASSERT_EQ(result.getPos(0, pos), 0) << last_error();
        EXPECT_NEAR(pos.ra_deg(), 88.7925, 1e-3);
        EXPECT_NEAR(pos.dec_deg(), 7.4069, 1e-3);
        // Row 0 is the star at the centre; the others must lie away from it and within the 200
        // arcminutes asked for.
        for (int row = 1; row < result.numRows(); row++) {
            ASSERT_EQ(result.get(row, "distance", distance), 0);
            EXPECT_GT(distance, 0.0);
            EXPECT_LE(distance, 200.0);
        }
    }
}

TEST_F(CatQueryTest, CsvOutputReadsBackWithPythonsReader) {
    writeFile(dir_.file("odd.tab"), oddTable);
    RunResult r = runCatquery(dir_, {"-c", dir_.file("odd.tab"), "-pos", "10.0 20.0", "-radius", "5",
                               "-format", "csv", "-o", dir_.file("odd.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir_.file("odd.csv")).find("\r\n"), std::string::npos);
    // CSV keeps the cell texts as they are: "007", "+6" and "0x1A" are not turned into numbers,
    // and the byte E9 passes unchanged. A2 lies 0.01 degrees east at declination 20, so its
    // distance is 0.6 times cos 20, or 0.5638 arcminutes.
    EXPECT_EQ(python(dir_, csvReader, {dir_.file("odd.csv")}),
              "id | ra | dec | mag | code | note | distance | pa\n"
              "007 | 10.0 | 20.0 | 5.5 | 12abc | says \"hi\", twice | 0.0000 | 0.000\n"
              "A2 | 10.01 | 20.0 | +6 | 0x1A | back\\slash | 0.5638 | 89.998\n"
              "B3 | 10.02 | 20.01 | 1e1 | nan | \xc3\xa9t\xe9 | 1.2773 | 61.979\n");
}

TEST_F(CatQueryTest, JsonOutputReadsBackWithPythonsReader) {
    writeFile(dir_.file("odd.tab"), oddTable);
    // A search by id has no centre, so the objects have no distance or pa.
    RunResult r = runCatquery(dir_, {"-c", dir_.file("odd.tab"), "-id", "007", "-format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    writeFile(dir_.file("one.json"), r.out);
    // JSON allows no leading zeros, so 007 is written as a number and Python reads 7.
    EXPECT_EQ(python(dir_, jsonReader, {dir_.file("one.json")}),
              "id=7 ra=10.0 dec=20.0 mag=5.5 code='12abc' note='says \"hi\", twice'\n");
    // Numbers keep their digits where JSON allows them ("1e1", not "+6");
    // a cell that is more than a number, or not a finite one, is a text; a
    // byte that is not UTF-8 is read as Latin-1.
    r = runCatquery(dir_, {"-c", dir_.file("odd.tab"), "-searchcols", "id", "-minvalues", "A",
                           "-maxvalues", "Z", "-format", "json", "-o", dir_.file("two.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    // 0x1A arrives as 26 and "nan" as a string. Python's %r doubles the backslash when printing,
    // so the value itself has one.
    EXPECT_EQ(python(dir_, jsonReader, {dir_.file("two.json")}),
              "id='A2' ra=10.01 dec=20.0 mag=6 code=26 note='back\\\\slash'\n"
              "id='B3' ra=10.02 dec=20.01 mag=10.0 code='nan' note='\xc3\xa9t\xc3\xa9'\n");
    std::string two = readFile(dir_.file("two.json"));
    // Looks at the file's own text, since Python shows 1e1 as 10.0 and would hide how it was
    // written.
    EXPECT_NE(two.find("\"mag\": 6,"), std::string::npos) << two;
    EXPECT_NE(two.find("\"mag\": 1e1,"), std::string::npos) << two;
}

// The cells of a table text, a line per row, cells joined by " | ".
std::string cellsOf(const std::string& text) {
    // Goes through the library's reader, so two table texts with the same cells compare equal
    // whatever lines stand before the heading.
    QueryResult r;
    if (r.init(text.c_str()) != 0) return std::string("error: ") + last_error();
    std::string out;
    for (int c = 0; c < r.numCols(); c++) out += std::string(c ? " | " : "") + r.colName(c);
    out += "\n";
    for (int i = 0; i < r.numRows(); i++) {
        for (int c = 0; c < r.numCols(); c++) {
            // Stays null if get fails, and the cell is then shown as empty.
            char* cell = nullptr;
            r.get(i, c, cell);
            out += std::string(c ? " | " : "") + (cell ? cell : "");
        }
        out += "\n";
    }
    return out;
}

// The VOTable text read back as a catalog server's reply is.
std::string votableAsTab(const std::string& xml) {
    VOTableReading how;
    // Asks for the id and position columns, so that the "id_col" and "ra_col" lines appear when
    // the VOTable marks them.
    how.findIdCol = how.findPositionCols = true;
    VOTableConversion out;
    if (convertVOTable(xml.data(), xml.size(), how, out) != 0)
        return std::string("error: ") + last_error();
    return out.table;
}

TEST_F(CatQueryTest, VOTableOutputReadsBackInTheLibrary) {
    writeFile(dir_.file("odd.tab"), oddTable);
    const std::vector<std::string> query = {"-c", dir_.file("odd.tab"), "-pos", "10 20",
                                            "-radius", "10"};
    // Copies the common options before adding more, so the runs differ only in what is passed
    // here.
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args = query;
        args.insert(args.end(), more.begin(), more.end());
        return runCatquery(dir_, args);
    };
    RunResult tab = run({});
    RunResult xml = run({"-format", "votable"});
    ASSERT_EQ(tab.status, 0) << tab.err;
    ASSERT_EQ(xml.status, 0) << xml.err;
    // The same cells as the tab table (the Latin-1 byte as UTF-8), the id
    // and position columns marked.
    std::string text = votableAsTab(xml.out);
    const std::string marked = "id_col: 0\nra_col: 1\ndec_col: 2\n";
    EXPECT_EQ(text.compare(0, marked.size(), marked), 0) << text;
    std::string expected = cellsOf(tab.out);
    // Adding 1 steps over the "t" to the Latin-1 byte. If nothing is found, npos + 1 wraps to 0,
    // which the next line checks for.
    size_t latin1 = expected.find("t\xe9 | ") + 1;
    ASSERT_NE(latin1, 0u) << expected;
    // The one difference allowed between the two outputs: the tab table keeps the byte, and XML
    // has it as two bytes of UTF-8.
    expected.replace(latin1, 1, "\xc3\xa9");
    EXPECT_EQ(cellsOf(text), expected);

    // To a file, replaced whole; the name does not choose the form.
    writeFile(dir_.file("out.xml"), std::string(100000, 'x'));
    ASSERT_EQ(run({"-format", "votable", "-o", dir_.file("out.xml")}).status, 0);
    EXPECT_EQ(readFile(dir_.file("out.xml")), xml.out);
    // Without -format the output is a tab table, although the file's name ends in ".xml".
    ASSERT_EQ(run({"-o", dir_.file("out.xml")}).status, 0);
    EXPECT_EQ(readFile(dir_.file("out.xml")), tab.out);
}

// The rows astropy reads from a VOTable file, one line each; "skip" when
// python3 has no astropy.
const char astropyReader[] =
    "import sys\n"
    "try:\n"
    "    from astropy.io.votable import parse_single_table\n"
    "except ImportError:\n"
    "    print('skip'); sys.exit(0)\n"
    "t = parse_single_table(sys.argv[1]).to_table()\n"
    "print(' | '.join('%s:%s' % (c, t[c].dtype.kind) for c in t.colnames))\n"
    "for row in t:\n"
    "    print(' | '.join('--' if v is None or str(v) == '--' else str(v) for v in row))\n";

TEST_F(CatQueryTest, VOTableOutputReadsBackWithAstropy) {
    writeFile(dir_.file("odd.tab"), oddTable);
    // Three columns are named, and distance and pa follow them unasked.
    RunResult r = runCatquery(dir_, {"-c", dir_.file("odd.tab"), "-pos", "10 20", "-radius", "10",
                                     "-columns", "id mag code", "-format", "votable", "-o",
                                     dir_.file("odd.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string said = python(dir_, astropyReader, {dir_.file("odd.xml")});
    // astropy is optional; without it the test is reported as skipped, not as passed.
    if (said == "skip\n") GTEST_SKIP() << "python3 has no astropy";
    // The first line gives each column's kind: O for text, f for floating point. One cell that
    // isn't a number makes the whole column text, so code keeps "0x1A" here, where JSON decides
    // cell by cell and writes 26.
    EXPECT_EQ(said,
              "id:O | mag:f | code:O | distance:f | pa:f\n"
              "007 | 5.5 | 12abc | 0.0 | 0.0\n"
              "A2 | 6.0 | 0x1A | 0.5638 | 89.998\n"
              "B3 | 10.0 | nan | 1.2773 | 61.979\n");
}

TEST_F(CatQueryTest, NoRowsIsNotAnError) {
    // An empty result is still a valid document: an empty array in JSON, and the heading line
    // alone in CSV.
    struct Case {
        const char* format;
        const char* out;
    } cases[] = {{"json", "[]\n"}, {"csv", "id,ra,dec,mag,names,distance,pa\r\n"}};
    for (const Case& c : cases) {
        RunResult r = runCatquery(dir_, {"-pos", "0 -89", "-radius", "1", "-format", c.format});
        EXPECT_EQ(r.status, 0) << c.format;
        EXPECT_EQ(r.out, c.out) << c.format;
        // The remark goes to standard error, so a script reading the output gets nothing but data.
        EXPECT_EQ(r.err, "catquery: no rows\n") << c.format;
    }
}

TEST_F(CatQueryTest, TruncationIsToldOnStandardError) {
    // Three rows are allowed and more match, so the output is cut and the cut must be told. No
    // position is given, so there is no distance column.
    RunResult r = runCatquery(dir_, {"-c", "bsc", "-mag", "-2 1.5", "-sort", "mag", "-nrows", "3",
                               "-columns", "id mag", "-format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "id,mag\r\nHR 2491,-1.46\r\nHR 2326,-0.72\r\nHR 5340,-0.04\r\n");
    EXPECT_EQ(r.err, "catquery: more rows available: raise -nrows (3 rows written)\n");
    // One star falls in this range and the limit is 1. The program must tell a result that just
    // fits from one that was cut.
    r = runCatquery(dir_, {"-c", "bsc", "-mag", "-2 -1", "-nrows", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << "exactly the limit is not a cut";
}

TEST_F(CatQueryTest, ListAndDescribe) {
    RunResult r = runCatquery(dir_, {"-list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Position 0 means that the list begins with these entries, in this order; what follows them
    // is left open.
    EXPECT_EQ(r.out.find("messier\tlocal\tMessier Objects\nstars\tlocal\tBright Stars\n"
                         "bsc\tlocal\tYale Bright Star Catalogue\nnames\tnamesvr\t"
                         "Local Object Names\n"),
              0u) << r.out;
    r = runCatquery(dir_, {"-describe", "bsc"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The column numbers count from 0, as in the configuration entries.
    EXPECT_EQ(r.out,
              "Yale Bright Star Catalogue (bsc): local\n"
              "coordinates: world, equinox 2000\n"
              "id column: 0 (id)\nra column: 1 (ra)\ndec column: 2 (dec)\n"
              "columns:\n0\tid\n1\tra\n2\tdec\n3\tmag\n4\tnames\n5\thd\n6\tsao\n");
}

TEST_F(CatQueryTest, HelpListsEveryOption) {
    RunResult r = runCatquery(dir_, {"--help"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find(usageLine), 0u);
    // The blank after each word keeps "-sort" from being satisfied by "-sortorder", and "-o" by
    // some longer word.
    for (const char* option : {"-name", "-pos", "-equinox", "-radius", "-mag", "-nrows", "-sort",
                               "-sortorder", "-columns", "-id", "-search", "-o", "-format",
                               "-list", "-describe", "arcminutes", "CATLIB_CONFIG"})
        EXPECT_NE(r.out.find(std::string(option) + " "), std::string::npos) << option;
}

TEST_F(CatQueryTest, UsageErrorsExitWithTwoAndTheUsageLine) {
    // Mistakes in the form of the command line: unknown words, missing or empty values, options
    // that exclude each other. "-search mag 1" still lacks a value.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-bogus", "1"}, "unknown option: -bogus"},
        {{"M42"}, "expected an option (a word beginning with \"-\"), not: M42"},
        {{"-name", "M42", "-radius"}, "missing value for option -radius"},
        {{"-search", "mag", "1"}, "missing value for option -search"},
        {{"-format", "xml"}, "unknown output format (tab, csv, json or votable): xml"},
        {{"-o", ""}, "empty value for option -o"},
        {{"-list", "-name", "M42"}, "-list and -describe take no query options: -name"},
        {{"-describe", "bsc", "-format", "csv"}, "-list and -describe write to standard output"},
        {{"-list", "-describe", "bsc"}, "only one of -list and -describe may be given: -describe"},
    };
    for (const Case& c : cases) {
        RunResult r = runCatquery(dir_, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        // Nothing may reach standard output, even when the command line is only partly wrong.
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err.find(std::string("catquery: ") + c.message), 0u) << r.err;
        // The message comes first and the usage text starts a line of its own after it.
        EXPECT_NE(r.err.find("\n" + usageLine), std::string::npos) << r.err;
    }
}

TEST_F(CatQueryTest, ErrorsExitWithOneAndNameTheBadValue) {
    // An existing file for the failing run with -o old.csv below; its content is checked after the
    // loop.
    writeFile(dir_.file("old.csv"), "old content\n");
    // These command lines are well formed, but a value is bad or can't be used. The status is then
    // 1 rather than 2, and the message names the value or the option concerned.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-c", "nosuch", "-id", "1"}, "unknown catalog name: nosuch"},
        {{"-name", "NoSuchObject"}, "NoSuchObject"},
        {{"-pos", "83 -5", "-radius", "abc"},
         "bad min radius value: expected a number but got \"abc\""},
        {{"-pos", "83 -5", "-radius", "1 x"},
         "bad max radius value: expected a number but got \"x\""},
        {{"-pos", "83 -5", "-radius", "1 2 3"}, "expected 1 or 2 values for -radius option"},
        {{"-mag", "bright"}, "bad min magnitude value: expected a number but got \"bright\""},
        {{"-nrows", "ten"}, "bad value for max number of rows: expected a whole number but got "
                            "\"ten\""},
        {{"-nrows", "99999999999"}, "max number of rows out of range: 99999999999"},
        {{"-nrows", "-1"}, "negative value set for max number of rows"},
        {{"-pos", "83 -95"}, "-95"},
        {{"-pos", "83"}, "expected -pos {ra dec} or {ra1 dec1 ra2 dec2}"},
        {{"-pos", "83 -5", "-equinox", "2000"}, "-equinox should precede the -pos argument"},
        {{"-equinox", "J20x0"}, "J20x0"},
        {{"-radius", "5"}, "radius for catalog query set with no center position"},
        {{"-sortorder", "up"}, "expected -sortorder increasing (or decreasing), not: up"},
        {{"-sort", "nosuch"}, "nosuch"},
        {{"-columns", "id nosuch"}, "no column of that name in the result: nosuch"},
        {{"-searchcols", "mag names", "-minvalues", "1"},
         "number of items for -minvalues not the same as for -searchcols"},
        {{"-columns", ""}, "expected a list of values for -columns option"},
        {{"-id", "M1", "-o", "/nonexistent/folder/out.tab"}, "/nonexistent/folder/out.tab"},
        {{"-id", "M1", "-columns", "nosuch", "-o", dir_.file("old.csv")}, "nosuch"},
        {{"-describe", "nosuch"}, "nosuch"},
        {{"-list", "nosuch"}, "no catalog directory called: nosuch"},
    };
    for (const Case& c : cases) {
        RunResult r = runCatquery(dir_, c.args);
        EXPECT_EQ(r.status, 1) << c.message << "\n" << r.err;
        // A run that fails writes no part of a table, so a script can't mistake it for a short
        // result.
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err.find("catquery: "), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The usage text belongs to status 2 and would only bury the message here.
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    }
    // The failed runs left the old file as it was, and no companion beside it.
    EXPECT_EQ(readFile(dir_.file("old.csv")), "old content\n");
    // stdout and stderr are runCatquery's own files. A partly written output left in the folder
    // would show up as a further name.
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"old.csv", "stderr", "stdout"}));
}

TEST_F(CatQueryTest, OutputFileIsReplacedWhole) {
    // Much longer than the new output, so a file that was not cut to its new length would fail the
    // exact comparison.
    writeFile(dir_.file("out.json"), std::string(100000, 'x'));
    RunResult r = runCatquery(dir_, {"-c", "messier", "-id", "M1", "-columns", "id mag", "-format",
                               "json", "-o", dir_.file("out.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir_.file("out.json")), "[\n{\"id\": \"M1\", \"mag\": 8.4}\n]\n");
}

// A catalog server: the test HTTP server's table, whose three rows the
// catalog cuts to the row limit.
class CatQueryServerTest : public SharedTestServer<CatQueryServerTest> {
protected:
    // Writes the same file each time, so a test can move the catalog to another address between
    // runs. Only ra_col and dec_col are given, counting from 0.
    std::string config(const std::string& url) {
        std::string path = dir_.file("server.cfg");
        writeFile(path, "serv_type: catalog\nlong_name: Served Stars\nshort_name: served\n"
                        "url: " + url + "\nra_col: 2\ndec_col: 3\n");
        return "file:" + path;
    }
    // The limit of 2 is one less than the number of rows served, so a successful run with this
    // query is always a cut one.
    std::vector<std::string> query_ = {"-c", "served", "-pos", "10.0 20.0", "-radius", "30",
                                       "-nrows", "2", "-format", "csv"};
    ScratchDir dir_{"catquery_server"};
};

TEST_F(CatQueryServerTest, RowsFromAServerAndTheirCut) {
    // The %ra, %dec, %r2 and %n marks are filled in for each request. The string needs a variable
    // of its own, because Env holds only a pointer to its text.
    std::string cfg = config(url("/catalogs/stars.tab?ra=%ra&dec=%dec&r=%r2&n=%n"));
    RunResult r = runCatquery(dir_, query_, {{"CATLIB_CONFIG", cfg.c_str()}});
    ASSERT_EQ(r.status, 0) << r.err;
    // Reads the file runCatquery left as standard output; no -o is given.
    EXPECT_EQ(python(dir_, csvReader, {dir_.file("stdout")}),
              "nr | name | ra | dec | mag | distance | pa\n"
              "1 | alpha | 10.0 | 20.0 | 12.5 | 0.0000 | 0.000\n"
              "2 | beta | 10.1 | 20.1 | 13.5 | 8.2322 | 43.193\n");
    EXPECT_EQ(r.err, "catquery: more rows available: raise -nrows (2 rows written)\n");
    // The server is asked for three rows when two are wanted: the extra one tells the program that
    // there was more, without being written.
    EXPECT_NE(server_->log().find("n=3"), std::string::npos) << "one row more than the limit";
}

// Progress goes to standard error when it is a terminal, else nowhere.
TEST_F(CatQueryServerTest, ProgressOnlyOnATerminal) {
    std::string cfg = config(url("/catalogs/stars.tab?ra=%ra&dec=%dec&n=%n"));
    // Opens a pseudo-terminal: the program writes to its terminal side and the test reads from the
    // master side. grantpt and unlockpt must come before the terminal side is opened. O_NOCTTY
    // keeps it from becoming the test's controlling terminal.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // Nothing reads the master side until the run has ended, so the progress text must fit in the
    // terminal's buffer. r.err is empty in this run.
    RunResult r = runCatquery(dir_, query_, {{"CATLIB_CONFIG", cfg.c_str()}}, terminal);
    // Closed before reading: once no process has the terminal side open, read on the master fails
    // after the remaining text, which ends the loop. Left open, the last read would wait for ever.
    close(terminal);
    std::string shown;
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, size_t(n));
    close(master);
    EXPECT_EQ(r.status, 0) << shown;
    EXPECT_NE(shown.find("connecting to 127.0.0.1:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("more rows available"), std::string::npos) << shown;

    // The same query with standard error in a file shows the remark about the cut, but no
    // progress.
    r = runCatquery(dir_, query_, {{"CATLIB_CONFIG", cfg.c_str()}});
    EXPECT_EQ(r.err, "catquery: more rows available: raise -nrows (2 rows written)\n");
}

TEST_F(CatQueryServerTest, ServerFailuresAreErrors) {
    ClosedPort closed;
    std::string down = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x?%ra%dec";
    // An error page, a missing file and a port that can't be reached. For the first, any message
    // from the program will do; the others must name the file or the port.
    struct Case {
        std::string url;
        std::string message;
    } cases[] = {{url("/catalogs/down.html?%ra%dec"), "catquery: "},
                 {url("/catalogs/missing.tab?%ra%dec"), "missing.tab"},
                 {down, std::to_string(closed.port())}};
    for (const Case& c : cases) {
        std::string cfg = config(c.url);
        RunResult r = runCatquery(dir_, query_, {{"CATLIB_CONFIG", cfg.c_str()}});
        // A server that fails must not look like a search that found nothing, which ends with
        // status 0.
        EXPECT_EQ(r.status, 1) << c.url << "\n" << r.out;
        EXPECT_EQ(r.out, "") << c.url;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The installed program finds the installed bundled catalogs from its own
// folder: no source tree, no configuration.
TEST_F(CatQueryTest, InstalledProgramFindsTheBundledCatalogs) {
    std::string prefix = dir_.file("prefix");
    // Installs into the test's own folder, from the build folder that holds this test program; the
    // system's folders aren't touched.
    std::string install = "cmake --install '" + buildDir() +
                          "' --prefix '" + prefix + "' > /dev/null";
    ASSERT_EQ(system(install.c_str()), 0);
    std::string program = prefix + "/bin/catquery";
    ASSERT_EQ(access(program.c_str(), X_OK), 0);
    ASSERT_EQ(access((prefix + "/share/man/man1/catquery.1").c_str(), R_OK), 0);
    // Starting in "/" with both variables unset leaves the program's own location as its way to
    // the catalogs. Standard error is captured too, for the failure message.
    std::string command = "cd / && env -u CATLIB_CONFIG -u NEVALO_CONFIG '" + program +
                          "' -name M42 -radius 120 -columns id > '" + dir_.file("out") +
                          "' 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << readFile(dir_.file("out"));
    std::string out = readFile(dir_.file("out"));
    // The tab output names the file it was read from, which shows that the installed copy was used
    // and not the one in the source tree.
    EXPECT_NE(out.find("url: " + prefix + "/share/astrocat/messier.tab\n"), std::string::npos)
        << out;
    // The line break ties the match to the start of a row; the distance follows the id although
    // only id was asked for.
    EXPECT_NE(out.find("\nM42\t0.0000\t"), std::string::npos) << out;
}

}  // namespace
