// CatalogInfo: the directory tree: root search, lookup, removal and reload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ClosedPort.h"
#include "ConfigTestUtil.h"
#include "TestServer.h"
#include "platform/HTTP.h"

namespace {

using Names = std::vector<std::string>;
using testing::HasSubstr;

// Has to match the end of the compiled-in configuration URL, because defaultServer() cuts off this
// many characters (21) without comparing them.
const char* const ROOT_CONFIG_SUFFIX = "/nevalo/nevalo2.0.cfg";

// The configuration text of one entry.
std::string entryText(const std::string& type, const std::string& longName,
                      const std::string& shortName, const std::string& url,
                      const std::string& extra = "") {
    // Callers end extra with its own newline, such as "help: h\n". The final newline then makes a
    // blank line, so the results can be joined with + into a file of several entries.
    return "serv_type: " + type + "\nlong_name: " + longName + "\nshort_name: " + shortName +
           "\nurl: " + url + "\n" + extra + "\n";
}

// The path of a fixture under tests/data/config.
std::string fixture(const std::string& name) {
    return std::string(CAT_TEST_DATA) + "/config/" + name;
}

// "http://<host>" of the compiled-in configuration URL.
std::string defaultServer() {
    std::string url = CatalogInfo::catlib_config_url_;
    return url.substr(0, url.size() - strlen(ROOT_CONFIG_SUFFIX));
}

// Each test starts with no root configuration in the environment and builds
// the tree again.
class CatalogDirectory : public ::testing::Test {
protected:
    // The environment, HTTP::allowUrlExec_ and the last error are shared by the whole process.
    // They are reset here so that a test which expects the flag to be 0 or 1, or a certain
    // message, sees the effect of its own loads.
    void SetUp() override {
        unsetenv("CATLIB_CONFIG");
        unsetenv("NEVALO_CONFIG");
        HTTP::allowUrlExec_ = 0;
        clear_error();
    }
    // Keeps a root configuration set by one test, often a file in that test's own directory, from
    // reaching whatever runs next in the process.
    void TearDown() override {
        unsetenv("CATLIB_CONFIG");
        unsetenv("NEVALO_CONFIG");
    }
    // Builds the tree from the environment; returns the root.
    static CatalogInfoEntry* rebuild() {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failed load is recorded and the root is still returned, so callers
        // that go on to use it check it for null first.
        EXPECT_EQ(CatalogInfo::load(), 0) << last_error();
        return CatalogInfo::root();
    }
    // Reads the list anew at each call, so it shows the order after the latest load, append,
    // remove or reload.
    static Names topLevel() { return longNames(CatalogInfo::first()); }
};

TEST_F(CatalogDirectory, CompiledInUrlUsesTheServerHost) {
    EXPECT_THAT(CatalogInfo::catlib_config_url_, testing::StartsWith("http://"));
    // defaultServer() depends on this ending. If it fails, the expected texts built from that host
    // prefix are wrong too.
    EXPECT_THAT(CatalogInfo::catlib_config_url_, testing::EndsWith(ROOT_CONFIG_SUFFIX));
}

TEST_F(CatalogDirectory, BuiltInText) {
    // SERVER marks where the host prefix goes. There is no blank line between the first two
    // entries, yet BuiltInDefaultWhenNoServerAnswers expects four separate ones, so a new
    // serv_type line is enough to start an entry.
    std::string expected =
        "serv_type:      catalog\n"
        "long_name:      Guide Star Catalog at ORN\n"
        "short_name:     gsc@orn\n"
        "url:            SERVER/nevalo/servers/gsc-server?%ra%dec&obj=%id&r=%r1,%r2&m=%m1,%m2"
        "&n=%n&f=8&s=R&F=*\n"
        "symbol:         mag circle 15-$mag\n"
        "search_cols:    mag \"Brightest (min)\" \"Faintest (max)\"\n"
        "serv_type:      imagesvr\n"
        "long_name:      Digitized Sky Server at ORN\n"
        "short_name:     dss@orn\n"
        "url:            SERVER/cgi-bin/dss?ra=%ra&dec=%dec&mime-type=%mime-type&x=%w&y=%h\n"
        "\n"
        "serv_type:      namesvr\n"
        "long_name:      SIMBAD Names\n"
        "short_name:     simbad_ns@orn\n"
        "url:            SERVER/cgi-bin/sim-server?&o=%id\n"
        "\n"
        "serv_type:      directory\n"
        "long_name:      ORN Catalogs\n"
        "short_name:     catalogs@orn\n"
        "url:            SERVER/nevalo/nevalo2.0.cfg\n";
    // The search resumes at the start of the text just inserted, so the loop ends only if the host
    // prefix doesn't itself contain "SERVER".
    for (size_t at = expected.find("SERVER"); at != std::string::npos;
         at = expected.find("SERVER", at))
        expected.replace(at, strlen("SERVER"), defaultServer());
    EXPECT_EQ(std::string(CatalogInfo::config_info_), expected);
}

TEST_F(CatalogDirectory, BuiltInDefaultWhenNoServerAnswers) {
    // Has to be in place before rebuild() and stay alive during it. SetUp() has cleared both
    // variables, so the compiled-in URL is the source left to try, and its failure leads to the
    // built-in text.
    OtherHostsRefused defaultServerGone;
    ASSERT_TRUE(defaultServerGone.ready());
    CatalogInfoEntry* root = rebuild();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->servType(), "directory");
    EXPECT_STREQ(root->longName(), "Default Catalog List");
    EXPECT_STREQ(root->shortName(), "default");
    EXPECT_STREQ(root->url(), "default");
    // first() is the head of the root's children, not the root itself.
    EXPECT_EQ(CatalogInfo::first(), root->link());
    EXPECT_EQ(topLevel(), (Names{"Guide Star Catalog at ORN", "Digitized Sky Server at ORN",
                                 "SIMBAD Names", "ORN Catalogs"}));
    EXPECT_EQ(shortNames(root->link()),
              (Names{"gsc@orn", "dss@orn", "simbad_ns@orn", "catalogs@orn"}));
    std::vector<std::string> types;
    for (CatalogInfoEntry* e = root->link(); e; e = e->next()) types.push_back(e->servType());
    EXPECT_EQ(types, (Names{"catalog", "imagesvr", "namesvr", "directory"}));

    CatalogInfoEntry* gsc = root->link();
    EXPECT_STREQ(gsc->symbol(), "mag circle 15-$mag");
    EXPECT_STREQ(gsc->searchCols(), "mag \"Brightest (min)\" \"Faintest (max)\"");
    EXPECT_EQ(text(gsc->url()), defaultServer() + "/nevalo/servers/gsc-server?%ra%dec&obj=%id"
                                                  "&r=%r1,%r2&m=%m1,%m2&n=%n&f=8&s=R&F=*");
    // Three steps along the list from the first entry reach the fourth, "ORN Catalogs", whose URL
    // is the same one that has just failed to load as root.
    EXPECT_STREQ(gsc->next()->next()->next()->url(), CatalogInfo::catlib_config_url_);
    // The failed fetch of the compiled-in URL is the error that stands.
    EXPECT_THAT(last_error(), HasSubstr(CatalogInfo::catlib_config_url_));
    EXPECT_EQ(HTTP::allowUrlExec_, 0);
}

TEST_F(CatalogDirectory, CatlibConfigFileUrl) {
    // Both spellings of a file URL have to work, and the root keeps the one it was given,
    // unchanged.
    for (std::string url : {"file:" + fixture("root.cfg"), "file://" + fixture("root.cfg")}) {
        SCOPED_TRACE(url);
        // The first pass leaves the flag at 1, so without this reset the check at the end of the
        // second pass would prove nothing.
        HTTP::allowUrlExec_ = 0;
        setenv("CATLIB_CONFIG", url.c_str(), 1);
        // A broken file in the second variable must not matter while CATLIB_CONFIG can be read.
        setenv("NEVALO_CONFIG", ("file:" + fixture("bad.cfg")).c_str(), 1);
        CatalogInfoEntry* root = rebuild();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(text(root->url()), url);
        EXPECT_STREQ(root->longName(), "Default Catalog List");
        EXPECT_EQ(topLevel(), (Names{"Test Catalog", "Test Image Server", "ORN Catalogs"}));
        CatalogInfoEntry* orn = CatalogInfo::lookup("catalogs@orn");
        ASSERT_NE(orn, nullptr);
        EXPECT_STREQ(orn->servType(), "directory");
        EXPECT_STREQ(orn->url(), CatalogInfo::catlib_config_url_);
        // The directory entry has its URL but no children. These come from a separate load() of
        // that entry.
        EXPECT_EQ(orn->link(), nullptr);
        EXPECT_STREQ(root->link()->symbol(), "mag circle 15-$mag");
        // Reading the root from a file URL turns the flag on. RootConfigOverHttp expects it to
        // stay 0 when the root comes from a server.
        EXPECT_EQ(HTTP::allowUrlExec_, 1);
    }
}

TEST_F(CatalogDirectory, DefaultDirectoryNotAddedTwice) {
    // Any match between either name of an entry and either name of the default directory stops the
    // default from being added. The last two cases cross over: a long name equal to the default's
    // short name, and a short name equal to its long name.
    struct Case {
        const char *longName, *shortName;
    } cases[] = {
        {"ORN Catalogs", "mine"},
        {"My Catalogs", "catalogs@orn"},
        {"catalogs@orn", "other"},
        {"Other", "ORN Catalogs"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.longName) + "/" + c.shortName);
        // The same file is rewritten for each case, and rebuild() has to read it again. The
        // addresses in it are just values here, as the test loads no directory below the root.
        dir.write("root.cfg", entryText("catalog", "First", "first", "http://127.0.0.1:1/a") +
                                  entryText("directory", c.longName, c.shortName,
                                            "http://127.0.0.1:1/b.cfg"));
        setenv("CATLIB_CONFIG", dir.url("root.cfg").c_str(), 1);
        rebuild();
        // A third name, "ORN Catalogs", would show up at the end if the default had been added
        // despite the match.
        EXPECT_EQ(topLevel(), (Names{"First", c.longName}));
    }
}

// When CATLIB_CONFIG fails, the search goes on to NEVALO_CONFIG and succeeds. load() then returns
// 0 while the message of the failed source stays, so a message alone doesn't mean that there is no
// tree.
TEST_F(CatalogDirectory, FailedSourceLeavesItsError) {
    TestServer server;
    ASSERT_GT(server.port(), 0);
    struct Case {
        std::string catlib;
        std::string error;  // the whole message, or a part of it
        bool exact;
    } cases[] = {
        {"file:" + fixture("bad.cfg"),
         "error in catalog config file: file:" + fixture("bad.cfg") + ": line 5: missing url",
         true},
        {"file:" + fixture("none.cfg"), fixture("none.cfg") + ": No such file or directory",
         false},
        {server.url("/config/down.html"), "Catalog server down", false},
        {server.url("/status/404/root.cfg"),
         "HTTP error 404 (Not Found) for: " + server.url("/status/404/root.cfg"), true},
        {server.url("/config/missing.cfg"),
         "HTTP error 404 (Not Found) for: " + server.url("/config/missing.cfg"), true},
    };
    std::string nevalo = "file:" + fixture("root.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catlib);
        setenv("CATLIB_CONFIG", c.catlib.c_str(), 1);
        setenv("NEVALO_CONFIG", nevalo.c_str(), 1);
        // Without this, a message left by the previous case could be taken for the one expected
        // here.
        clear_error();
        CatalogInfoEntry* root = rebuild();
        ASSERT_NE(root, nullptr);
        // The root's URL shows which source was used in the end: the second variable, not the
        // failed first one.
        EXPECT_EQ(text(root->url()), nevalo);
        EXPECT_EQ(topLevel(), (Names{"Test Catalog", "Test Image Server", "ORN Catalogs"}));
        if (c.exact)
            EXPECT_EQ(last_error(), c.error);
        else
            EXPECT_THAT(last_error(), HasSubstr(c.error));
    }
    // Shows that the page was really requested, so the source was turned down for its reply and
    // not for a failed connection.
    EXPECT_THAT(server.log(), HasSubstr("GET /config/down.html"));
}

TEST_F(CatalogDirectory, RootConfigOverHttp) {
    TestServer server;
    ASSERT_GT(server.port(), 0);
    for (const char* path : {"/config/root.cfg", "/config/plain.none"}) {
        SCOPED_TRACE(path);
        setenv("CATLIB_CONFIG", server.url(path).c_str(), 1);
        CatalogInfoEntry* root = rebuild();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(text(root->url()), server.url(path));
        EXPECT_EQ(topLevel(), (Names{"Served Catalog", "Served Names", "ORN Catalogs"}));
        EXPECT_THAT(server.log(), HasSubstr(std::string("GET ") + path));
    }
    // Neither load over HTTP may turn the flag on. SetUp() put it at 0, and it isn't reset between
    // the two passes.
    EXPECT_EQ(HTTP::allowUrlExec_, 0);
}

TEST_F(CatalogDirectory, LoadDirectoryRefusesErrorPages) {
    TestServer server;
    ASSERT_GT(server.port(), 0);
    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {server.url("/config/down.html"), "Catalog server down"},
        {server.url("/status/404/sub.cfg"), "HTTP error 404 (Not Found) for: "},
        {"", "catalog directory has no url: Sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A local entry that was never linked into the tree, so load() with an argument has to
        // work on the entry alone. Its long name is the "Sub" in the last expected message.
        CatalogInfoEntry dir;
        dir.servType("directory");
        dir.longName("Sub");
        dir.url(c.url.c_str());
        clear_error();
        EXPECT_EQ(CatalogInfo::load(&dir), 1);
        EXPECT_EQ(dir.link(), nullptr);
        EXPECT_THAT(last_error(), HasSubstr(c.error));
        // An error page is HTML, but the message taken from it must be plain text with no tags.
        EXPECT_THAT(last_error(), testing::Not(HasSubstr("<")));
    }
    EXPECT_EQ(HTTP::allowUrlExec_, 0);
}

// A tree from a root configuration with a sub-directory, written to dir.
class CatalogTree : public CatalogDirectory {
protected:
    // The order matters. The base class clears the environment first, the files have to exist
    // before rebuild() reads them, and lookup() needs the finished tree. sub_ is found here but
    // not loaded, so tests that need its children call loadSub(). A fatal failure here makes the
    // framework skip the test body.
    void SetUp() override {
        CatalogDirectory::SetUp();
        dir_.write("sub.cfg", entryText("catalog", "Inner X", "x", "http://127.0.0.1:1/x") +
                                  entryText("catalog", "Inner Y", "y", "http://127.0.0.1:1/y"));
        writeRoot(entryText("catalog", "Alpha Catalog", "alpha", "http://127.0.0.1:1/a") +
                  entryText("catalog", "Beta Catalog", "beta", "http://127.0.0.1:1/b") +
                  entryText("directory", "Sub Dir", "sub", dir_.url("sub.cfg")));
        setenv("CATLIB_CONFIG", dir_.url("root.cfg").c_str(), 1);
        root_ = rebuild();
        ASSERT_NE(root_, nullptr);
        sub_ = CatalogInfo::lookup("sub");
        ASSERT_NE(sub_, nullptr);
    }
    void writeRoot(const std::string& text) { dir_.write("root.cfg", text); }
    // Loads the children of the sub-directory.
    void loadSub() { ASSERT_EQ(CatalogInfo::load(sub_), 0) << last_error(); }

    // A member, so the files can be rewritten between the first load and a later reload() in the
    // same test. CATLIB_CONFIG goes on naming root.cfg in this directory.
    TempDir dir_;
    // Both pointers are borrowed from the tree. reload() updates matching entries in place, so
    // they can still be used after it, but load() without an argument builds a new tree and they
    // must not be used after that.
    CatalogInfoEntry* root_ = nullptr;
    CatalogInfoEntry* sub_ = nullptr;
};

TEST_F(CatalogTree, LookupByLongOrShortName) {
    EXPECT_EQ(topLevel(), (Names{"Alpha Catalog", "Beta Catalog", "Sub Dir", "ORN Catalogs"}));
    CatalogInfoEntry* alpha = CatalogInfo::first();
    EXPECT_EQ(CatalogInfo::lookup("Alpha Catalog"), alpha);
    EXPECT_EQ(CatalogInfo::lookup("alpha"), alpha);
    // With a directory given, the search covers its children, so this finds the entry after alpha.
    EXPECT_EQ(CatalogInfo::lookup(root_, "Beta Catalog"), alpha->next());
    EXPECT_EQ(CatalogInfo::lookup("Default Catalog List"), root_);
    EXPECT_EQ(CatalogInfo::lookup(root_, "Default Catalog List"), root_);
    // The root answers to its long name but not to its short name "default", unlike its children,
    // which are found by either.
    EXPECT_EQ(CatalogInfo::lookup(root_, "default"), nullptr);
    EXPECT_EQ(CatalogInfo::lookup(sub_, "Default Catalog List"), nullptr);
    EXPECT_EQ(CatalogInfo::lookup(sub_, "Sub Dir"), nullptr);  // a directory is not its own child
    EXPECT_EQ(CatalogInfo::lookup(nullptr, "alpha"), nullptr);
    EXPECT_EQ(CatalogInfo::lookup(root_, nullptr), nullptr);
    // Names are matched with case, so "Alpha" is neither "alpha" nor "Alpha Catalog". A path to a
    // file that doesn't exist gives the same "unknown catalog name" message, whereas lookupFile()
    // reports why the file can't be opened.
    for (const char* name : {"ALPHA", "Alpha", "no such catalog", "/no/such/file.tab"}) {
        clear_error();
        EXPECT_EQ(CatalogInfo::lookup(name), nullptr);
        EXPECT_EQ(last_error(), std::string("unknown catalog name: ") + name);
    }
}

TEST_F(CatalogTree, SubDirectoryEntriesNeedTheirDirectory) {
    EXPECT_EQ(CatalogInfo::lookup(sub_, "x"), nullptr);  // not loaded: nothing is fetched
    EXPECT_EQ(sub_->link(), nullptr);
    // Reading root.cfg in SetUp() has already turned the flag on, so it is cleared to show that
    // loading the sub-directory from a file turns it on as well.
    HTTP::allowUrlExec_ = 0;
    loadSub();
    EXPECT_EQ(HTTP::allowUrlExec_, 1);
    EXPECT_EQ(longNames(sub_->link()), (Names{"Inner X", "Inner Y"}));
    CatalogInfoEntry* x = CatalogInfo::lookup(sub_, "x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(CatalogInfo::lookup(sub_, "Inner X"), x);
    EXPECT_EQ(CatalogInfo::lookup(sub_, "Inner Y"), x->next());
    // Lookup without a directory doesn't go down into loaded sub-directories. The caller has to
    // name the directory that holds the entry.
    EXPECT_EQ(CatalogInfo::lookup("x"), nullptr);
    EXPECT_STREQ(last_error(), "unknown catalog name: x");
}

TEST_F(CatalogTree, LoadingADirectoryAgainKeepsOldChildrenReadable) {
    loadSub();
    CatalogInfoEntry* x = sub_->link();
    // The new source can't be parsed, so the second load fails. load() still drops the old
    // children from the directory, where reload() would keep them, but it doesn't destroy them at
    // once: the pointer taken before stays readable.
    sub_->url(("file:" + fixture("bad.cfg")).c_str());
    EXPECT_EQ(CatalogInfo::load(sub_), 1);
    EXPECT_EQ(sub_->link(), nullptr);
    EXPECT_STREQ(x->longName(), "Inner X");
}

TEST_F(CatalogTree, LocalCatalogFile) {
    std::string path = fixture("local.tab");
    // The path is no known name but does name a file, so lookup() reads that file and makes a
    // "local" entry from it. The full path becomes the long name and the last component the short
    // name, and the entry goes to the end of the top level.
    CatalogInfoEntry* e = CatalogInfo::lookup(path.c_str());
    ASSERT_NE(e, nullptr) << last_error();
    EXPECT_STREQ(e->servType(), "local");
    EXPECT_EQ(text(e->longName()), path);
    EXPECT_STREQ(e->shortName(), "local.tab");
    EXPECT_EQ(text(e->url()), path);
    EXPECT_STREQ(e->symbol(), "mag circle 4");
    EXPECT_STREQ(e->copyright(), "Test data");
    // Column numbers count from 0, so 0 is a real column and not a sign of a missing one.
    EXPECT_EQ(e->id_col(), 0);
    EXPECT_EQ(e->ra_col(), 2);
    EXPECT_EQ(e->dec_col(), 3);
    EXPECT_EQ(e->equinox(), 1950.0);
    EXPECT_EQ(topLevel(),
              (Names{"Alpha Catalog", "Beta Catalog", "Sub Dir", "ORN Catalogs", path}));
    // The entry is now in the list, so both of its names lead back to it and no second one is
    // made.
    EXPECT_EQ(CatalogInfo::lookup(path.c_str()), e);
    EXPECT_EQ(CatalogInfo::lookup("local.tab"), e);

    // Another file with the same last component is not linked in.
    std::string other = dir_.write("local.tab", "symbol: other\nid\tra\tdec\n--\t--\t---\n");
    // The short name "local.tab" is already taken at the top level, so this entry is returned
    // without being linked.
    CatalogInfoEntry* o1 = CatalogInfo::lookupFile(other.c_str());
    ASSERT_NE(o1, nullptr);
    EXPECT_STREQ(o1->symbol(), "other");
    EXPECT_EQ(text(o1->longName()), other);
    CatalogInfoEntry* o2 = CatalogInfo::lookup(other.c_str());
    ASSERT_NE(o2, nullptr);
    // An entry that isn't linked can't be found by name, so asking for the same path again reads
    // the file again and gives a different object. The earlier one has to outlive that second
    // call.
    EXPECT_NE(o1, o2);
    EXPECT_STREQ(o1->shortName(), "local.tab");  // still readable
    EXPECT_EQ(topLevel(),
              (Names{"Alpha Catalog", "Beta Catalog", "Sub Dir", "ORN Catalogs", path}));
}

TEST_F(CatalogTree, LocalCatalogFileErrors) {
    struct Case {
        std::string path, error;
    } cases[] = {
        {"/no/such/dir/x.tab", "can't open file: /no/such/dir/x.tab: No such file or directory"},
        {dir_.path(), "can't open file: " + dir_.path() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        clear_error();
        // A directory can't be read as a catalog, so it fails like a missing file, with the
        // system's reason at the end of the message.
        EXPECT_EQ(CatalogInfo::lookupFile(c.path.c_str()), nullptr);
        EXPECT_EQ(last_error(), c.error);
    }
    EXPECT_EQ(topLevel(), (Names{"Alpha Catalog", "Beta Catalog", "Sub Dir", "ORN Catalogs"}));
}

TEST_F(CatalogTree, AppendAtTopLevel) {
    // The tree takes over an appended entry and frees it when it is destroyed, so the test must
    // not delete it.
    CatalogInfoEntry* added = new CatalogInfoEntry;
    added->longName("Added");
    added->shortName("added");
    EXPECT_EQ(CatalogInfo::append(added), 0);
    EXPECT_EQ(CatalogInfo::lookup("added"), added);
    EXPECT_EQ(CatalogInfo::append(added), 0);  // already there: no loop, no copy

    CatalogInfoEntry* clash = new CatalogInfoEntry;
    clash->longName("Other");
    clash->shortName("alpha");
    // The short name "alpha" is taken, so the entry isn't linked, yet the result is still 0. A
    // return of 0 therefore doesn't tell the caller that the entry is in the list.
    EXPECT_EQ(CatalogInfo::append(clash), 0);
    EXPECT_EQ(topLevel(),
              (Names{"Alpha Catalog", "Beta Catalog", "Sub Dir", "ORN Catalogs", "Added"}));
    EXPECT_STREQ(clash->longName(), "Other");
    // Destroying the tree frees each entry once: the sanitizer build checks.
    EXPECT_EQ(CatalogInfo::load(), 0);
}

TEST_F(CatalogTree, RemoveUnlinksWithoutDestroying) {
    loadSub();
    CatalogInfoEntry* alpha = CatalogInfo::lookup("alpha");
    CatalogInfoEntry* beta = CatalogInfo::lookup("beta");
    CatalogInfoEntry* x = CatalogInfo::lookup(sub_, "x");
    CatalogInfoEntry* y = CatalogInfo::lookup(sub_, "y");

    EXPECT_EQ(CatalogInfo::remove(beta), 0);
    // remove() clears the link of the removed entry, so a caller that still holds it can't walk on
    // into the live list. Code that removes entries while walking has to fetch next() first.
    EXPECT_EQ(beta->next(), nullptr);
    EXPECT_EQ(alpha->next(), sub_);
    EXPECT_STREQ(beta->longName(), "Beta Catalog");
    EXPECT_EQ(CatalogInfo::lookup("beta"), nullptr);

    // Removing the first entry has no predecessor to relink, so the head of the list has to move
    // instead.
    EXPECT_EQ(CatalogInfo::remove(alpha), 0);
    EXPECT_EQ(CatalogInfo::first(), sub_);
    EXPECT_EQ(alpha->next(), nullptr);

    EXPECT_EQ(CatalogInfo::remove(x), 0);  // the first child of a sub-directory
    EXPECT_EQ(sub_->link(), y);
    EXPECT_EQ(x->next(), nullptr);

    // This entry lives on the stack, so remove() must not free what it is given. An entry outside
    // the tree, one removed before, a null pointer and the root all return 0 and change nothing.
    CatalogInfoEntry outside;
    outside.longName("Outside");
    EXPECT_EQ(CatalogInfo::remove(&outside), 0);
    EXPECT_EQ(CatalogInfo::remove(beta), 0);  // removed already
    EXPECT_EQ(CatalogInfo::remove(nullptr), 0);
    EXPECT_EQ(CatalogInfo::remove(root_), 0);
    EXPECT_EQ(topLevel(), (Names{"Sub Dir", "ORN Catalogs"}));
    EXPECT_EQ(longNames(sub_->link()), (Names{"Inner Y"}));
}

TEST_F(CatalogTree, ReloadMergesByName) {
    loadSub();
    CatalogInfoEntry* alpha = CatalogInfo::lookup("alpha");
    CatalogInfoEntry* beta = CatalogInfo::lookup("beta");
    CatalogInfoEntry* orn = CatalogInfo::lookup("catalogs@orn");
    // These pointers are taken before the reload so that the checks can tell an entry updated in
    // place from a new one with the same name.
    CatalogInfoEntry* x = CatalogInfo::lookup(sub_, "x");
    CatalogInfoEntry* y = CatalogInfo::lookup(sub_, "y");

    // "Inner X" keeps its long name and changes its short name, while alpha in the root file does
    // the reverse. One equal name of the two is enough for a match. "Inner Y" is left out and
    // "Inner Z" is new.
    dir_.write("sub2.cfg",
               entryText("catalog", "Inner X", "x2", "http://127.0.0.1:1/x2", "help: new help\n") +
                   entryText("catalog", "Inner Z", "z", "http://127.0.0.1:1/z"));
    writeRoot(entryText("catalog", "Alpha Renamed", "alpha", "http://127.0.0.1:1/a2",
                        "symbol: new symbol\n") +
              entryText("directory", "Sub Dir", "sub", dir_.url("sub2.cfg")) +
              entryText("catalog", "Gamma Catalog", "gamma", "http://127.0.0.1:1/g"));
    ASSERT_EQ(CatalogInfo::reload(), 0) << last_error();

    // Same short name: the same entry with the new values.
    EXPECT_EQ(CatalogInfo::lookup("alpha"), alpha);
    EXPECT_STREQ(alpha->longName(), "Alpha Renamed");
    EXPECT_STREQ(alpha->url(), "http://127.0.0.1:1/a2");
    EXPECT_STREQ(alpha->symbol(), "new symbol");
    // Names both gone: removed; new names: appended at the end.
    EXPECT_EQ(topLevel(), (Names{"Alpha Renamed", "Sub Dir", "Gamma Catalog"}));
    // An entry dropped by the merge is unlinked, not destroyed, so pointers held elsewhere can
    // still be read.
    EXPECT_EQ(beta->next(), nullptr);
    EXPECT_STREQ(beta->shortName(), "beta");
    EXPECT_EQ(orn->next(), nullptr);
    EXPECT_EQ(CatalogInfo::lookup("gamma")->link(), nullptr);
    // The loaded directory was merged one level down.
    EXPECT_EQ(CatalogInfo::lookup("sub"), sub_);
    // The directory first takes its new URL, and its children are then merged from sub2.cfg
    // instead of the old file. x stays the same object with new values, y is unlinked and "Inner
    // Z" is appended.
    EXPECT_EQ(text(sub_->url()), dir_.url("sub2.cfg"));
    EXPECT_EQ(sub_->link(), x);
    EXPECT_STREQ(x->shortName(), "x2");
    EXPECT_STREQ(x->help(), "new help");
    EXPECT_EQ(longNames(sub_->link()), (Names{"Inner X", "Inner Z"}));
    EXPECT_EQ(y->next(), nullptr);
}

TEST_F(CatalogTree, ReloadLeavesUnloadedDirectoriesUnloaded) {
    dir_.write("sub2.cfg", entryText("catalog", "Inner Z", "z", "http://127.0.0.1:1/z"));
    writeRoot(entryText("directory", "Sub Dir", "sub", dir_.url("sub2.cfg"), "help: h\n"));
    ASSERT_EQ(CatalogInfo::reload(), 0) << last_error();
    EXPECT_EQ(topLevel(), (Names{"Sub Dir"}));
    EXPECT_EQ(CatalogInfo::first(), sub_);
    EXPECT_STREQ(sub_->help(), "h");
    // The entry itself takes the new values, here the help text, but a directory with no children
    // before the reload has none after it, although its new URL can be read.
    EXPECT_EQ(sub_->link(), nullptr);
}

TEST_F(CatalogTree, ReloadStopsAtADirectoryThatCannotBeRead) {
    // The children have to be loaded first, because the merge goes down into loaded directories,
    // and that step is the one meant to fail here.
    loadSub();
    CatalogInfoEntry* alpha = CatalogInfo::lookup("alpha");
    std::string missing = dir_.path() + "/missing.cfg";
    writeRoot(entryText("catalog", "Alpha Renamed", "alpha", "http://127.0.0.1:1/a2") +
              entryText("directory", "Sub Dir", "sub", "file:" + missing) +
              entryText("catalog", "Gamma Catalog", "gamma", "http://127.0.0.1:1/g"));
    clear_error();
    EXPECT_EQ(CatalogInfo::reload(), 1);
    EXPECT_THAT(last_error(), HasSubstr(missing));
    // What came before the failure stays merged; nothing after it was done.
    EXPECT_STREQ(alpha->longName(), "Alpha Renamed");
    // Entries are merged in file order, and names that are gone are removed after that. The
    // failure at the second entry therefore leaves "Beta Catalog" and "ORN Catalogs" in place, and
    // "Gamma Catalog" is not reached.
    EXPECT_EQ(topLevel(), (Names{"Alpha Renamed", "Beta Catalog", "Sub Dir", "ORN Catalogs"}));
    // A directory whose new source can't be read keeps both its old URL and its old children, so
    // the two still belong together.
    EXPECT_EQ(text(sub_->url()), dir_.url("sub.cfg"));
    EXPECT_EQ(longNames(sub_->link()), (Names{"Inner X", "Inner Y"}));
}

TEST_F(CatalogTree, ReloadFromTheBuiltInText) {
    // With the file source broken, the root search ends at the built-in text
    // (the compiled-in URL is made unreachable) and reload merges it: the
    // "ORN Catalogs" entry keeps its place, the others are new.
    OtherHostsRefused defaultServerGone;
    ASSERT_TRUE(defaultServerGone.ready());
    // CATLIB_CONFIG still names this file. A line without a colon makes it unreadable as a
    // configuration, so the search moves on to the next source.
    writeRoot("no colon\n");
    ASSERT_EQ(CatalogInfo::reload(), 0) << last_error();
    EXPECT_EQ(topLevel(), (Names{"ORN Catalogs", "Guide Star Catalog at ORN",
                                 "Digitized Sky Server at ORN", "SIMBAD Names"}));
}

// Each remove() moves first() on to the next entry, which is what ends the loop below. The merge
// then has to work with no list head to append to.
TEST_F(CatalogTree, ReloadIntoAnEmptyTopLevel) {
    while (CatalogInfoEntry* e = CatalogInfo::first()) CatalogInfo::remove(e);
    writeRoot(entryText("catalog", "Delta Catalog", "delta", "http://127.0.0.1:1/d"));
    ASSERT_EQ(CatalogInfo::reload(), 0) << last_error();
    EXPECT_EQ(topLevel(), (Names{"Delta Catalog"}));
    // The first argument is the directory to merge into. With none given the call fails with 1 and
    // its own message, even though the second argument is a valid list.
    EXPECT_EQ(CatalogInfo::reload(nullptr, CatalogInfo::first()), 1);
    EXPECT_STREQ(last_error(), "no catalog list to merge into");
}

}  // namespace
