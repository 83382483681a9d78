// nevalo-symbols: evaluates the code of a catalog's symbol entry for the
// rows of a plot, apart from the plotting process, which limits its time
// and memory (see SymbolExpressions). Reads one request whole from its
// standard input and writes the rows' answers to its standard output
// (extension/SymbolProtocol.h); the shared progress word is on descriptor
// kSymbolProgressFd. Exits 0 after the last answer, 2 when the request or
// the descriptors are not as they should be.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <tcl.h>

#include "SymbolEvaluator.h"
#include "platform/DescriptorStream.h"

// Under AddressSanitizer freed memory is held back (its quarantine) and
// counts in the resident set that the memory limit watches: keep it small.
#if defined(__SANITIZE_ADDRESS__)
#define EVALUATOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EVALUATOR_ASAN 1
#endif
#endif
#ifdef EVALUATOR_ASAN
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
#endif

namespace {

// Everything readable on fd until its end: the parent shuts its side of
// the socket for writing after the request.
bool readAll(int fd, std::string& data) {
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) data.append(buf, size_t(n));
        else if (n == 0) return true;
        else if (errno != EINTR) return false;
    }
}

// The shared progress word, or null when the descriptor holds none.
uint64_t* progressWord() {
    void* page = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED,
                      kSymbolProgressFd, 0);
    close(kSymbolProgressFd);
    return page == MAP_FAILED ? nullptr : static_cast<uint64_t*>(page);
}

// Evaluates the request's rows, writing each answer to fd, up to the first
// failure. Returns false when an answer cannot be written.
bool answerRows(const SymbolRequest& request, uint64_t* progress, int fd) {
    SymbolEvaluator evaluator(request, progress);
    std::string out;
    for (uint32_t row = 0; row < request.rows; row++) {
        SymbolAnswer answer = evaluator.evaluateRow(row);
        out.clear();
        appendSymbolAnswer(out, answer);
        if (!writeAll(fd, out.data(), out.size())) return false;
        if (!answer.ok) break;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);  // a parent gone away ends the writes
    Tcl_FindExecutable(argv[0]);
    std::string data;
    SymbolRequest request;
    uint64_t* progress = progressWord();
    if (!progress || !readAll(0, data) || !readSymbolRequest(data, request)) return 2;
    bool answered = answerRows(request, progress, 1);
    Tcl_Finalize();
    return answered ? 0 : 2;
}
