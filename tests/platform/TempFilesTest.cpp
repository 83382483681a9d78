// Tests of TempFiles: creating private files under names that may be taken,
// and removing the files of ended processes.
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "platform/ErrorRecord.h"

namespace {

// A new file name in dir, holding text.
void makeFile(const ScratchDir& dir, const std::string& name, const char* text = "kept\n") {
    int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, text, strlen(text)), ssize_t(strlen(text)));
    close(fd);
}

struct stat statOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(TempFiles, FreeNameIsCreatedPrivately) {
    ScratchDir dir("tempfiles_test");
    mode_t mask = umask(0277);
    std::string name = createPrivateFile(dir.file("cat10.fits"));
    umask(mask);
    EXPECT_EQ(name, dir.file("cat10.fits")) << last_error();
    struct stat st = statOf(name);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

// Whatever holds the name stays as it was; a unique name beside it, with
// the same stem and extension, is created instead.
TEST(TempFiles, TakenNameGivesAUniqueOneBeside) {
    ScratchDir dir("tempfiles_test");
    const std::string victim = dir.file("victim");
    struct {
        const char* what;
        std::function<void(const std::string&)> plant;
        bool needsRoot;
    } cases[] = {
        {"a link", [&](const std::string& p) { ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0); }, false},
        {"a file of this user", [&](const std::string& p) { makeFile(dir, p.substr(p.rfind('/') + 1)); }, false},
        {"a folder", [&](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, false},
        {"another user's file",
         [&](const std::string& p) {
             makeFile(dir, p.substr(p.rfind('/') + 1));
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;
        std::string taken = dir.file("cat7" + std::to_string(n++) + ".fits");
        c.plant(taken);
        struct stat before = statOf(taken);
        std::string name = createPrivateFile(taken);
        ASSERT_NE(name, "") << c.what << ": " << last_error();
        std::string stem = taken.substr(0, taken.size() - 5) + "-";
        EXPECT_EQ(name.compare(0, stem.size(), stem), 0) << c.what << ": " << name;
        EXPECT_EQ(name.size(), stem.size() + 6 + 5) << c.what << ": " << name;
        EXPECT_EQ(name.substr(name.size() - 5), ".fits") << c.what;
        EXPECT_EQ(statOf(name).st_mode & 07777, 0600u) << c.what;
        struct stat after = statOf(taken);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_size, before.st_size) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    }
    EXPECT_NE(access(victim.c_str(), F_OK), 0) << "nothing is created through the link";
}

TEST(TempFiles, FolderThatCantHoldFilesIsReported) {
    ScratchDir dir("tempfiles_test");
    std::string name = dir.file("no/such/folder/cat1.fits");
    EXPECT_EQ(createPrivateFile(name), "");
    EXPECT_EQ(std::string(last_error()), "can't create temporary file: " + name + ": No such file or directory");
}

// A process id that no process of this user uses now, nor any id made of
// its first digits (the names run id and counter together); 0 when none
// was found.
pid_t endedProcessId() {
    for (int tries = 0; tries < 100; tries++) {
        pid_t child = fork();
        if (child == 0) _exit(0);
        if (child < 0) return 0;
        waitpid(child, nullptr, 0);
        std::string digits = std::to_string(child);
        bool free = true;
        for (size_t n = 1; n <= digits.size() && free; n++)
            free = kill(pid_t(std::atol(digits.substr(0, n).c_str())), 0) != 0;
        if (free) return child;
    }
    return 0;
}

// The names the sweep must keep, of files made by the process self, the
// ended process e and nobody.
std::vector<std::string> keptNames(const std::string& e, const std::string& self) {
    return {"cat" + self + "0.fits", "cat" + self + "4-Ab3xYz.fits", "cat" + e + "0.fits.bak",
            "cat" + e + "x.fits", "cat" + e + "5-Ab.fits", "dog" + e + "0.fits", "cat.fits"};
}

// The sweep in a child process, which root first turns into an ordinary
// user (to root every process, kernel threads too, is its own). Returns
// the ended process id used and the number of files removed, or "skip"
// when no free process id was found.
std::string sweepAsUser(const ScratchDir& dir, const std::string& foreign) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "can't become a user";
    pid_t ended = endedProcessId();
    if (ended == 0) return "skip";
    const std::string e = std::to_string(ended);
    std::vector<std::string> made = keptNames(e, std::to_string(getpid()));
    for (const char* gone : {"0.fits", "9.fits", "3-Ab3xYz.fits"}) made.push_back("cat" + e + gone);
    for (const auto& name : made) {
        int f = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (f < 0) return "can't make " + name;
        close(f);
    }
    if (symlink(made[0].c_str(), dir.file("cat" + e + "7.fits").c_str()) != 0) return "no link";
    if (!foreign.empty() && rename(foreign.c_str(), dir.file("cat" + e + "8.fits").c_str()) != 0)
        return "can't rename " + foreign;
    return e + " " + std::to_string(removeFilesOfEndedProcesses(dir.file("").c_str(), "cat", ".fits"));
}

TEST(TempFiles, FilesOfEndedProcessesAreRemoved) {
    ScratchDir dir("tempfiles_test");
    std::string foreign;  // a file of another user, where one can be made
    if (geteuid() == 0) {
        makeFile(dir, "foreign");
        foreign = dir.file("foreign");
        ASSERT_EQ(chmod(dir.file("").c_str(), 0777), 0);
    }
    ChildProcess child([&] { return sweepAsUser(dir, foreign); });
    pid_t sweeper = child.pid();
    std::string said = child.result();
    if (said == "skip") GTEST_SKIP() << "no process id free of running prefixes";
    std::string e = said.substr(0, said.find(' '));
    EXPECT_EQ(said, e + " 3") << "the ended process and the files removed";
    std::vector<std::string> kept = keptNames(e, std::to_string(sweeper));
    kept.push_back("cat" + e + "7.fits");                        // a link
    if (!foreign.empty()) kept.push_back("cat" + e + "8.fits");  // another user's
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.entries(), kept);
}

}  // namespace
