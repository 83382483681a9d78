// HelperProcess: a program run as a helper of this process, which talks to
// it through one socket (its standard input and output), and may get a
// page of memory shared with it. The helper gets no other descriptor of
// this process than its standard error; it starts with the default signal
// handling and an empty signal mask. The owner kills and reaps it, so no
// zombie is left.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

// A page of memory that a helper can map as well: one owner, unmapped and
// closed when it goes away.
class SharedPage {
public:
    SharedPage() = default;
    ~SharedPage();
    SharedPage(const SharedPage&) = delete;
    SharedPage& operator=(const SharedPage&) = delete;

    // Makes the page (zeroed). Returns 0, or 1 after reporting why not.
    int create();
    // The page's descriptor (to pass on to a helper) and its memory.
    int fd() const { return fd_.get(); }
    void* data() const { return data_; }

private:
    FileDescriptor fd_;
    void* data_ = nullptr;
};

class HelperProcess {
public:
    HelperProcess() = default;
    // Kills the helper when it is still there and reaps it.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts the program argv[0] (a path) with the arguments argv on one
    // end of a new socket, as its standard input and output; sharedFd (when
    // >= 0) becomes its descriptor childFd. Returns 0, or 1 after
    // reporting "can't start <program>: <reason>".
    int start(const std::vector<std::string>& argv, int sharedFd = -1, int childFd = 3);

    // The socket to the helper (-1 when it was not started).
    int socket() const { return socket_.get(); }
    // Ends this side's writing: the helper reads the end of its input.
    void endInput();

    // Bytes of memory the helper holds now (its resident set), 0 when not
    // known.
    size_t residentBytes() const;

    // Kills the helper (SIGKILL) unless it has been reaped.
    void kill();
    // Waits for the helper to end (once) and returns how it ended: "exited
    // with status N" or "killed by signal N (<name>)"; "" when it was
    // not started.
    const std::string& wait();
    // Waits up to ms milliseconds for the helper to end by itself (then
    // reaps it, as wait does). Returns true when it has ended.
    bool waitForExit(long long ms);

private:
    // Sets how the helper ended from waitpid's result.
    void reaped(pid_t reaped, int status);

    pid_t pid_ = -1;
    FileDescriptor socket_;
    std::string ended_;
};
