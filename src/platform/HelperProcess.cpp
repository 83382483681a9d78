// HelperProcess: a helper program on a socket, with a shared page.
#include "platform/HelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/ErrorRecord.h"

extern char** environ;

SharedPage::~SharedPage() {
    if (data_) munmap(data_, size_t(sysconf(_SC_PAGESIZE)));
}

int SharedPage::create() {
    const size_t size = size_t(sysconf(_SC_PAGESIZE));
    fd_.reset(memfd_create("shared-page", MFD_CLOEXEC));
    if (!fd_.valid()) return sys_error("can't make a shared page");
    if (ftruncate(fd_.get(), off_t(size)) != 0) return sys_error("can't size a shared page");
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0);
    if (p == MAP_FAILED) return sys_error("can't map a shared page");
    data_ = p;
    return 0;
}

namespace {

// The file actions and attributes of posix_spawn, destroyed with it.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

// fd itself, or when it is a standard descriptor (0 to 2: this process
// had them closed) a copy above them, fd closed; -1 when none can be made.
int aboveStandard(int fd) {
    if (fd >= 3) return fd;
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return copy;
}

}  // namespace

HelperProcess::~HelperProcess() {
    socket_.close();
    kill();
    wait();
}

int HelperProcess::start(const std::vector<std::string>& argv, int sharedFd, int childFd) {
    const std::string& program = argv.at(0);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return sys_error("can't start ", (program + ": socketpair").c_str());
    socket_.reset(ends[0]);
    FileDescriptor theirs(aboveStandard(ends[1]));
    FileDescriptor shared(sharedFd >= 0 && sharedFd < 3 ? fcntl(sharedFd, F_DUPFD_CLOEXEC, 3) : -1);
    if (shared.valid()) sharedFd = shared.get();
    // The helper's descriptors: the socket as 0 and 1, the shared page as
    // childFd, standard error as it is, every other one closed.
    SpawnSetup s;
    posix_spawn_file_actions_adddup2(&s.actions, theirs.get(), 0);
    posix_spawn_file_actions_adddup2(&s.actions, theirs.get(), 1);
    int firstClosed = 3;
    if (sharedFd >= 0) {
        posix_spawn_file_actions_adddup2(&s.actions, sharedFd, childFd);
        firstClosed = childFd + 1;
    }
    posix_spawn_file_actions_addclosefrom_np(&s.actions, firstClosed);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &all);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int e = posix_spawn(&pid_, program.c_str(), &s.actions, &s.attr, args.data(), environ);
    if (e != 0) {
        pid_ = -1;
        socket_.close();
        return fmt_error("can't start %s: %s", program.c_str(), strerror(e));
    }
    return 0;
}

void HelperProcess::endInput() {
    if (socket_.valid()) shutdown(socket_.get(), SHUT_WR);
}

size_t HelperProcess::residentBytes() const {
    if (pid_ <= 0 || !ended_.empty()) return 0;
    char path[64], text[128];
    snprintf(path, sizeof path, "/proc/%d/statm", int(pid_));
    FileDescriptor f(open(path, O_RDONLY | O_CLOEXEC));
    if (!f.valid()) return 0;
    ssize_t n = read(f.get(), text, sizeof text - 1);
    if (n <= 0) return 0;
    text[n] = '\0';
    unsigned long size = 0, resident = 0;
    if (sscanf(text, "%lu %lu", &size, &resident) != 2) return 0;
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

void HelperProcess::kill() {
    if (pid_ > 0 && ended_.empty()) ::kill(pid_, SIGKILL);
}

const std::string& HelperProcess::wait() {
    if (pid_ <= 0 || !ended_.empty()) return ended_;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped(done, status);
    return ended_;
}

bool HelperProcess::waitForExit(long long ms) {
    constexpr long long kStepMs = 2;
    for (long long waited = 0; pid_ > 0 && ended_.empty(); waited += kStepMs) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) reaped(done, status);
        else if (waited >= ms) return false;
        else usleep(useconds_t(kStepMs * 1000));
    }
    return true;
}

void HelperProcess::reaped(pid_t done, int status) {
    char text[96];
    if (done < 0)  // reaped by someone else (SIGCHLD ignored)
        snprintf(text, sizeof text, "ended");
    else if (WIFSIGNALED(status))
        snprintf(text, sizeof text, "killed by signal %d (%s)", WTERMSIG(status),
                 strsignal(WTERMSIG(status)));
    else
        snprintf(text, sizeof text, "exited with status %d", WEXITSTATUS(status));
    ended_ = text;
}
