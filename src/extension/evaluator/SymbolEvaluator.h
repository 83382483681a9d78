// SymbolEvaluator: the expressions of one entry of a catalog's symbol field
// (condition, size, ratio, angle and label), evaluated row after row in a
// safe interpreter of their own that holds the row's column values as
// variables. It runs in the program nevalo-symbols, apart from the
// plotting process (see SymbolExpressions).
//
// The field comes from catalog servers and table headers, so its code runs
// in Tcl's safe interpreter: it can compute (expr, string, list, format,
// ...), but the commands that reach files, processes or the network (exec,
// open, socket, file, cd, load, source, ...) are hidden there. Calling one
// fails with "command not allowed in a symbol field: <name>"; any other
// unknown command with Tcl's "invalid command name" message.
//
// Each evaluation, and each variable set (traces the field's code set may
// run then), may take one second: code that runs longer (a loop without
// end) is stopped and fails with Tcl's "time limit exceeded".
//
// Each text is held as one Tcl object evaluated in that interpreter only,
// so Tcl compiles it once and every row reuses the bytecode. The defaults
// "1" (condition, ratio) and "0" (angle) and an empty label are recognised
// as texts and never evaluated.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tcl.h>

#include "extension/SymbolProtocol.h"

class SymbolEvaluator {
public:
    // The request's texts (defaults already applied) and rows; progress,
    // when not null, is the shared word that tells each step begun.
    SymbolEvaluator(const SymbolRequest& request, uint64_t* progress);
    // Deletes the safe interpreter and the compiled texts.
    ~SymbolEvaluator();
    SymbolEvaluator(const SymbolEvaluator&) = delete;
    SymbolEvaluator& operator=(const SymbolEvaluator&) = delete;

    // Sets the row's column variables, then evaluates the condition and,
    // when it holds, the size (a finite number, 0 when below 0), ratio (a
    // finite number above 0), angle (a finite number of degrees) and label
    // (what subst makes of it, cut to its first 255 characters). Returns
    // the answer; a failed one names its step and has the message
    // "error in plot symbol <what>: '<text>': <reason>" (for a variable,
    // Tcl's message).
    SymbolAnswer evaluateRow(uint32_t row);

private:
    // One configured text and the Tcl object evaluated for it (null when
    // the text is a default that is not evaluated).
    struct Compiled {
        std::string text;
        Tcl_Obj* obj = nullptr;
    };

    // Sets c to text and, unless text is the default, its object of code.
    static void compile(Compiled& c, const std::string& text, const char* defaultText,
                        const std::string& code);
    // Tells the progress word that step begins and gives the safe
    // interpreter one evaluation's time from now.
    void begin(SymbolStage stage, uint32_t column = 0);
    // Sets the column variables of the current row; false after making a
    // its failure.
    bool setVariables(SymbolAnswer& a);
    // The steps of evaluateRow, each false after making a its failure.
    bool evalCondition(SymbolAnswer& a);
    bool evalSize(SymbolAnswer& a);
    bool evalRatio(SymbolAnswer& a);
    bool evalAngle(SymbolAnswer& a);
    bool evalLabel(SymbolAnswer& a);
    // Evaluates c as a double expression into value.
    bool evalDouble(const Compiled& c, SymbolStage stage, double& value, SymbolAnswer& a);
    // Makes a the failure of stage with the message about c; returns false.
    bool fail(SymbolAnswer& a, SymbolStage stage, const Compiled& c, const std::string& reason);

    // The Tcl command "unknown" of the safe interpreter.
    static int unknownCmd(ClientData clientData, Tcl_Interp* interp, int objc,
                          Tcl_Obj* const objv[]);

    const SymbolRequest& request_;
    uint64_t* progress_;
    uint32_t row_ = 0;
    Tcl_Interp* safe_;
    // The commands that Tcl hides in a safe interpreter.
    std::set<std::string> hidden_;
    // The label's object is the script "subst " followed by its text.
    Compiled condition_, size_, ratio_, angle_, label_;
};
