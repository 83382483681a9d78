// Tests of TempFiles: creating private files under names that may be taken,
// and removing the files of ended processes.
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <dirent.h>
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

#include "platform/ErrorRecord.h"

namespace {

class TempFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/cat-tempfiles-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        for (const std::string& name : entries()) unlink(path(name).c_str());
        rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void makeFile(const std::string& name, const char* text = "kept\n") const {
        int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(write(fd, text, strlen(text)), ssize_t(strlen(text)));
        close(fd);
    }

    std::string dir_;
};

struct stat statOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(TempFilesTest, FreeNameIsCreatedPrivately) {
    mode_t mask = umask(0277);
    std::string name = createPrivateFile(path("cat10.fits"));
    umask(mask);
    EXPECT_EQ(name, path("cat10.fits")) << last_error();
    struct stat st = statOf(name);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

// Whatever holds the name stays as it was; a unique name beside it, with
// the same stem and extension, is created instead.
TEST_F(TempFilesTest, TakenNameGivesAUniqueOneBeside) {
    const std::string victim = path("victim");
    struct {
        const char* what;
        std::function<void(const std::string&)> plant;
        bool needsRoot;
    } cases[] = {
        {"a link", [&](const std::string& p) { ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0); }, false},
        {"a file of this user", [&](const std::string& p) { makeFile(p.substr(dir_.size() + 1)); }, false},
        {"a folder", [&](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, false},
        {"another user's file",
         [&](const std::string& p) {
             makeFile(p.substr(dir_.size() + 1));
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;
        std::string taken = path("cat7" + std::to_string(n++) + ".fits");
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

TEST_F(TempFilesTest, FolderThatCantHoldFilesIsReported) {
    std::string name = path("no/such/folder/cat1.fits");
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
// user (to root every process, kernel threads too, is its own). Sends the
// ended process id used to fd; exits with the number of files removed, or
// 101 when no free process id was found.
[[noreturn]] void sweepAsUser(const std::string& dir, const std::string& foreign, int fd) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    pid_t ended = endedProcessId();
    if (ended == 0) _exit(101);
    const std::string e = std::to_string(ended);
    std::vector<std::string> made = keptNames(e, std::to_string(getpid()));
    for (const char* gone : {"0.fits", "9.fits", "3-Ab3xYz.fits"}) made.push_back("cat" + e + gone);
    for (const auto& name : made) {
        int f = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (f < 0) _exit(102);
        close(f);
    }
    if (symlink(made[0].c_str(), (dir + "/cat" + e + "7.fits").c_str()) != 0) _exit(103);
    if (!foreign.empty() && rename(foreign.c_str(), (dir + "/cat" + e + "8.fits").c_str()) != 0) _exit(104);
    if (write(fd, e.data(), e.size()) != ssize_t(e.size())) _exit(105);
    _exit(removeFilesOfEndedProcesses(dir.c_str(), "cat", ".fits"));
}

TEST_F(TempFilesTest, FilesOfEndedProcessesAreRemoved) {
    std::string foreign;  // a file of another user, where one can be made
    if (geteuid() == 0) {
        makeFile("foreign");
        foreign = path("foreign");
        ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) sweepAsUser(dir_, foreign, fds[1]);
    close(fds[1]);
    char buf[32] = {0};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 101) GTEST_SKIP() << "no process id free of running prefixes";
    ASSERT_GT(n, 0) << "the child failed with " << WEXITSTATUS(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::string e = buf;
    std::vector<std::string> kept = keptNames(e, std::to_string(child));
    kept.push_back("cat" + e + "7.fits");             // a link
    if (!foreign.empty()) kept.push_back("cat" + e + "8.fits");  // another user's
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(), kept);
}

}  // namespace
