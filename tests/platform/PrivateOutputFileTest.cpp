// PrivateOutputFile: what a fixed name may hold when it is opened for
// writing, and what becomes of it.
#include "platform/PrivateOutputFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "FileText.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"

namespace {

// Plants something under a name, opens that name through PrivateOutputFile, and compares what is
// there before and after. An accepted file must end up with just the new text and mode 0600; a
// refused one must stay as it was, as must whatever a link points to.
void plantFile(const std::string& path, const char* text, mode_t mode) {
    writeFile(path, text);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

TEST(PrivateOutputFile, WritesOnlyIntoFilesOfThisUser) {
    ScratchDir dir("private_output_test");
    const std::string victim = dir.file("victim");
    plantFile(victim, "victim\n", 0644);
    // The reason for the pipe is what a non-blocking open for writing gives when nobody reads; a
    // blocking open would wait forever.
    const struct {
        const char* what;
        std::function<void(const std::string&)> plant;
        const char* reason;  // null: the file is written
        bool needsRoot;
    } cases[] = {
        {"no file", [](const std::string&) {}, nullptr, false},
        {"a file of this user", [](const std::string& p) { plantFile(p, "old and longer text\n", 0644); },
         nullptr, false},
        {"a link", [&](const std::string& p) { ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0); },
         "it is a symbolic link", false},
        {"a dangling link",
         [&](const std::string& p) { ASSERT_EQ(symlink(dir.file("nothing").c_str(), p.c_str()), 0); },
         "it is a symbolic link", false},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "No such device or address", false},
        {"another user's file",
         [](const std::string& p) {
             plantFile(p, "theirs\n", 0644);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         "the file belongs to another user", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Giving a file to another user takes root, so this case is left out for others.
        if (c.needsRoot && geteuid() != 0) continue;
        std::string name = dir.file("img" + std::to_string(n++) + ".fits");
        c.plant(name);
        // Zeroed because lstat fails when nothing was planted: the mode is then 0, not a regular
        // file, and readFile is not called. lstat looks at a link itself, not its target.
        struct stat before = {};
        lstat(name.c_str(), &before);
        std::string content = S_ISREG(before.st_mode) ? readFile(name) : "";
        // This mask would cut 0600 down to 0400, so the mode checked below must have been set
        // explicitly. It applies to the whole process and is put back right after the open.
        mode_t mask = umask(0277);  // what the file gets does not depend on it
        PrivateOutputFile out;
        int status = out.open(name.c_str());
        umask(mask);
        if (!c.reason) {
            ASSERT_EQ(status, 0) << c.what << ": " << last_error();
            out.stream() << "new\n";
            ASSERT_EQ(out.close(), 0) << c.what << ": " << last_error();
            // The planted text was longer, so any remainder of it would show here.
            EXPECT_EQ(readFile(name), "new\n") << c.what;
            struct stat st;
            ASSERT_EQ(lstat(name.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << c.what;
            continue;
        }
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(std::string(last_error()), "could not open file for writing: " + name + ": " + c.reason)
            << c.what;
        struct stat after = {};
        lstat(name.c_str(), &after);
        // The same inode and mode show that the name was neither replaced nor had its permissions
        // changed before the refusal.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(readFile(name), content) << c.what;
        }
    }
    EXPECT_EQ(readFile(victim), "victim\n");
    EXPECT_FALSE(std::ifstream(dir.file("nothing")).good()) << "nothing is created through a link";
}

TEST(PrivateOutputFile, FolderIsNoFileToWrite) {
    ScratchDir dir("private_output_test");
    PrivateOutputFile out;
    EXPECT_EQ(out.open(dir.file("").c_str()), 1);
    EXPECT_EQ(std::string(last_error()), "could not open file for writing: " + dir.file("") + ": Is a directory");
}

}  // namespace
