// A piece of a test run in a child process of its own, which reports back
// through a pipe: a fault it provokes (an abort when memory runs out, a read
// that never ends, an open that waits for ever) ends only the child, and
// several children can work at the same time.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// True in a build with AddressSanitizer, whose shadow memory does not fit
// under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Bytes of address space this process uses now.
inline size_t addressSpaceInUse() {
    unsigned long pages = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%lu", &pages) != 1) pages = 0;
        fclose(f);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class ChildProcess {
public:
    // Forks; the child runs work, sends what it returns and exits. With
    // seconds not 0 the child is killed after that time; with extraBytes not
    // 0 it gets at most that much address space beyond what it starts with.
    explicit ChildProcess(const std::function<std::string()>& work, unsigned seconds = 0,
                          size_t extraBytes = 0) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            if (seconds) alarm(seconds);
            if (extraBytes) {
                rlimit r;
                r.rlim_cur = r.rlim_max = addressSpaceInUse() + extraBytes;
                setrlimit(RLIMIT_AS, &r);
            }
            std::string said = work();
            bool sent = write(fds[1], said.data(), said.size()) == ssize_t(said.size());
            _exit(sent ? 0 : 2);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's process id (-1 when it could not be started).
    pid_t pid() const { return pid_; }

    // Waits for the child; returns what work returned, followed by "child
    // killed by signal N" or "child exited with N" when the child did not
    // end normally.
    std::string result() {
        if (pid_ <= 0) return "could not start a process";
        std::string said;
        char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
        close(fd_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFSIGNALED(status)) return said + "child killed by signal " + std::to_string(WTERMSIG(status));
        if (WEXITSTATUS(status) != 0) return said + "child exited with " + std::to_string(WEXITSTATUS(status));
        return said;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// Runs body in a child process (see ChildProcess) and returns its result.
inline std::string inChild(const std::function<std::string()>& body, unsigned seconds = 60,
                           size_t extraBytes = 0) {
    return ChildProcess(body, seconds, extraBytes).result();
}
