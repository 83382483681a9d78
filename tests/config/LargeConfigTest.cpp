// Large configurations are read and merged in linear time, and files that
// can't be read as configurations or catalogs are named with the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "ConfigTestUtil.h"
#include "RootConfig.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

// 200,000 entries: a size at which walking the list for every entry takes
// minutes. Every 1000th entry repeats the short name of the one before it
// and is dropped.
const int kEntries = 200000;

std::string largeConfig(const std::string& suffix = "") {
    std::string text;
    for (int i = 0; i < kEntries; i++) {
        std::string n = std::to_string(i);
        std::string shortName = i % 1000 == 999 ? std::to_string(i - 1) : n;
        text += "serv_type: catalog\nlong_name: Catalog " + n + suffix + "\nshort_name: c" +
                shortName + "\nurl: http://h/" + n + "\n";
    }
    return text;
}

int count(const CatalogInfoEntry* list) {
    int n = 0;
    for (; list; list = list->next()) n++;
    return n;
}

TEST(LargeConfig, IsParsedWithDuplicatesDropped) {
    EntryPtr list = parseConfig(largeConfig());
    ASSERT_TRUE(list) << last_error();
    EXPECT_EQ(count(list.get()), kEntries - kEntries / 1000);
    std::vector<std::string> names = longNames(list.get());
    EXPECT_EQ(names.front(), "Catalog 0");
    EXPECT_EQ(names[998], "Catalog 998");
    EXPECT_EQ(names[999], "Catalog 1000");
    EXPECT_EQ(names.back(), "Catalog 199998");
}

TEST(LargeConfig, IsReloadedInPlace) {
    RootConfig root;
    ASSERT_EQ(root.load(largeConfig()), 0) << last_error();
    CatalogInfoEntry* first = CatalogInfo::first();
    ASSERT_TRUE(first);
    // The long names change, the short names stay: every entry keeps its
    // identity and takes the new values.
    std::ofstream(std::string(getenv("CATLIB_CONFIG")).substr(5), std::ios::trunc)
        << largeConfig(" (new)");
    ASSERT_EQ(CatalogInfo::reload(), 0) << last_error();
    EXPECT_EQ(CatalogInfo::first(), first);
    EXPECT_STREQ(first->longName(), "Catalog 0 (new)");
    EXPECT_EQ(count(CatalogInfo::first()), kEntries - kEntries / 1000);
}

// Files in the place of a configuration or a catalog that can't be read:
// named with the reason, and nothing waits for ever.
TEST(UnreadableFiles, AreNamedWithTheReason) {
    std::string fifo = "/tmp/cat_cfg_fifo_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    chmod(fifo.c_str(), 0666);
    std::string secret = "/tmp/cat_cfg_secret_" + std::to_string(getpid()) + ".tab";
    std::ofstream(secret) << "ra\tdec\n--\t---\n1\t2\n";
    chmod(secret.c_str(), 0);
    std::string msg = inChild([&] {
        // The tests may run as root, who reads anything: the child gives
        // that up first.
        if (geteuid() == 0 && setuid(65534) != 0) return std::string("can't give up root");
        CatalogInfoEntry entry;
        entry.url(("file:" + fifo).c_str());
        std::string out = CatalogInfo::load(&entry) ? last_error() : "loaded";
        out += "\n";
        out += CatalogInfo::lookup(secret.c_str()) ? "found" : last_error();
        out += "\n";
        out += CatalogInfo::lookup(fifo.c_str()) ? "found" : last_error();
        return out;
    }, 30);
    EXPECT_EQ(msg, "can't open file: file:" + fifo + ": not a regular file (a named pipe)\n"
                   "can't open file: " + secret + ": Permission denied\n"
                   "can't open file: " + fifo + ": not a regular file (a named pipe)");
    unlink(fifo.c_str());
    unlink(secret.c_str());
}

}  // namespace
