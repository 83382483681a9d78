// SymbolExpressions: the expressions of one entry of a catalog's symbol
// field (condition, size, ratio, angle and label), evaluated for the rows
// of a plot by the program nevalo-symbols (beside this library), in a safe
// interpreter with the row's column values as variables (see
// evaluator/SymbolEvaluator.h for what the code may do there).
//
// The field comes from catalog servers and table headers, and one Tcl
// command can take minutes or gigabytes before Tcl's time limit is
// checked, so the code runs in a process of its own: it is killed when one
// evaluation (or variable set) shows no end after the time limit of one
// second and a margin, or when it holds more memory than
// NEVALO_SYMBOL_MEMORY_MB megabytes (default 512) beyond the rows' values.
// The plot then fails with "time limit exceeded" or "memory limit
// exceeded" for the evaluation that was running, and this process goes on.
//
// start sends every row at once; the evaluator answers row after row,
// stopping after the first failure. For each row the caller calls nextRow,
// then the per-row calls in order (setVariable for each column, condition
// and, when it holds, size, ratio, angle and label), which give the row's
// answer. Failures are reported in the interpreter result of the caller's
// interpreter, as "error in plot symbol <what>: '<text>': <reason>" (for a
// variable, "can't set "<name>": <reason>").
#pragma once

#include <cstdint>
#include <string>
#include <tcl.h>
#include <vector>

#include "extension/SymbolProtocol.h"
#include "platform/HelperProcess.h"

class SymbolExpressions {
public:
    // The texts as the symbol entry gives them (defaults already applied);
    // caller is the interpreter whose result receives the messages.
    SymbolExpressions(Tcl_Interp* caller, const std::string& condition, const std::string& size,
                      const std::string& ratio, const std::string& angle,
                      const std::string& label);
    // Kills the evaluator if it is still running, and reaps it; one that
    // gave its last answer gets the time limit to end by itself first.
    ~SymbolExpressions();
    SymbolExpressions(const SymbolExpressions&) = delete;
    SymbolExpressions& operator=(const SymbolExpressions&) = delete;

    // Starts the evaluator on numRows rows of the numCols named columns
    // (values: row after row, numRows x numCols). Returns the Tcl status;
    // on failure (a bad NEVALO_SYMBOL_MEMORY_MB, an evaluator that cannot
    // be started or does not take the rows) the message is the caller's
    // result.
    int start(int numCols, char** colNames, int numRows, const char* const* values);

    // Waits for the next row's answer; when there is none (the evaluator
    // was stopped or ended), the row's failure is known from then on.
    void nextRow();

    // The status of setting the current row's variable of column i; on
    // failure Tcl's message is the caller's result.
    int setVariable(int column);

    // Each returns the status of its evaluation for the current row, its
    // value in the out-parameter:
    // draw: the condition's truth;
    int condition(int& draw);
    // size: the radius, a finite number; below 0 it became 0;
    int size(double& size);
    // ratio: a finite number above 0;
    int ratio(double& ratio);
    // angle: a finite number of degrees;
    int angle(double& angle);
    // label: the text that subst makes of the label, cut to its first 255
    // characters ("" for no label).
    int label(std::string& label);

    // True when the evaluator ended unexpectedly or sent what is not an
    // answer: a fault of its own, not of the field's code.
    bool evaluatorFailed() const {
        return stopped_ == Stop::Ended || stopped_ == Stop::IllFormed;
    }

    // The label text as configured.
    const std::string& labelText() const { return texts_[4]; }

private:
    // Why the evaluator was stopped (or ended) before its answer.
    enum class Stop { Running, Time, Memory, Ended, IllFormed };

    // TCL_ERROR with the current row's message when its answer failed at
    // stage (and column), else TCL_OK.
    int failedAt(SymbolStage stage, uint32_t column = 0);
    // Sends the request, watching the limits. Returns 0 or 1 when the
    // evaluator does not take it (stopped_ set).
    int send(const std::string& request);
    // Reads more of the answers into in_, waiting for them while watching
    // the limits. Returns false at the end of the answers (stopped_ set).
    bool receive();
    // Waits up to one poll period for events on the socket; kills the
    // evaluator when it passes a limit meanwhile. Returns false then.
    bool waitFor(short events);
    // Kills the evaluator for why (when it holds too much memory, checked
    // at most once a poll period). Returns true when it did.
    bool passedMemoryLimit();
    void stop(Stop why);
    // The failure of the current row when the evaluator stopped before
    // answering it.
    SymbolAnswer stoppedAnswer();
    // The reason the message of a stopped evaluator gives.
    std::string stopReason();

    Tcl_Interp* caller_;
    // condition, size, ratio, angle and label.
    std::string texts_[5];
    std::vector<std::string> colNames_;
    std::string program_;
    SharedPage progress_;
    HelperProcess helper_;
    size_t memoryLimit_ = 0;  // bytes of the helper's resident set
    Stop stopped_ = Stop::Running;
    uint64_t stoppedWord_ = 0;  // the progress word when it was stopped

    // The answers read and not yet taken (from inPos_).
    std::string in_;
    size_t inPos_ = 0;
    long row_ = -1;
    long numRows_ = 0;
    // True once the answer of the last row, or a failed one, was read: the
    // evaluator has nothing more to do.
    bool lastAnswerRead_ = false;
    SymbolAnswer answer_;

    // When the progress word (or the answers) last moved, and the word
    // then; when the memory was checked last (milliseconds, monotonic).
    uint64_t lastWord_ = 0;
    long long lastMoveMs_ = 0;
    long long lastMemoryCheckMs_ = 0;
};
