// SymbolProtocol: what SymbolExpressions (in the plotting process) and the
// program nevalo-symbols (which evaluates a symbol entry's code) send each
// other, and the messages both make.
//
// The program's standard input and output are one socket. It reads one
// request whole: the five texts of the entry (condition, size, ratio,
// angle, label), the column names, the number of rows and every row's
// values. Then it answers row after row, stopping after the first answer
// that tells a failure. Every text is a 32-bit length, its bytes and a NUL
// (values are NUL-free UTF-8, so the reader may use them in place); every
// answer is a 32-bit length followed by that many bytes. Numbers are in
// the machine's own byte order: both ends are the same build.
//
// The evaluator also tells where it is (SymbolProgress) in a shared word,
// so that the plotting process, when it has to stop it, can name the
// evaluation that was running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file descriptor of the evaluator's shared progress word (a page of
// shared memory that begins with one 64-bit word).
constexpr int kSymbolProgressFd = 3;

// The steps of one row's evaluation, in order.
enum class SymbolStage : uint8_t {
    Reading,    // not begun: reading the request, setting up
    Variable,   // setting a column's variable
    Condition,
    Size,
    Ratio,
    Angle,
    Label,
    Anywhere,   // an answer only: the row failed before its first step
};

// The word "<what>" of "error in plot symbol <what>: ..." for an
// evaluation stage ("condition", "expression", ...).
const char* symbolStageName(SymbolStage stage);

// The messages of a failed evaluation: "error in plot symbol <what>:
// '<text>': <reason>", and for a variable "can't set "<name>": <reason>".
std::string symbolFailure(SymbolStage stage, const std::string& text, const std::string& reason);
std::string variableFailure(const std::string& name, const std::string& reason);

// The shared progress word: row, stage and column of the step begun last.
struct SymbolProgress {
    uint32_t row = 0;
    SymbolStage stage = SymbolStage::Reading;
    uint32_t column = 0;  // the column of a Variable step, else 0

    uint64_t word() const;
    static SymbolProgress fromWord(uint64_t word);
};

// The request, as the evaluator reads it. The values point into the
// buffer read (each NUL-terminated), row after row.
struct SymbolRequest {
    std::string condition, size, ratio, angle, label;
    std::vector<const char*> columns;
    uint32_t rows = 0;
    std::vector<const char*> values;  // rows x columns
};

// Appends to out the request of the entry texts (condition, size, ratio,
// angle, label), the columns and the rows' values (numRows x numCols).
void appendSymbolRequest(std::string& out, const std::string* texts, int numCols,
                         const char* const* colNames, int numRows, const char* const* values);

// Reads the request in data (which must outlive it). Returns true, or
// false when data is not a whole request.
bool readSymbolRequest(const std::string& data, SymbolRequest& request);

// One row's answer: draw (the condition's truth, when it was evaluated)
// and, when ok and drawn, the values; when not ok, the stage (and column)
// that failed and the message, as the caller's result.
struct SymbolAnswer {
    bool ok = true;
    int draw = 0;
    double size = 0.0, ratio = 1.0, angle = 0.0;
    std::string label;
    SymbolStage stage = SymbolStage::Anywhere;
    uint32_t column = 0;
    std::string message;
};

// Appends answer, with its length, to out.
void appendSymbolAnswer(std::string& out, const SymbolAnswer& answer);

// Reads the answer at the start of [data, data + n). Returns the bytes it
// takes, 0 when they are not all there yet, or -1 when they are not an
// answer.
long readSymbolAnswer(const char* data, size_t n, SymbolAnswer& answer);
