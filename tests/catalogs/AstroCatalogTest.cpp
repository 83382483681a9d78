// AstroCatalog: URL templates, server queries with backups, column
// information, the ready-made searches, name lookup and temporary files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "RootConfig.h"
#include "TestServer.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// A configuration entry owned by the test.
std::unique_ptr<CatalogInfoEntry> makeEntry(const char* type, const char* shortName,
                                            const std::string& url,
                                            const std::string& backup1 = "",
                                            const std::string& backup2 = "") {
    auto e = std::make_unique<CatalogInfoEntry>();
    e->servType(type);
    e->longName((std::string("Test ") + shortName).c_str());
    e->shortName(shortName);
    e->url(url.c_str());
    e->backup1(backup1.c_str());
    e->backup2(backup2.c_str());
    return e;
}

WorldOrImageCoords worldPos(double ra, double dec) {
    return WorldOrImageCoords(WorldCoords(ra, dec, 2000.0));
}

// ---------------------------------------------------------------- templates

// Expands tmpl for q on a catalog with the given short name; status gets
// genHttpQuery's result.
std::string expand(const char* shortName, const char* tmpl, AstroQuery& q, int& status,
                   int bufSize = AstroCatalog::URL_BUFFER_SIZE) {
    auto e = makeEntry("catalog", shortName, "http://127.0.0.1:1/");
    AstroCatalog cat(e.get());
    std::string buf(static_cast<size_t>(bufSize > 0 ? bufSize : 1), '\0');
    clear_error();
    status = cat.genHttpQuery(&buf[0], bufSize, q, tmpl);
    return status == 0 ? std::string(buf.c_str()) : std::string();
}

const char* const GSC_TEMPLATE = "/gsc?%ra%dec&obj=%id&r=%r1,%r2&m=%m1,%m2&n=%n&f=8&s=R&F=*";

// The gsc rule of genHttpQuery; the codes themselves are tested with
// expandUrlTemplate.
TEST(AstroCatalogTemplate, GscCatalogsWithoutMagnitudesAskForAFaintLimitOfFifteen) {
    const struct {
        const char* what;
        const char* shortName;
        const char* tmpl;
        std::function<void(AstroQuery&)> setup;
        const char* expected;
    } cases[] = {
        {"gsc query with radius and limit", "gsc@test", GSC_TEMPLATE,
         [](AstroQuery& q) {
             q.pos(worldPos(10, 20));
             q.radius(0, 5);
             q.maxRows(10);
         },
         "/gsc?00:40:00.000+20:00:00.00&obj=&r=0,5&m=-99,15&n=11&f=8&s=R&F=*"},
        {"gsc query without radius or limit", "gsc@test", GSC_TEMPLATE,
         [](AstroQuery& q) { q.pos(worldPos(10, 20)); },
         "/gsc?00:40:00.000+20:00:00.00&obj=&r=,&m=-99,15&n=&f=8&s=R&F=*"},
        {"magnitudes kept for other catalogs", "usno", "m=%m1,%m2&ra=%ra",
         [](AstroQuery& q) { q.pos(worldPos(10, 20)); }, "m=,&ra=00:40:00.000"},
    };
    for (const auto& c : cases) {
        AstroQuery q;
        c.setup(q);
        int status = -1;
        std::string url = expand(c.shortName, c.tmpl, q, status);
        EXPECT_EQ(status, 0) << c.what << ": " << last_error();
        EXPECT_EQ(url, c.expected) << c.what;
    }
}

TEST(AstroCatalogTemplate, GscDefaultMagnitudeStaysInQuery) {
    AstroQuery q;
    q.pos(worldPos(10, 20));
    int status = -1;
    expand("gsc@test", GSC_TEMPLATE, q, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(q.mag1(), AstroQuery::NO_BRIGHT_LIMIT);
    EXPECT_EQ(q.mag2(), 15.0);
    AstroQuery other;
    other.pos(worldPos(10, 20));
    other.mag(12, 14);
    expand("gsc@test", GSC_TEMPLATE, other, status);
    EXPECT_EQ(other.mag1(), 12.0);
    EXPECT_EQ(other.mag2(), 14.0);
}

struct RefusalCase {
    const char* what;
    const char* tmpl;
    std::function<void(AstroQuery&)> setup;
    const char* message;
};

const RefusalCase REFUSALS[] = {
    {"id without id code", "/q?%ra%dec", [](AstroQuery& q) { q.id("M31"); },
     "Test usno does not suppport search by id"},
    {"image position without x and y", "/q?%ra%dec",
     [](AstroQuery& q) { q.pos(WorldOrImageCoords(ImageCoords(1, 2))); },
     "Test usno does not suppport search by image coordinates"},
    {"world position without ra and dec", "/q?%x%y", [](AstroQuery& q) { q.pos(worldPos(1, 2)); },
     "Test usno does not suppport search by World Coordinates"},
};

TEST(AstroCatalogTemplate, RefusesWhatTheTemplateCannotExpress) {
    for (const RefusalCase& c : REFUSALS) {
        AstroQuery q;
        c.setup(q);
        int status = 0;
        expand("usno", c.tmpl, q, status);
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_STREQ(last_error(), c.message) << c.what;
    }
}

TEST(AstroCatalogTemplate, IdWithTemplateIdCodeNeedsNoPosition) {
    AstroQuery q;
    q.id("M31");
    q.pos(worldPos(1, 2));
    int status = -1;
    EXPECT_EQ(expand("usno", "/q?o=%id", q, status), "/q?o=M31");
    EXPECT_EQ(status, 0);
}

TEST(AstroCatalogTemplate, BadPositionFails) {
    clear_error();
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords("99:00:00", "+00:00:00")));
    EXPECT_THAT(last_error(), HasSubstr("invalid RA"));
    int status = 0;
    EXPECT_EQ(expand("usno", "/q?%ra%dec", q, status), "");
    EXPECT_EQ(status, 1);
}

TEST(AstroCatalogTemplate, UrlLongerThanBufferIsAnError) {
    AstroQuery q;
    q.id("abcdefghij");
    int status = -1;
    EXPECT_EQ(expand("usno", "/q?o=%id", q, status, 16), "/q?o=abcdefghij");
    EXPECT_EQ(status, 0);
    expand("usno", "/q?o=%id", q, status, 15);
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(last_error(), "query URL for Test usno is longer than 14 bytes");
}

// ---------------------------------------------------------------- kinds

TEST(AstroCatalogKinds, ServTypes) {
    struct Kind {
        const char* type;
        int catalog, image, local;
    };
    const Kind kinds[] = {{"catalog", 1, 0, 0}, {"archive", 1, 0, 0}, {"namesvr", 1, 0, 0},
                          {"local", 1, 0, 1},   {"imagesvr", 0, 1, 0}, {"directory", 0, 0, 0},
                          {"", 0, 0, 0}};
    for (const Kind& k : kinds) {
        auto e = makeEntry(k.type, "x", "http://h/");
        EXPECT_EQ(AstroCatalog::isCatalog(e.get()), k.catalog) << k.type;
        EXPECT_EQ(AstroCatalog::isImageServer(e.get()), k.image) << k.type;
        EXPECT_EQ(AstroCatalog::isLocalCatalog(e.get()), k.local) << k.type;
    }
    auto ns = makeEntry("namesvr", "ns", "data/names.tab");
    EXPECT_EQ(AstroCatalog::isLocalNameServer(ns.get()), 1);
    ns->url("http://h/ns?%id");
    EXPECT_EQ(AstroCatalog::isLocalNameServer(ns.get()), 0);
    ns->url("file:/x/names.tab");
    EXPECT_EQ(AstroCatalog::isLocalNameServer(ns.get()), 0);
}

TEST(AstroCatalogKinds, ImageServerRefusesCatalogOperations) {
    auto e = makeEntry("imagesvr", "dss", "http://127.0.0.1:1/?%ra%dec");
    AstroCatalog cat(e.get());
    QueryResult r;
    AstroQuery q;
    const char* msg = "This operation is not allowed for catalogs of type imagesvr";
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_STREQ(last_error(), msg);
    clear_error();
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(cat.getDescription(n, names), 1);
    EXPECT_STREQ(last_error(), msg);
    clear_error();
    EXPECT_EQ(cat.getObject("x", 0, nullptr, r), 1);
    EXPECT_STREQ(last_error(), msg);
    clear_error();
    EXPECT_EQ(cat.numCols(), -1);
    EXPECT_STREQ(last_error(), msg) << "an image server has no columns, and says so";
    EXPECT_EQ(cat.colNames(), nullptr);
}

TEST(AstroCatalogKinds, AccessorsReadTheEntryAtCallTime) {
    auto e = makeEntry("catalog", "c", "http://h/");
    AstroCatalog cat(e.get());
    EXPECT_EQ(cat.symbol(), nullptr);
    EXPECT_EQ(cat.ra_col(), 1);
    e->symbol("circle 3");
    e->copyright("(c)");
    e->x_col(3);
    e->y_col(4);
    e->equinox(1950);
    e->longName("Renamed");
    EXPECT_STREQ(cat.symbol(), "circle 3");
    EXPECT_STREQ(cat.copyright(), "(c)");
    EXPECT_STREQ(cat.name(), "Renamed");
    EXPECT_STREQ(cat.longName(), "Renamed");
    EXPECT_EQ(cat.ra_col(), -1);
    EXPECT_EQ(cat.isWcs(), 0);
    EXPECT_EQ(cat.isPix(), 1);
    EXPECT_EQ(cat.equinox(), 1950.0);
    EXPECT_EQ(cat.entry(), e.get());
}

// ---------------------------------------------------------------- temp files

// Exposes the naming of temporary files.
class TempFileCatalog : public AstroCatalog {
public:
    using AstroCatalog::AstroCatalog;
    using AstroCatalog::newTempFile;
};

// The number at the end of "/tmp/cat<pid><count>.fits".
int countOf(const std::string& name) {
    std::string prefix = "/tmp/cat" + std::to_string(getpid());
    return std::stoi(name.substr(prefix.size(), name.size() - prefix.size() - 5));
}

std::string tempName(int count) {
    return "/tmp/cat" + std::to_string(getpid()) + std::to_string(count) + ".fits";
}

TEST(AstroCatalogTempFile, NamedCreatedPrivatelyAndRemoved) {
    auto e = makeEntry("catalog", "c", "http://h/");
    std::string first;
    {
        TempFileCatalog cat(e.get());
        ASSERT_EQ(cat.status(), 0) << last_error();
        first = cat.tmpfile();
        EXPECT_THAT(first, StartsWith("/tmp/cat" + std::to_string(getpid())));
        struct stat st;
        ASSERT_EQ(lstat(first.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(cat.newTempFile(), 0);
        std::string second = cat.tmpfile();
        EXPECT_EQ(countOf(second), countOf(first) + 1);
        EXPECT_NE(access(first.c_str(), F_OK), 0) << "the previous file is removed";
        EXPECT_EQ(access(second.c_str(), F_OK), 0);
        first = second;
    }
    EXPECT_NE(access(first.c_str(), F_OK), 0) << "destruction removes the file";
}

TEST(AstroCatalogTempFile, RemovedAtExitWhenCatalogIsNeverDestroyed) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto e = makeEntry("catalog", "c", "http://h/");
        static AstroCatalog* kept = new TempFileCatalog(e.release());  // reachable at exit
        std::string name = kept->tmpfile() ? kept->tmpfile() : "";
        if (write(fds[1], name.c_str(), name.size()) < 0) _exit(2);
        exit(0);  // runs the exit handlers; the catalog stays alive
    }
    close(fds[1]);
    char buf[256] = {0};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(access(buf, F_OK), 0) << buf << " is left behind";
}

TEST(AstroCatalogTempFile, UserChosenNameIsKept) {
    auto e = makeEntry("catalog", "c", "http://h/");
    TempFileCatalog cat(e.get());
    std::string old = cat.tmpfile();
    std::string mine = std::string("/tmp/mine_") + std::to_string(getpid()) + ".fits";
    EXPECT_STREQ(cat.tmpfile(mine.c_str()), mine.c_str());
    EXPECT_NE(access(old.c_str(), F_OK), 0);
    EXPECT_EQ(cat.newTempFile(), 0);
    EXPECT_EQ(cat.tmpfile(), mine);
}

// A taken name (a planted link, another user's file) is left alone; the
// catalog opens with a unique name beside it and tmpfile() tells which.
TEST(AstroCatalogTempFile, TakenNameGivesAUniqueNameBeside) {
    auto e = makeEntry("catalog", "c", "http://h/");
    int next;
    {
        TempFileCatalog probe(e.get());
        next = countOf(probe.tmpfile()) + 1;
    }
    std::string target = "/tmp/cat_target_" + std::to_string(getpid());
    std::string link = tempName(next), foreign = tempName(next + 1);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    bool asRoot = geteuid() == 0;
    if (asRoot) {
        int fd = ::open(foreign.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "x", 1), 1);
        close(fd);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    }
    for (const std::string& taken : asRoot ? std::vector<std::string>{link, foreign}
                                           : std::vector<std::string>{link}) {
        TempFileCatalog cat(e.get());
        ASSERT_EQ(cat.status(), 0) << last_error();
        std::string name = cat.tmpfile();
        std::string stem = taken.substr(0, taken.size() - 5) + "-";
        EXPECT_THAT(name, StartsWith(stem));
        EXPECT_THAT(name, testing::EndsWith(".fits"));
        struct stat st;
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "nothing created through the link";
    struct stat st;
    EXPECT_EQ(lstat(link.c_str(), &st), 0) << "the link is left alone";
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    unlink(link.c_str());
    if (!asRoot) return;
    ASSERT_EQ(stat(foreign.c_str(), &st), 0) << "the other user's file stays";
    EXPECT_EQ(st.st_size, 1);
    EXPECT_EQ(st.st_uid, 65534u);
    unlink(foreign.c_str());
}

// ---------------------------------------------------------------- server

// One test server for the suite; each test reads the requests it caused.
class AstroCatalogServer : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_GT(server_->port(), 0);
        HTTP::clear_authorization();
        logStart_ = server_->log().size();
        clear_error();
    }
    static std::string url(const std::string& path) { return server_->url(path); }
    // The request lines logged since the test began.
    std::string requests() const { return server_->log().substr(logStart_); }

    static TestServer* server_;
    size_t logStart_ = 0;
};

TestServer* AstroCatalogServer::server_ = nullptr;

const char* const STARS_TEMPLATE = "/catalogs/stars.tab?%ra%dec&obj=%id&r=%r1,%r2&m=%m1,%m2&n=%n";

TEST_F(AstroCatalogServer, QueryExpandsTheTemplateIntoTheRequest) {
    auto e = makeEntry("catalog", "gsc@test", url(STARS_TEMPLATE));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.pos(worldPos(10, 20));
    q.radius(0, 5);
    q.maxRows(10);
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), 3) << last_error();
    EXPECT_EQ(requests(),
              "GET /catalogs/stars.tab?00:40:00.000+20:00:00.00&obj=&r=0,5&m=-99,15&n=11\n");
    EXPECT_EQ(cat.more(), 0);
    EXPECT_EQ(r.entry(), e.get());
}

// An area of two equal corners asks the server for a point, not for the
// whole catalog (no radius).
TEST_F(AstroCatalogServer, AreaOfEqualCornersAsksForAPoint) {
    auto e = makeEntry("catalog", "c", url(STARS_TEMPLATE));
    AstroCatalog cat(e.get());
    QueryResult r;
    int nrows = -1;
    ASSERT_EQ(cat.getArea(0, nullptr, worldPos(10, 20), worldPos(10, 20), 0, 0, 0, nullptr,
                          nrows, r),
              0)
        << last_error();
    EXPECT_EQ(requests(), "GET /catalogs/stars.tab?00:40:00.000+20:00:00.00&obj=&r=0,1e-09&m=,&n=\n");
}

TEST_F(AstroCatalogServer, ReplyHeaderUpdatesTheEntry) {
    auto e = makeEntry("catalog", "c", url(STARS_TEMPLATE));
    e->symbol("circle 2");
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("beta");
    QueryResult r;
    ASSERT_EQ(cat.query(q, nullptr, r), 3) << last_error();
    EXPECT_STREQ(cat.copyright(), "Server copyright");
    EXPECT_EQ(cat.id_col(), 1);
    EXPECT_STREQ(cat.symbol(), "circle 2") << "the configuration's own symbol wins";
    EXPECT_STREQ(cat.longName(), "Test c") << "a header cannot rename the catalog";
    EXPECT_THAT(requests(), HasSubstr("obj=beta&"));
    e->symbol(nullptr);
    ASSERT_EQ(cat.query(q, nullptr, r), 3);
    EXPECT_STREQ(cat.symbol(), "square 4");
}

TEST_F(AstroCatalogServer, MoreFromOneRowBeyondTheLimit) {
    auto e = makeEntry("catalog", "c", url("/catalogs/six.tab?%ra%dec&n=%n"));
    AstroCatalog cat(e.get());
    struct Limit {
        int maxRows, rows, more;
        const char* n;
    };
    for (Limit l : {Limit{5, 5, 1, "n=6"}, Limit{6, 6, 0, "n=7"}, Limit{0, 6, 0, "n=\n"}}) {
        AstroQuery q;
        q.pos(worldPos(10, 20));
        q.maxRows(l.maxRows);
        QueryResult r;
        size_t before = server_->log().size();
        EXPECT_EQ(cat.query(q, nullptr, r), l.rows) << l.maxRows;
        EXPECT_EQ(r.numRows(), l.rows);
        EXPECT_EQ(cat.more(), l.more) << l.maxRows;
        EXPECT_THAT(server_->log().substr(before), HasSubstr(l.n));
    }
}

// A null byte in row 2 of 4 would drop the rows behind it: the reply is
// refused, naming the URL and the line.
TEST_F(AstroCatalogServer, ReplyWithANullByteIsRefused) {
    std::string tmpl = url("/catalogs/nul.tab?%ra%dec");
    auto e = makeEntry("catalog", "c", tmpl);
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.pos(worldPos(10, 20));
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_EQ(last_error(), "null byte in data line 2 of: " +
                                url("/catalogs/nul.tab?00:40:00.000+20:00:00.00"));
    EXPECT_EQ(cat.numCols(), -1) << "no column information from a refused reply";

    // A password in the URL is not shown.
    std::string withPassword = tmpl;
    withPassword.replace(withPassword.find("127.0.0.1"), 9, "user:secret@127.0.0.1");
    auto secret = makeEntry("catalog", "s", withPassword);
    AstroCatalog guarded(secret.get());
    EXPECT_EQ(guarded.query(q, nullptr, r), -1);
    EXPECT_THAT(last_error(), HasSubstr("of: http://user:***@127.0.0.1:"));
    EXPECT_THAT(last_error(), testing::Not(HasSubstr("secret")));
}

TEST_F(AstroCatalogServer, SortThenCut) {
    auto e = makeEntry("catalog", "c", url("/catalogs/six.tab?%ra%dec&s=%sort"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.pos(worldPos(10, 20));
    q.maxRows(2);
    char* mag[] = {const_cast<char*>("mag")};
    q.sort(1, mag);
    QueryResult r;
    ASSERT_EQ(cat.query(q, nullptr, r), 2);
    char* id = nullptr;
    r.get(0, 0, id);
    EXPECT_STREQ(id, "s6");
    r.get(1, 0, id);
    EXPECT_STREQ(id, "s5");
    EXPECT_EQ(cat.more(), 1);
}

TEST_F(AstroCatalogServer, BackupAfterHtmlPage) {
    auto e = makeEntry("catalog", "c", url("/catalogs/down.html?%id"), url("/catalogs/stars.tab?b1=%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), 3) << last_error();
    EXPECT_EQ(requests(), "GET /catalogs/down.html?alpha\nGET /catalogs/stars.tab?b1=alpha\n");
}

TEST_F(AstroCatalogServer, BackupAfterRefusedConnectionAndHttpError) {
    auto e = makeEntry("catalog", "c", "http://127.0.0.1:1/refused?%id",
                       url("/status/503/x?%id"), url("/catalogs/stars.tab?b2=%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), 3) << last_error();
    EXPECT_EQ(requests(), "GET /status/503/x?alpha\nGET /catalogs/stars.tab?b2=alpha\n");
}

TEST_F(AstroCatalogServer, HtmlPageFromEveryTemplateIsReported) {
    auto e = makeEntry("catalog", "c", url("/catalogs/down.html?%id"),
                       url("/catalogs/down.html?again=%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_THAT(last_error(), HasSubstr("The catalog is down"));
    EXPECT_EQ(requests(), "GET /catalogs/down.html?alpha\nGET /catalogs/down.html?again=alpha\n");
}

TEST_F(AstroCatalogServer, NoBackupAfterAuthorizationRequest) {
    auto e = makeEntry("catalog", "c", url("/auth/stars/catalogs/stars.tab?%id"),
                       url("/catalogs/stars.tab?b1=%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_THAT(last_error(), HasSubstr("401"));
    EXPECT_EQ(requests(), "GET /auth/stars/catalogs/stars.tab?alpha\n");
    HTTP::authorize("test", "secret", "stars", nullptr);
    EXPECT_EQ(cat.query(q, nullptr, r), 3) << last_error();
}

TEST_F(AstroCatalogServer, FailedExpansionStopsTheBackups) {
    auto e = makeEntry("catalog", "c", url("/catalogs/stars.tab?%ra%dec"),
                       url("/catalogs/stars.tab?o=%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), -1);
    EXPECT_STREQ(last_error(), "Test c does not suppport search by id");
    EXPECT_EQ(requests(), "");
}

TEST_F(AstroCatalogServer, ReplyWithoutTableIsAnError) {
    struct Reply {
        const char* path;
        const char* message;
    };
    const Reply replies[] = {
        {"/catalogs/notice.txt",
         "no table in the reply from Test c: Service temporarily unavailable: try again later"},
        {"/catalogs/empty.txt", "empty reply from Test c"},
    };
    for (const Reply& reply : replies) {
        auto e = makeEntry("catalog", "c", url(std::string(reply.path) + "?%id"));
        e->copyright("kept");
        AstroCatalog cat(e.get());
        AstroQuery q;
        q.id("alpha");
        QueryResult r;
        clear_error();
        EXPECT_EQ(cat.query(q, nullptr, r), -1) << reply.path;
        EXPECT_STREQ(last_error(), reply.message);
        EXPECT_STREQ(cat.copyright(), "kept");
    }
}

TEST_F(AstroCatalogServer, HeadingsWithoutRowsAreAnEmptyResult) {
    auto e = makeEntry("catalog", "c", url("/catalogs/header-only.tab?%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    EXPECT_EQ(cat.query(q, nullptr, r), 0) << last_error();
    EXPECT_EQ(r.numCols(), 4);
    EXPECT_EQ(cat.numCols(), 4);
}

TEST_F(AstroCatalogServer, SavesToOutputFile) {
    auto e = makeEntry("catalog", "c", url("/catalogs/stars.tab?%id"));
    AstroCatalog cat(e.get());
    AstroQuery q;
    q.id("alpha");
    QueryResult r;
    std::string out = "/tmp/cat_saved_" + std::to_string(getpid()) + ".tab";
    ASSERT_EQ(cat.query(q, out.c_str(), r), 3);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, HasSubstr("serv_type: catalog\n"));
    EXPECT_THAT(text, HasSubstr("3\tgamma\t10.2\t20.2\t11.5\n"));
    std::remove(out.c_str());
    EXPECT_EQ(cat.query(q, "/nonexistent/dir/out.tab", r), -1);
    EXPECT_THAT(last_error(), HasSubstr("/nonexistent/dir/out.tab"));
}

TEST_F(AstroCatalogServer, ColumnInformationFromAOneRowQueryAtZero) {
    auto e = makeEntry("catalog", "c", url("/catalogs/six.tab?%ra%dec&n=%n"));
    AstroCatalog cat(e.get());
    EXPECT_EQ(cat.numCols(), 4) << last_error();
    EXPECT_STREQ(cat.colName(3), "mag");
    EXPECT_EQ(cat.colName(4), nullptr);
    EXPECT_EQ(cat.colIndex("MAG"), 3);
    EXPECT_EQ(cat.hasCol("nope"), 0);
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(cat.getDescription(n, names), 0);
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(names[0], "id");
    EXPECT_EQ(requests(), "GET /catalogs/six.tab?00:00:00.000+00:00:00.00&n=2\n")
        << "fetched once";
    EXPECT_EQ(cat.more(), 0) << "getInfo keeps more";
}

TEST_F(AstroCatalogServer, ColumnInformationFailure) {
    auto e = makeEntry("catalog", "c", url("/catalogs/notice.txt?%ra%dec"));
    AstroCatalog cat(e.get());
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(cat.getDescription(n, names), 1);
    EXPECT_THAT(last_error(), StartsWith("couldn't get catalog info: no table in the reply"));
    EXPECT_EQ(cat.numCols(), -1);
}

TEST_F(AstroCatalogServer, ReadyMadeSearches) {
    auto e = makeEntry("catalog", "c",
                       url("/catalogs/stars.tab?o=%id&p=%ra%dec&r=%r1,%r2&m=%m1,%m2&n=%n"
                           "&c=%cols&q=%cond"));
    AstroCatalog cat(e.get());
    char* cols[] = {const_cast<char*>("name"), const_cast<char*>("mag")};
    char* minv[] = {const_cast<char*>("11")};
    char* maxv[] = {const_cast<char*>("13")};
    char* searchCols[] = {const_cast<char*>("mag")};
    QueryResult r;
    int nrows = -5;
    struct Search {
        std::function<int()> run;
        const char* request;
    };
    const Search searches[] = {
        {[&] { return cat.getObject("beta", 2, cols, r); },
         "GET /catalogs/stars.tab?o=beta&p=&r=,&m=,&n=2&c=name,mag&q=\n"},
        {[&] { return cat.searchClosestStar(0, nullptr, worldPos(10, 20), 12, 10, r); },
         "GET /catalogs/stars.tab?o=&p=00:40:00.000+20:00:00.00&r=,&m=10,12&n=2&c=&q=\n"},
        {[&] {
             return cat.circularSearch(0, nullptr, worldPos(10, 20), 1, 5, 0, 0, 3, nullptr,
                                       nrows, r);
         },
         "GET /catalogs/stars.tab?o=&p=00:40:00.000+20:00:00.00&r=1,5&m=,&n=4&c=&q=\n"},
        {[&] {
             return cat.CatalogSearch(0, nullptr, 1, searchCols, minv, maxv, 7, nullptr, nrows,
                                      r);
         },
         "GET /catalogs/stars.tab?o=&p=&r=,&m=11,13&n=8&c=&q=mag=11,13\n"},
    };
    for (const Search& s : searches) {
        size_t before = server_->log().size();
        EXPECT_EQ(s.run(), 0) << last_error();
        EXPECT_EQ(server_->log().substr(before), s.request);
    }
    EXPECT_EQ(nrows, 3);
    size_t before = server_->log().size();
    EXPECT_EQ(cat.getArea(0, nullptr, worldPos(10, 20), worldPos(10.5, 20.5), 0, 0, 9, nullptr,
                          nrows, r),
              0);
    std::string area = server_->log().substr(before);
    EXPECT_THAT(area, HasSubstr("p=00:41:00.000+20:15:00.00&r=0,"));
    EXPECT_THAT(area, HasSubstr("&n=10&"));
}

TEST_F(AstroCatalogServer, FailedSearchReportsNegativeRowCount) {
    auto e = makeEntry("catalog", "c", url("/status/404/x?%ra%dec"));
    AstroCatalog cat(e.get());
    QueryResult r;
    int nrows = 0;
    EXPECT_EQ(cat.circularSearch(0, nullptr, worldPos(1, 2), 0, 1, 0, 0, 5, nullptr, nrows, r), 1);
    EXPECT_EQ(nrows, -1);
    EXPECT_THAT(last_error(), HasSubstr("HTTP error 404"));
}

// ---------------------------------------------------------------- open, names

// Builds the catalog directory from a configuration naming the test
// server's catalogs.
class AstroCatalogDirectory : public AstroCatalogServer {
protected:
    void SetUp() override {
        AstroCatalogServer::SetUp();
        std::ostringstream out;
        out << "serv_type: namesvr\nlong_name: Test Names\nshort_name: ns\nurl: "
            << url("/catalogs/name.tab?o=%id") << "\n\n"
            << "serv_type: namesvr\nlong_name: Empty Names\nshort_name: ns0\nurl: "
            << url("/catalogs/noname.tab?o=%id") << "\n\n"
            << "serv_type: namesvr\nlong_name: Old Names\nshort_name: ns1950\nurl: "
            << url("/catalogs/name.tab?o=%id") << "\nequinox: 1950\n\n"
            << "serv_type: catalog\nlong_name: Test Stars\nshort_name: stars\nurl: "
            << url(STARS_TEMPLATE) << "\n\n"
            << "serv_type: directory\nlong_name: Sub Directory\nshort_name: sub\nurl: "
            << url("/nothing.cfg") << "\n";
        ASSERT_EQ(config_.load(out.str()), 0) << last_error();
    }
    RootConfig config_;
};

TEST_F(AstroCatalogDirectory, OpenKinds) {
    std::unique_ptr<AstroCatalog> cat(AstroCatalog::open("Test Stars"));
    ASSERT_TRUE(cat) << last_error();
    EXPECT_STREQ(cat->shortName(), "stars");
    EXPECT_EQ(requests(), "") << "opening fetches nothing";
    EXPECT_EQ(AstroCatalog::open("sub"), nullptr);
    EXPECT_STREQ(last_error(),
                 "'sub' is of type 'directory', not a catalog, archive or image server");
    EXPECT_EQ(AstroCatalog::open("no such catalog"), nullptr);
    EXPECT_STREQ(last_error(), "unknown catalog name: no such catalog");
}

TEST_F(AstroCatalogDirectory, NameServerInDecimalDegrees) {
    WorldOrImageCoords pos;
    ASSERT_EQ(AstroCatalog::nameToWorldCoords("M 42", pos, "ns"), 0) << last_error();
    EXPECT_TRUE(pos.isWcs());
    EXPECT_NEAR(pos.ra_deg(), 83.85, 1e-9);
    EXPECT_NEAR(pos.dec_deg(), -5.45, 1e-9);
    EXPECT_EQ(requests(), "GET /catalogs/name.tab?o=M%2042\n");
}

TEST_F(AstroCatalogDirectory, NameServerEquinoxIsApplied) {
    WorldOrImageCoords pos;
    ASSERT_EQ(AstroCatalog::nameToWorldCoords("M42", pos, "ns1950"), 0) << last_error();
    WorldCoords expected(83.85, -5.45, 1950.0);
    EXPECT_NEAR(pos.ra_deg(), expected.ra_deg(), 1e-9);
    EXPECT_NEAR(pos.dec_deg(), expected.dec_deg(), 1e-9);
    EXPECT_GT(std::fabs(pos.ra_deg() - 83.85), 0.1);
}

TEST_F(AstroCatalogDirectory, NameServerWithoutRows) {
    WorldOrImageCoords pos;
    EXPECT_EQ(AstroCatalog::nameToWorldCoords("nobody", pos, "ns0"), 1);
    EXPECT_STREQ(last_error(), "object not found by name server ns0: nobody");
    EXPECT_EQ(AstroCatalog::nameToWorldCoords("nobody", pos, "no such server"), 1);
    EXPECT_STREQ(last_error(), "unknown catalog name: no such server");
}

}  // namespace
