// Runs a piece of a test in a child process, so that a fault it provokes
// (an abort when memory runs out, a read that never ends, an open that
// waits for ever) ends only the child: the test sees it as a failure.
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

// Runs body in a child process that gets at most seconds of time and, when
// extraBytes is not 0, at most extraBytes of address space beyond what it
// starts with. Returns what body returned, or "child killed by signal N" /
// "child exited with N" when it did not return.
inline std::string inChild(const std::function<std::string()>& body, unsigned seconds = 60,
                           size_t extraBytes = 0) {
    int p[2];
    if (pipe(p) != 0) return "no pipe";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        alarm(seconds);
        if (extraBytes) {
            rlimit r;
            r.rlim_cur = r.rlim_max = addressSpaceInUse() + extraBytes;
            setrlimit(RLIMIT_AS, &r);
        }
        std::string out = body();
        ssize_t ignored = write(p[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "child exited with " + std::to_string(WEXITSTATUS(status));
    return out;
}
