// Saving tables and editing table files through a companion and ".BAK".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TableTestUtil.h"
#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

using namespace tabletest;

namespace {

// The edit cases compare the file's full text, so insert and remove must carry these five lines
// over unchanged, comment and key line included. A save writes its own title instead.
const std::string header =
    "Local catalog\n"
    "serv_type: local\n"
    "# keep this comment\n"
    "id\tmag\tname\n"
    "--\t---\t----\n";
const std::string original = header + "S1\t1\tone\nS2\t2\ttwo\nS3\t3\tthree\n";

struct EditCase {
    const char* name;
    int insert;               // 1 insert, 0 remove
    const char* rows;         // data rows of the editing table
    int col;
    const char* fileRows;     // data rows of the file, or null for the original
    const char* expected;     // data rows of the file afterwards
};

// Duplicate keys are treated differently on the two sides. A key twice in the file has both lines
// replaced by the one table row. A key twice in the table puts its first row in place of the
// file's line and appends the second: "S2 20" lands between S1 and S3, "S2 21" at the end. Lines
// behind [EOD] are neither matched nor changed.
const EditCase editCases[] = {
    {"replace in place", 1, "S2\t20\tTWO\n", 0, nullptr, "S1\t1\tone\nS2\t20\tTWO\nS3\t3\tthree\n"},
    {"append new key", 1, "S9\t9\tnine\n", 0, nullptr,
     "S1\t1\tone\nS2\t2\ttwo\nS3\t3\tthree\nS9\t9\tnine\n"},
    {"replace and append", 1, "S9\t9\tnine\nS1\t10\tONE\n", 0, nullptr,
     "S1\t10\tONE\nS2\t2\ttwo\nS3\t3\tthree\nS9\t9\tnine\n"},
    {"both file lines with the key", 1, "S2\t20\tTWO\n", 0, "S2\t2\ta\nS1\t1\tone\nS2\t2\tb\n",
     "S2\t20\tTWO\nS1\t1\tone\nS2\t20\tTWO\n"},
    {"table key twice", 1, "S2\t20\tfirst\nS2\t21\tsecond\n", 0, nullptr,
     "S1\t1\tone\nS2\t20\tfirst\nS3\t3\tthree\nS2\t21\tsecond\n"},
    {"negative key column is 0", 1, "S3\t30\tTHREE\n", -1, nullptr,
     "S1\t1\tone\nS2\t2\ttwo\nS3\t30\tTHREE\n"},
    {"key in another column", 1, "X\t2\tTWO\n", 1, nullptr, "S1\t1\tone\nX\t2\tTWO\nS3\t3\tthree\n"},
    {"keys compared trimmed and exact", 1, "s1\t5\tlower\n", 0, " S1 \t1\tone\n",
     " S1 \t1\tone\ns1\t5\tlower\n"},
    {"new rows go before the end mark", 1, "S9\t9\tnine\nS1\t10\tONE\n", 0,
     "S1\t1\tone\n[EOD]\nS9\tx\ty\n", "S1\t10\tONE\nS9\t9\tnine\n[EOD]\nS9\tx\ty\n"},
    {"remove", 0, "S2\n", 0, nullptr, "S1\t1\tone\nS3\t3\tthree\n"},
    {"remove several", 0, "S3\nS1\n", 0, nullptr, "S2\t2\ttwo\n"},
    {"remove all lines with the key", 0, "S2\n", 0, "S2\t2\ta\nS1\t1\tone\nS2\t2\tb\n",
     "S1\t1\tone\n"},
    {"remove unknown keys keeps rows", 0, "S7\nS8\n", 0, nullptr,
     "S1\t1\tone\nS2\t2\ttwo\nS3\t3\tthree\n"},
    {"remove keeps the end mark part", 0, "S1\n", 0, "S1\t1\tone\n[EOD]\nS1\n",
     "[EOD]\nS1\n"},
};

// googletest finds this by argument type and shows the case name in its output instead of the
// struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

using Names = std::vector<std::string>;

// lstat describes a symbolic link itself, where stat would describe its target; the link tests
// depend on that. The check is an EXPECT because ASSERT needs a function returning void; on
// failure the caller gets a zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The three ways of rewriting a file, by name: insert and remove of the
// row S1 (key column 0), and save of a table of the file's columns.
int rewrite(const std::string& how, const std::string& path) {
    // The columns match those of header in name and order, otherwise insert and remove would
    // refuse the file.
    TabTable row("T\nid\tmag\tname\n-\nS1\t5\tx\n");
    if (how == "insert") return row.insert(path.c_str(), 0);
    if (how == "remove") return row.remove(path.c_str(), 0);
    // Reached for any name other than the two above. A save has no key column: the table becomes
    // the file's whole content.
    return row.save(path.c_str());
}

const char* const rewrites[] = {"insert", "remove", "save"};

class EditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTest, RewritesTheFileAndKeepsABackup) {
    const EditCase& c = GetParam();
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    // Kept so that the backup can be compared with the exact bytes from before the edit.
    std::string before = c.fileRows ? header + c.fileRows : original;
    writeFile(path, before);
    // Title and dashes line may differ from the file's; the columns must agree. Rows such as
    // "S2\n" in the remove cases are short and get empty cells for the rest.
    TabTable edits((std::string("T\nid\tmag\tname\n-\n") + c.rows).c_str());
    int status = c.insert ? edits.insert(path.c_str(), c.col) : edits.remove(path.c_str(), c.col);
    ASSERT_EQ(status, 0) << last_error();
    EXPECT_EQ(readFile(path), header + c.expected);
    EXPECT_EQ(readFile(path + ".BAK"), before);
    // The full listing also proves that no companion file is left behind.
    EXPECT_EQ(dir.entries(), (Names{"cat.tab", "cat.tab.BAK"}));
}

INSTANTIATE_TEST_SUITE_P(TabTable, EditTest, ::testing::ValuesIn(editCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so "replace in place" becomes replace_in_place. Two case
                             // names that differ just in punctuation would clash.
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TabTableEdit, SortedTableWritesTheMatchingRow) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, original);
    TabTable edits("T\nid\tmag\tname\n-\nS3\t30\tTHREE\nS1\t10\tONE\n");
    const char* by[] = {"id"};
    // Sorting turns the table's row order from S3, S1 into S1, S3. An insert that mixed up row
    // numbers from before and after the sort would write the S3 row at key S1.
    edits.sort(1, by, 1);
    ASSERT_EQ(edits.insert(path.c_str(), 0), 0);
    EXPECT_EQ(readFile(path), header + "S1\t10\tONE\nS2\t2\ttwo\nS3\t30\tTHREE\n");
}

TEST(TabTableEdit, LongLinesAreKeptWhole) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    // Lengths far above usual line buffers: a copy through a fixed buffer would cut or split these
    // lines.
    std::string longName(30000, 'w');
    std::string longComment = "# " + std::string(20000, 'c') + "\n";
    std::string text = "T\n" + longComment + "id\tmag\tname\n--\n" + "L1\t1\t" + longName +
                       "\nL2\t2\tshort\n";
    writeFile(path, text);
    TabTable edits("T\nid\tmag\tname\n-\nL2\t20\tSHORT\n");
    ASSERT_EQ(edits.insert(path.c_str(), 0), 0);
    EXPECT_EQ(readFile(path), "T\n" + longComment + "id\tmag\tname\n--\nL1\t1\t" + longName +
                                  "\nL2\t20\tSHORT\n");
    // The key is now the 30000-character name in column 2, so the comparison has to cover the
    // whole cell. The differing mag (5 here, 1 in the file) does not matter, as the key column
    // alone decides.
    TabTable longKey(("T\nid\tmag\tname\n-\nL1\t5\t" + longName + "\n").c_str());
    ASSERT_EQ(longKey.remove(path.c_str(), 2), 0);
    EXPECT_EQ(readFile(path), "T\n" + longComment + "id\tmag\tname\n--\nL2\t20\tSHORT\n");
}

TEST(TabTableEdit, RefusalsLeaveTheFileAlone) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    std::string missing = dir.file("missing.tab");
    writeFile(path, original);
    // These tables each break one rule: no rows, the same columns in another order, a name in
    // other letter case, a column too few. The table named good is valid, so its refusals come
    // from the key column or the file.
    TabTable empty("T\nid\tmag\tname\n-\n"), good("T\nid\tmag\tname\n-\nS1\t5\tx\n"),
        order("T\nmag\tid\tname\n-\n5\tS1\tx\n"), letterCase("T\nID\tmag\tname\n-\nS1\t5\tx\n"),
        other("T\nid\tmag\n-\nS1\t5\n");
    // This file has no table heading, so it counts as a table without columns and is refused by
    // the column comparison.
    std::string plain = fixture("plain.txt");
    struct {
        const char* what;
        std::function<int()> edit;
        std::string message;
    } cases[] = {
        {"insert nothing", [&] { return empty.insert(path.c_str(), 0); }, "no data to insert"},
        {"remove nothing", [&] { return empty.remove(path.c_str(), 0); }, "no data rows to remove"},
        {"key column too big", [&] { return good.insert(path.c_str(), 3); },
         "column index 3 out of range (max 2)"},
        {"other order", [&] { return order.insert(path.c_str(), 0); },
         "tables have different columns"},
        {"other case", [&] { return letterCase.insert(path.c_str(), 0); },
         "tables have different columns"},
        {"other columns", [&] { return other.remove(path.c_str(), 0); },
         "tables have different columns"},
        {"not a table", [&] { return good.insert(plain.c_str(), 0); },
         "tables have different columns"},
        {"missing file", [&] { return good.insert(missing.c_str(), 0); },
         "can't open file: " + missing + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.edit(), 1) << c.what;
        EXPECT_EQ(last_error(), c.message) << c.what;
    }
    EXPECT_EQ(readFile(path), original);
    // A refusal must come before any file is made: no backup, no companion, and no new
    // missing.tab.
    EXPECT_EQ(dir.entries(), Names{"cat.tab"});
}

TEST(TabTableEdit, PlantedCompanionLinkIsNotFollowed) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab"), victim = dir.file("victim");
    writeFile(path, original);
    writeFile(victim, "not yours\n");
    // The link occupies the plain companion name. Opening that name for writing would follow it
    // and overwrite victim.
    ASSERT_EQ(symlink(victim.c_str(), (path + ".TMP").c_str()), 0);
    // The three rewrites run one after another on the same file, so each starts from the result of
    // the one before.
    for (const char* how : rewrites) {
        ASSERT_EQ(rewrite(how, path), 0) << how << ": " << last_error();
        EXPECT_EQ(readFile(victim), "not yours\n") << how;
        // Had the link itself been renamed into place, the table's path would now be a symbolic
        // link to victim.
        EXPECT_TRUE(S_ISREG(statOf(path).st_mode)) << how;
        EXPECT_TRUE(S_ISLNK(statOf(path + ".TMP").st_mode)) << how;
    }
    EXPECT_EQ(dir.entries(), (Names{"cat.tab", "cat.tab.BAK", "cat.tab.TMP", "victim"}));
}

TEST(TabTableEdit, LinkedFileIsEditedInItsOwnFolder) {
    for (const char* how : rewrites) {
        // A new folder for each way, so that a backup left by insert or remove can't show up in
        // the listing for save.
        ScratchDir dir;
        std::string link = dir.file("cat.tab"), real = dir.file("real/cat.tab");
        ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
        writeFile(real, original);
        // The target is relative to the link's folder, so it has to be resolved from there and not
        // from the working directory.
        ASSERT_EQ(symlink("real/cat.tab", link.c_str()), 0);
        ASSERT_EQ(rewrite(how, link), 0) << how << ": " << last_error();
        EXPECT_TRUE(S_ISLNK(statOf(link).st_mode)) << how << ": the link stays a link";
        EXPECT_NE(readFile(real), original) << how << ": the linked file is edited";
        // Backup and companion belong beside the real file; next to the link nothing may appear.
        EXPECT_EQ(dir.entries(), (Names{"cat.tab", "real"})) << how;
        // A save makes no backup, unlike insert and remove.
        Names expected = std::string(how) == "save" ? Names{"cat.tab"} : Names{"cat.tab", "cat.tab.BAK"};
        EXPECT_EQ(dir.entries("real"), expected) << how;
    }
}

TEST(TabTableEdit, ModeAndGroupAreKept) {
    struct {
        mode_t mode;
        gid_t group;  // another group needs root; -1 keeps the user's
    } cases[] = {{0600, gid_t(-1)}, {0640, gid_t(-1)}, {0664, 65534}, {0600, 65534}};
    // Under this mask a file created with 0664 ends up as 0644, so the 0664 case passes only if
    // the mode is set explicitly after creation. The mask belongs to the whole process and is put
    // back at the end.
    mode_t mask = umask(022);
    for (const auto& c : cases) {
        if (c.group != gid_t(-1) && geteuid() != 0) continue;
        for (const char* how : rewrites) {
            ScratchDir dir;
            std::string path = dir.file("cat.tab");
            writeFile(path, original);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            ASSERT_EQ(chown(path.c_str(), uid_t(-1), c.group), 0);
            struct stat before = statOf(path);
            ASSERT_EQ(rewrite(how, path), 0) << how << ": " << last_error();
            struct stat after = statOf(path);
            // A different inode shows that the file was replaced. If it were rewritten in place,
            // mode and owner would stay by themselves and the checks below would prove nothing.
            EXPECT_NE(after.st_ino, before.st_ino) << how << ": a new file";
            // 07777 drops the file type bits, which st_mode also holds and c.mode does not.
            EXPECT_EQ(after.st_mode & 07777, c.mode) << how;
            EXPECT_EQ(after.st_gid, before.st_gid) << how;
            EXPECT_EQ(after.st_uid, before.st_uid) << how;
        }
    }
    umask(mask);
}

// A write that fails (the file size limit, in a child) leaves the old file
// whole and no companion; the child reports its status and message.
TEST(TabTableEdit, FailedWriteLeavesTheFileAsItWas) {
    for (const char* how : rewrites) {
        ScratchDir dir;
        std::string path = dir.file("cat.tab");
        writeFile(path, original);
        // The limit applies to the whole process and its hard part can't be raised again without
        // privilege, so it is set in a child.
        ChildProcess child([&] {
            // By default this signal ends the process. Ignored, the write fails with EFBIG
            // instead, which gives the "File too large" text.
            signal(SIGXFSZ, SIG_IGN);
            // 16 bytes is less than any of the three results: even a save's title and heading take
            // 9 + 12 = 21 bytes.
            struct rlimit limit = {16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            int result = rewrite(how, path);
            return std::to_string(result) + " " + last_error();
        });
        EXPECT_EQ(child.result(), "1 can't write file: " + path + ": File too large") << how;
        EXPECT_EQ(readFile(path), original) << how;
        EXPECT_EQ(dir.entries(), Names{"cat.tab"}) << how;
    }
}

TEST(TabTableEdit, FailedBackupLeavesTheFileAndNoCompanion) {
    ScratchDir dir;
    std::string path = dir.file("cat.tab");
    writeFile(path, original);
    // A regular file can't be renamed over a folder, so the backup step fails after the new
    // content has been prepared.
    ASSERT_EQ(mkdir((path + ".BAK").c_str(), 0700), 0);
    writeFile(path + ".BAK/keep", "x");
    TabTable good("T\nid\tmag\tname\n-\nS1\t5\tx\n");
    EXPECT_EQ(good.insert(path.c_str(), 0), 1);
    // rfind with position 0 tests for a prefix; the system's reason behind it is left open.
    EXPECT_EQ(std::string(last_error()).rfind("can't rename file to file.BAK for: " + path + ": ", 0), 0u)
        << last_error();
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(dir.entries(), (Names{"cat.tab", "cat.tab.BAK"}));
    EXPECT_EQ(dir.entries("cat.tab.BAK"), Names{"keep"});
}

TEST(TabTableSaveFile, WritesAndReadsBack) {
    ScratchDir dir;
    std::string path = dir.file("saved.tab");
    writeFile(path, "old content\n");
    TabTable t("T\nid\tmag\n--\nS1\t1\nS2\t\n");
    ASSERT_EQ(t.save(path.c_str()), 0);
    // The dashes follow the lengths of the names ("id" gives two, "mag" three), and the empty last
    // cell of S2 keeps its tab, so the row still has two fields.
    EXPECT_EQ(readFile(path), "TabTable\nid\tmag\n--\t---\nS1\t1\nS2\t\n");
    TabTable back;
    ASSERT_EQ(back.search(path.c_str(), 0, nullptr, nullptr, nullptr, 10), 0);
    EXPECT_EQ(rows(back), "S1|1;S2|");
}

TEST(TabTableSaveFile, Errors) {
    ScratchDir dir;
    std::string path = dir.file("saved.tab");
    writeFile(path, "old content\n");
    // A table without columns is refused before the target is touched, so the old content stays.
    TabTable empty;
    EXPECT_EQ(empty.save(path.c_str()), 1);
    EXPECT_STREQ(last_error(), "no data to save");
    EXPECT_EQ(readFile(path), "old content\n");
    TabTable t("T\nid\n--\nS1\n");
    std::string bad = dir.file("nosuchdir/saved.tab");
    EXPECT_EQ(t.save(bad.c_str()), 1);
    EXPECT_EQ(last_error(), "can't open file: " + bad + ": No such file or directory");
    // On Linux this device opens normally but writes to it fail with ENOSPC, so this reaches the
    // write error and not the open error above.
    EXPECT_EQ(t.save("/dev/full"), 1);
    EXPECT_STREQ(last_error(), "can't write file: /dev/full: No space left on device");
}

}  // namespace
