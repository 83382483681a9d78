// A test's work run in a child process of its own, which reports back
// through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

class ChildProcess {
public:
    // Forks; the child runs work, sends what it returns and exits.
    explicit ChildProcess(const std::function<std::string()>& work) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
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

    // Waits for the child; returns what work returned, followed by a line
    // saying so when the child did not end normally.
    std::string result() {
        if (pid_ <= 0) return "could not start a process\n";
        std::string said;
        char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
        close(fd_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += "the process did not end normally\n";
        return said;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};
