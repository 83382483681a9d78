// SymbolExpressions: the expressions of one entry of a catalog's symbol
// field (condition, size, ratio, angle and label), evaluated row after row
// in a safe interpreter of their own that holds the row's column values as
// variables.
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
// end) is stopped and fails with Tcl's "time limit exceeded", so that a
// field cannot hang the plot.
//
// Each text is held as one Tcl object evaluated in that interpreter only,
// so Tcl compiles it once and every row reuses the bytecode. The defaults
// "1" (condition, ratio) and "0" (angle) and an empty label are recognised
// as texts and never evaluated.
//
// Failures are reported in the interpreter result of the caller's
// interpreter, as "error in plot symbol <what>: '<text>': <reason>".
#pragma once

#include <set>
#include <string>
#include <tcl.h>

class SymbolExpressions {
public:
    // The texts as the symbol entry gives them (defaults already applied);
    // caller is the interpreter whose result receives the messages.
    SymbolExpressions(Tcl_Interp* caller, const std::string& condition, const std::string& size,
                      const std::string& ratio, const std::string& angle,
                      const std::string& label);
    // Deletes the safe interpreter and the compiled texts.
    ~SymbolExpressions();
    SymbolExpressions(const SymbolExpressions&) = delete;
    SymbolExpressions& operator=(const SymbolExpressions&) = delete;

    // Sets the variable name of the safe interpreter to value. Returns the
    // Tcl status; on failure Tcl's message is the caller's result.
    int setVariable(const char* name, const char* value);

    // Each evaluates its text for the current variables and returns the Tcl
    // status, its value in the out-parameter:
    // draw: the condition's truth;
    int condition(int& draw);
    // size: the radius, a finite number; below 0 it becomes 0;
    int size(double& size);
    // ratio: a finite number above 0;
    int ratio(double& ratio);
    // angle: a finite number of degrees;
    int angle(double& angle);
    // label: the text that subst makes of the label, cut to its first 255
    // characters ("" for no label).
    int label(std::string& label);

    // The label text as configured.
    const std::string& labelText() const { return label_.text; }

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
    // Gives the safe interpreter one evaluation's time from now.
    void startClock();
    // Evaluates c as a double expression; on failure reports what.
    int evalDouble(const Compiled& c, const char* what, double& value);
    // Reports "error in plot symbol <what>: '<text>': <reason>".
    int fail(const char* what, const std::string& text, const char* reason);

    // The Tcl command "unknown" of the safe interpreter.
    static int unknownCmd(ClientData clientData, Tcl_Interp* interp, int objc,
                          Tcl_Obj* const objv[]);

    Tcl_Interp* caller_;
    Tcl_Interp* safe_;
    // The commands that Tcl hides in a safe interpreter.
    std::set<std::string> hidden_;
    // The label's object is the script "subst " followed by its text.
    Compiled condition_, size_, ratio_, angle_, label_;
};
