// SymbolExpressions: the expressions of a symbol entry in a safe interpreter.
#include "extension/SymbolExpressions.h"

#include <cmath>

#include "tcl/TclList.h"

namespace {

// The longest label drawn, in characters.
const int kMaxLabelChars = 255;

// The time one evaluation (or one variable set) may take, in microseconds.
const long kEvalTimeLimitUsec = 1000000;

// The text Tcl writes for value ("Inf", "-2.5", ...).
std::string doubleText(double value) {
    char text[TCL_DOUBLE_SPACE];
    Tcl_PrintDouble(nullptr, value, text);
    return text;
}

// The script that substitutes label as one word: blanks in it stay, and
// the values it brings in are not substituted a second time.
std::string substScript(const std::string& label) {
    const char* words[] = {"subst", label.c_str()};
    char* script = Tcl_Merge(2, words);
    std::string text(script);
    Tcl_Free(script);
    return text;
}

}  // namespace

SymbolExpressions::SymbolExpressions(Tcl_Interp* caller, const std::string& condition,
                                     const std::string& size, const std::string& ratio,
                                     const std::string& angle, const std::string& label)
    : caller_(caller), safe_(Tcl_CreateInterp()) {
    Tcl_MakeSafe(safe_);
    TclList hidden;
    if (Tcl_Eval(safe_, "interp hidden") == TCL_OK &&
        hidden.split(safe_, Tcl_GetStringResult(safe_)) == TCL_OK) {
        for (int i = 0; i < hidden.size(); i++) hidden_.insert(hidden[i]);
    }
    Tcl_ResetResult(safe_);
    Tcl_CreateObjCommand(safe_, "unknown", unknownCmd, this, nullptr);
    startClock();
    Tcl_LimitTypeSet(safe_, TCL_LIMIT_TIME);
    compile(condition_, condition, "1", condition);
    compile(size_, size, nullptr, size);
    compile(ratio_, ratio, "1", ratio);
    compile(angle_, angle, "0", angle);
    compile(label_, label, "", substScript(label));
}

SymbolExpressions::~SymbolExpressions() {
    for (Compiled* c : {&condition_, &size_, &ratio_, &angle_, &label_})
        if (c->obj) Tcl_DecrRefCount(c->obj);
    Tcl_DeleteInterp(safe_);
}

void SymbolExpressions::compile(Compiled& c, const std::string& text, const char* defaultText,
                                const std::string& code) {
    c.text = text;
    if (defaultText && text == defaultText) return;
    c.obj = Tcl_NewStringObj(code.data(), static_cast<int>(code.size()));
    Tcl_IncrRefCount(c.obj);
}

void SymbolExpressions::startClock() {
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    deadline.usec += kEvalTimeLimitUsec;
    deadline.sec += deadline.usec / 1000000;
    deadline.usec %= 1000000;
    Tcl_LimitSetTime(safe_, &deadline);
}

int SymbolExpressions::setVariable(const char* name, const char* value) {
    startClock();  // traces set by the field's code run here
    if (Tcl_SetVar(safe_, name, value, TCL_LEAVE_ERR_MSG)) return TCL_OK;
    Tcl_SetObjResult(caller_, Tcl_GetObjResult(safe_));
    return TCL_ERROR;
}

int SymbolExpressions::condition(int& draw) {
    draw = 1;
    if (!condition_.obj) return TCL_OK;
    startClock();
    if (Tcl_ExprBooleanObj(safe_, condition_.obj, &draw) == TCL_OK) return TCL_OK;
    return fail("condition", condition_.text, Tcl_GetStringResult(safe_));
}

int SymbolExpressions::size(double& size) {
    size = 0.0;
    if (evalDouble(size_, "expression", size) != TCL_OK) return TCL_ERROR;
    if (!std::isfinite(size))
        return fail("expression", size_.text, ("not a finite number: " + doubleText(size)).c_str());
    if (size < 0.0) size = 0.0;
    return TCL_OK;
}

int SymbolExpressions::ratio(double& ratio) {
    ratio = 1.0;
    if (!ratio_.obj) return TCL_OK;
    if (evalDouble(ratio_, "ratio expression", ratio) != TCL_OK) return TCL_ERROR;
    if (std::isfinite(ratio) && ratio > 0.0) return TCL_OK;
    return fail("ratio expression", ratio_.text,
                ("not a finite number above 0: " + doubleText(ratio)).c_str());
}

int SymbolExpressions::angle(double& angle) {
    angle = 0.0;
    if (!angle_.obj) return TCL_OK;
    if (evalDouble(angle_, "angle expression", angle) != TCL_OK) return TCL_ERROR;
    if (std::isfinite(angle)) return TCL_OK;
    return fail("angle expression", angle_.text,
                ("not a finite number: " + doubleText(angle)).c_str());
}

int SymbolExpressions::label(std::string& label) {
    label.clear();
    if (!label_.obj) return TCL_OK;
    startClock();
    if (Tcl_EvalObjEx(safe_, label_.obj, 0) != TCL_OK)
        return fail("label", label_.text, Tcl_GetStringResult(safe_));
    Tcl_Obj* result = Tcl_GetObjResult(safe_);
    if (Tcl_GetCharLength(result) > kMaxLabelChars) {
        Tcl_Obj* cut = Tcl_GetRange(result, 0, kMaxLabelChars - 1);
        label = Tcl_GetString(cut);
        Tcl_DecrRefCount(cut);
    } else {
        label = Tcl_GetString(result);
    }
    return TCL_OK;
}

int SymbolExpressions::evalDouble(const Compiled& c, const char* what, double& value) {
    startClock();
    if (Tcl_ExprDoubleObj(safe_, c.obj, &value) == TCL_OK) return TCL_OK;
    return fail(what, c.text, Tcl_GetStringResult(safe_));
}

int SymbolExpressions::fail(const char* what, const std::string& text, const char* reason) {
    Tcl_SetObjResult(caller_, Tcl_ObjPrintf("error in plot symbol %s: '%s': %s", what,
                                            text.c_str(), reason));
    return TCL_ERROR;
}

int SymbolExpressions::unknownCmd(ClientData clientData, Tcl_Interp* interp, int objc,
                                  Tcl_Obj* const objv[]) {
    const SymbolExpressions* self = static_cast<const SymbolExpressions*>(clientData);
    const char* name = objc > 1 ? Tcl_GetString(objv[1]) : "";
    if (self->hidden_.count(name))
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("command not allowed in a symbol field: %s", name));
    else
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("invalid command name \"%s\"", name));
    Tcl_SetErrorCode(interp, "TCL", "LOOKUP", "COMMAND", name, (char*)nullptr);
    return TCL_ERROR;
}
