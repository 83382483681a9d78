// ConfigPaths: the paths of "file:" URLs, and relative urls of a
// configuration made absolute against its file's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ScratchDir.h"
#include "config/CatalogInfoEntry.h"
#include "config/ConfigPaths.h"

namespace {

// Gives the working folder as an absolute path, against which the tests expect relative
// configuration paths to be read. If getcwd fails the result is "", and the expected "/data" of
// data/catalogs.cfg would then no longer name the real folder.
std::string currentFolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

TEST(ConfigPaths, FilePathOfUrl) {
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"file:/a/b.cfg", "/a/b.cfg"},         {"file:a/b.cfg", "a/b.cfg"},
        {"file:///a/b.cfg", "/a/b.cfg"},       {"file://localhost/a/b.cfg", "/a/b.cfg"},
        {"file://host", ""},                    {"http://h/a.cfg", ""},
        {"/a/b.cfg", ""},                       {"default", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(filePathOfUrl(c.url), c.path) << c.url;
    EXPECT_EQ(filePathOfUrl(nullptr), "");
}

TEST(ConfigPaths, RelativeUrlsAreReadAgainstTheFolderOfTheFile) {
    // The folder is put in front without tidying, so "../stars.tab" keeps its "..". Absolute
    // paths, a bare "file:" and urls with another scheme must come back unchanged;
    // "svc+x.1-y:rest" shows that a scheme may hold digits, "+", "." and "-".
    const struct {
        const char* url;
        const char* resolved;  // "@" stands for the folder of the file
    } cases[] = {
        {"stars.tab", "@/stars.tab"},
        {"sub/stars.tab", "@/sub/stars.tab"},
        {"../stars.tab", "@/../stars.tab"},
        {"file:sub.cfg", "file:@/sub.cfg"},
        {"/abs/stars.tab", "/abs/stars.tab"},
        {"file:/abs/sub.cfg", "file:/abs/sub.cfg"},
        {"file://localhost/abs/sub.cfg", "file://localhost/abs/sub.cfg"},
        {"http://h/cgi?%ra%dec", "http://h/cgi?%ra%dec"},
        {"https://h/x.cfg", "https://h/x.cfg"},
        {"svc+x.1-y:rest", "svc+x.1-y:rest"},
        {"file:", "file:"},
    };
    // The folder has no slash at its end, since the expected texts bring their own: for
    // "/catalogs.cfg" it is "", and "@/stars.tab" becomes "/stars.tab", not "//stars.tab". A
    // relative configuration path is first made absolute, and a leading "./" leaves no trace.
    const struct {
        const char* configPath;
        std::string folder;
    } files[] = {
        {"/cfg/catalogs.cfg", "/cfg"},
        {"/catalogs.cfg", ""},
        {"data/catalogs.cfg", currentFolder() + "/data"},
        {"./catalogs.cfg", currentFolder()},
    };
    for (const auto& f : files) {
        for (const auto& c : cases) {
            // A new entry for each pair, because resolving rewrites the url in the entry itself.
            CatalogInfoEntry e;
            e.url(c.url);
            ASSERT_EQ(resolveRelativeUrls(&e, f.configPath), 0);
            std::string expected = c.resolved;
            size_t at = expected.find('@');
            if (at != std::string::npos) expected.replace(at, 1, f.folder);
            EXPECT_EQ(e.url(), expected) << c.url << " in " << f.configPath;
        }
    }
}

// The list is first, then second, with child linked below first. Resolving follows next but not
// link, so the child keeps "c.tab".
TEST(ConfigPaths, EveryEntryOfTheListButNotItsChildrenNorAnUnsetUrl) {
    CatalogInfoEntry* first = new CatalogInfoEntry;
    CatalogInfoEntry* second = new CatalogInfoEntry;
    CatalogInfoEntry* child = new CatalogInfoEntry;
    first->url("a.tab");
    second->url("b.tab");
    child->url("c.tab");
    first->next(second);
    first->link(child);
    ASSERT_EQ(resolveRelativeUrls(first, "/cfg/x.cfg"), 0);
    EXPECT_STREQ(first->url(), "/cfg/a.tab");
    EXPECT_STREQ(second->url(), "/cfg/b.tab");
    EXPECT_STREQ(child->url(), "c.tab");
    EXPECT_EQ(second->next(), nullptr);
    // The second call meets two urls that are absolute by now and must accept an entry without a
    // url, which stays null instead of becoming the folder.
    second->next(new CatalogInfoEntry);
    ASSERT_EQ(resolveRelativeUrls(first, "/cfg/x.cfg"), 0);
    EXPECT_EQ(second->next()->url(), nullptr);
    delete first;
}

TEST(ConfigPaths, SameFileOnceResolved) {
    ScratchDir dir("config_paths");
    std::string file = dir.file("a.cfg");
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The link and the "./" spelling are two other names of a.cfg, so comparing the texts of the
    // paths would not be enough.
    ASSERT_EQ(symlink(file.c_str(), dir.file("link.cfg").c_str()), 0);
    EXPECT_TRUE(sameFile(file.c_str(), dir.file("./a.cfg").c_str()));
    EXPECT_TRUE(sameFile(file.c_str(), dir.file("link.cfg").c_str()));
    EXPECT_FALSE(sameFile(file.c_str(), dir.file("b.cfg").c_str()));
    // b.cfg was never created: a file that doesn't exist is not the same as anything, not even
    // under the identical path.
    EXPECT_FALSE(sameFile(dir.file("b.cfg").c_str(), dir.file("b.cfg").c_str()));
    EXPECT_FALSE(sameFile("", ""));
}

}  // namespace
