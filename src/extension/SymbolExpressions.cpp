// SymbolExpressions: a symbol entry's expressions, evaluated by the program
// nevalo-symbols under a time and a memory limit.
#include "extension/SymbolExpressions.h"

#include <dlfcn.h>
#include <link.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ErrorRecord.h"
#include "platform/Limits.h"

namespace {

// The evaluator's own limit of one evaluation is one second; it is killed
// when its progress stays put this long. Before its first step (starting,
// reading the rows) it runs none of the field's code, and may take longer
// on a busy machine.
const long long kNoProgressLimitMs = 2000;
const long long kStartLimitMs = 30000;
// How often the evaluator is looked at while waiting for it.
const int kPollMs = 10;
// The memory the evaluator may hold beyond the rows' values.
const char* const kMemoryVariable = "NEVALO_SYMBOL_MEMORY_MB";
const size_t kDefaultMemoryMB = 512;

long long nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// The folder of the object file (shared library or program) that holds
// this code.
std::string ownFolder() {
    Dl_info info;
    link_map* map = nullptr;
    std::string self;
    if (dladdr1(reinterpret_cast<void*>(&ownFolder), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) &&
        map && map->l_name && *map->l_name)
        self = map->l_name;
    else
        self = "/proc/self/exe";  // the main program has no name of its own here
    // Resolving symbolic links finds the evaluator beside the real file, not beside a link to it;
    // when realpath fails, the unresolved path is used.
    char* real = realpath(self.c_str(), nullptr);
    if (real) {
        self = real;
        free(real);
    }
    size_t slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

// The evaluator program, beside this library.
const std::string& evaluatorProgram() {
    static const std::string program = ownFolder() + "/nevalo-symbols";
    return program;
}

}  // namespace

// The order of texts_ must follow the stages from Condition to Label: stoppedAnswer finds a text
// by its stage's distance from Condition, and labelText takes the last.
SymbolExpressions::SymbolExpressions(Tcl_Interp* caller, const std::string& condition,
                                     const std::string& size, const std::string& ratio,
                                     const std::string& angle, const std::string& label)
    : caller_(caller), texts_{condition, size, ratio, angle, label} {}

SymbolExpressions::~SymbolExpressions() {
    // Killing an evaluator that is ending by itself would cut its exit
    // short (a sanitizer build checks for leaks then).
    if (lastAnswerRead_ && stopped_ == Stop::Running) {
        helper_.endInput();
        helper_.waitForExit(kNoProgressLimitMs);
    }
}

int SymbolExpressions::start(int numCols, char** colNames, int numRows,
                             const char* const* values) {
    colNames_.assign(colNames, colNames + numCols);
    numRows_ = numRows;
    size_t memoryMB = kDefaultMemoryMB;
    program_ = evaluatorProgram();
    std::string request;
    appendSymbolRequest(request, texts_, numCols, colNames, numRows, values);
    // The steps run in this order and stop at the first that fails. The upper bound SIZE_MAX >> 21
    // keeps the shift by 20 bits below from overflowing and leaves as much room again for the
    // request's size.
    if (positiveSetting(kMemoryVariable, "megabytes", SIZE_MAX >> 21, memoryMB) != 0 ||
        progress_.create() != 0 || helper_.start({program_}, progress_.fd(), kSymbolProgressFd) != 0) {
        Tcl_SetObjResult(caller_, Tcl_NewStringObj(last_error(), -1));
        return TCL_ERROR;
    }
    memoryLimit_ = (memoryMB << 20) + request.size();
    // Both times must be set here: counted from 0, the first look at the evaluator could already
    // be past the time limit.
    lastMoveMs_ = lastMemoryCheckMs_ = nowMs();
    if (send(request) == 0) return TCL_OK;
    // row_ is still -1, which matches no row of the progress word, so the message is the general
    // one and names no stage.
    const std::string message = stoppedAnswer().message;
    Tcl_SetObjResult(caller_, Tcl_NewStringObj(message.data(), int(message.size())));
    return TCL_ERROR;
}

int SymbolExpressions::send(const std::string& request) {
    for (size_t sent = 0; sent < request.size();) {
        if (!waitFor(POLLOUT)) return 1;
        // MSG_DONTWAIT gives control back to waitFor, which watches the limits, when the socket is
        // full; MSG_NOSIGNAL turns a closed socket into an error instead of a SIGPIPE, which could
        // end this process.
        ssize_t n = ::send(helper_.socket(), request.data() + sent, request.size() - sent,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            // Bytes accepted count as progress, so a large request that is taken slowly does not
            // run into the time limit.
            lastMoveMs_ = nowMs();
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            stop(Stop::Ended);
            return 1;
        }
    }
    helper_.endInput();
    return 0;
}

void SymbolExpressions::nextRow() {
    row_++;
    // When in_ already holds answers, receive and its checks don't run, so the memory is looked at
    // here too. After a kill the loop goes on, because answers sent before it are still used.
    passedMemoryLimit();
    for (;;) {
        long n = readSymbolAnswer(in_.data() + inPos_, in_.size() - inPos_, answer_);
        if (n > 0) {
            inPos_ += size_t(n);
            // With numRows_ 3, row_ 2 is the last. A failed answer also ends the answers, and the
            // destructor may then wait for a normal exit.
            lastAnswerRead_ = !answer_.ok || row_ + 1 >= numRows_;
            return;
        }
        if (n < 0) stop(Stop::IllFormed);
        if (n < 0 || !receive()) {
            answer_ = stoppedAnswer();
            return;
        }
    }
}

bool SymbolExpressions::receive() {
    if (inPos_ > 0) {
        in_.erase(0, inPos_);
        inPos_ = 0;
    }
    for (;;) {
        // After a kill the answers sent before it are still read.
        char buf[1 << 16];
        ssize_t n = recv(helper_.socket(), buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            in_.append(buf, size_t(n));
            lastMoveMs_ = nowMs();
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // After a stop, an empty socket ends the answers, as nothing more can come. The reason
        // already set is kept; Ended is recorded only if the socket closed or failed while the
        // evaluator counted as running.
        if (n == 0 || errno != EAGAIN || stopped_ != Stop::Running) {
            if (stopped_ == Stop::Running) stop(Stop::Ended);
            return false;
        }
        waitFor(POLLIN);
    }
}

bool SymbolExpressions::waitFor(short events) {
    pollfd p{helper_.socket(), events, 0};
    bool ready = poll(&p, 1, kPollMs) > 0;
    // Checked before ready is looked at, so an evaluator that keeps the socket busy is still held
    // to its memory limit.
    if (passedMemoryLimit()) return false;
    if (ready) return true;
    uint64_t word = __atomic_load_n(static_cast<uint64_t*>(progress_.data()), __ATOMIC_ACQUIRE);
    long long now = nowMs();
    // Up to its first step the evaluator has 30 seconds, then 2: with lastMoveMs_ at 1000 and the
    // word unchanged, a started one is stopped at 3001, not at 3000.
    const bool started = SymbolProgress::fromWord(word).stage != SymbolStage::Reading;
    if (word != lastWord_) {
        lastWord_ = word;
        lastMoveMs_ = now;
    } else if (now - lastMoveMs_ > (started ? kNoProgressLimitMs : kStartLimitMs)) {
        stop(Stop::Time);
        return false;
    }
    return true;
}

bool SymbolExpressions::passedMemoryLimit() {
    long long now = nowMs();
    if (stopped_ != Stop::Running || now - lastMemoryCheckMs_ < kPollMs) return false;
    lastMemoryCheckMs_ = now;
    if (helper_.residentBytes() <= memoryLimit_) return false;
    stop(Stop::Memory);
    return true;
}

void SymbolExpressions::stop(Stop why) {
    stopped_ = why;
    helper_.kill();
    helper_.wait();
    // Read after the evaluator is killed and reaped, so the word can't change any more and shows
    // what was running at the end.
    stoppedWord_ = __atomic_load_n(static_cast<uint64_t*>(progress_.data()), __ATOMIC_ACQUIRE);
}

std::string SymbolExpressions::stopReason() {
    const std::string evaluator = "symbol field evaluator \"" + program_ + "\"";
    switch (stopped_) {
    case Stop::Time: return "time limit exceeded";
    case Stop::Memory: return "memory limit exceeded";
    case Stop::IllFormed: return evaluator + " sent an ill-formed answer";
    default: return evaluator + " ended unexpectedly: " + helper_.wait();
    }
}

SymbolAnswer SymbolExpressions::stoppedAnswer() {
    SymbolAnswer a;
    a.ok = false;
    a.draw = 1;  // a failure at the condition or before it is reported first
    const std::string reason = stopReason();
    const SymbolProgress at = SymbolProgress::fromWord(stoppedWord_);
    // The progress word blames a stage only if it speaks of the row being answered; otherwise, or
    // after an ill-formed answer, the failure belongs to no stage.
    const bool here = stopped_ != Stop::IllFormed && long(at.row) == row_;
    if (here && at.stage == SymbolStage::Variable && at.column < colNames_.size()) {
        a.stage = SymbolStage::Variable;
        a.column = at.column;
        a.message = variableFailure(colNames_[at.column], reason);
    } else if (here && at.stage >= SymbolStage::Condition && at.stage <= SymbolStage::Label) {
        a.stage = at.stage;
        a.message = symbolFailure(
            at.stage, texts_[int(at.stage) - int(SymbolStage::Condition)], reason);
    } else {
        // Anywhere makes failedAt report the failure at whichever call comes first for the row.
        a.stage = SymbolStage::Anywhere;
        a.message = "error in plot symbol evaluation: " + reason;
    }
    return a;
}

// Holds a failure back until the caller reaches the stage it happened at: for an answer that
// failed at Size, setVariable and condition return TCL_OK and size returns TCL_ERROR with the
// message.
int SymbolExpressions::failedAt(SymbolStage stage, uint32_t column) {
    if (answer_.ok) return TCL_OK;
    if (answer_.stage != SymbolStage::Anywhere &&
        (answer_.stage != stage || (stage == SymbolStage::Variable && answer_.column != column)))
        return TCL_OK;
    Tcl_SetObjResult(caller_, Tcl_NewStringObj(answer_.message.data(), int(answer_.message.size())));
    return TCL_ERROR;
}

int SymbolExpressions::setVariable(int column) {
    return failedAt(SymbolStage::Variable, uint32_t(column));
}

// An answer whose condition is false carries no further values, so the caller must not go on to
// the other stages when draw is 0.
int SymbolExpressions::condition(int& draw) {
    draw = answer_.draw;
    return failedAt(SymbolStage::Condition);
}

int SymbolExpressions::size(double& size) {
    size = answer_.size;
    return failedAt(SymbolStage::Size);
}

int SymbolExpressions::ratio(double& ratio) {
    ratio = answer_.ratio;
    return failedAt(SymbolStage::Ratio);
}

int SymbolExpressions::angle(double& angle) {
    angle = answer_.angle;
    return failedAt(SymbolStage::Angle);
}

int SymbolExpressions::label(std::string& label) {
    label = answer_.label;
    return failedAt(SymbolStage::Label);
}
