// SymbolEvaluator: the expressions of a symbol entry in a safe interpreter.
#include "SymbolEvaluator.h"

#include <cmath>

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
    // Tcl_Merge quotes the label as needed, so a label like "$name mag" stays the single argument
    // of subst. The string it returns is Tcl's and goes back through Tcl_Free once copied.
    const char* words[] = {"subst", label.c_str()};
    char* script = Tcl_Merge(2, words);
    std::string text(script);
    Tcl_Free(script);
    return text;
}

}  // namespace

// Keeps only a reference to request, which must therefore outlive the evaluator. No text is
// evaluated here; an error in one shows up in the first row that reaches it.
SymbolEvaluator::SymbolEvaluator(const SymbolRequest& request, uint64_t* progress)
    : request_(request), progress_(progress), safe_(Tcl_CreateInterp()) {
    Tcl_MakeSafe(safe_);
    Tcl_Obj** names;
    int numNames;
    // Must follow Tcl_MakeSafe, which does the hiding. The names let unknownCmd tell a forbidden
    // command from a misspelt one.
    if (Tcl_Eval(safe_, "interp hidden") == TCL_OK &&
        Tcl_ListObjGetElements(safe_, Tcl_GetObjResult(safe_), &numNames, &names) == TCL_OK) {
        for (int i = 0; i < numNames; i++) hidden_.insert(Tcl_GetString(names[i]));
    }
    Tcl_ResetResult(safe_);
    Tcl_CreateObjCommand(safe_, "unknown", unknownCmd, this, nullptr);
    // Sets a first deadline before the time limit is switched on, so the limit is never active
    // without one.
    begin(SymbolStage::Reading);
    Tcl_LimitTypeSet(safe_, TCL_LIMIT_TIME);
    compile(condition_, request.condition, "1", request.condition);
    // Size has no default, so its object always exists and evalSize needs no null check.
    compile(size_, request.size, nullptr, request.size);
    compile(ratio_, request.ratio, "1", request.ratio);
    compile(angle_, request.angle, "0", request.angle);
    compile(label_, request.label, "", substScript(request.label));
}

SymbolEvaluator::~SymbolEvaluator() {
    for (Compiled* c : {&condition_, &size_, &ratio_, &angle_, &label_})
        if (c->obj) Tcl_DecrRefCount(c->obj);
    Tcl_DeleteInterp(safe_);
}

// Leaves c.obj null for a default, and the step then keeps the value SymbolAnswer starts with. The
// comparison is of text, not of number: a ratio "1" is skipped, while "1.0" is evaluated and gives
// the same.
void SymbolEvaluator::compile(Compiled& c, const std::string& text, const char* defaultText,
                              const std::string& code) {
    c.text = text;
    if (defaultText && text == defaultText) return;
    c.obj = Tcl_NewStringObj(code.data(), static_cast<int>(code.size()));
    Tcl_IncrRefCount(c.obj);
}

// The deadline is an absolute time, so this must run before every step, or a step would inherit
// what the last one left. The carry keeps usec below a million: 10 s 700000 plus 1000000 gives
// 1700000, hence 11 s 700000.
void SymbolEvaluator::begin(SymbolStage stage, uint32_t column) {
    if (progress_)
        __atomic_store_n(progress_, SymbolProgress{row_, stage, column}.word(), __ATOMIC_RELEASE);
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    deadline.usec += kEvalTimeLimitUsec;
    deadline.sec += deadline.usec / 1000000;
    deadline.usec %= 1000000;
    Tcl_LimitSetTime(safe_, &deadline);
}

// Needs row below request.rows. The chain ends at the first step that returns false, or at a false
// condition, which leaves ok true and draw 0: a row that is skipped, not failed.
SymbolAnswer SymbolEvaluator::evaluateRow(uint32_t row) {
    row_ = row;
    SymbolAnswer a;
    if (setVariables(a) && evalCondition(a) && a.draw && evalSize(a) && evalRatio(a) &&
        evalAngle(a))
        evalLabel(a);
    return a;
}

bool SymbolEvaluator::evalCondition(SymbolAnswer& a) {
    a.draw = 1;
    if (!condition_.obj) return true;
    begin(SymbolStage::Condition);
    if (Tcl_ExprBooleanObj(safe_, condition_.obj, &a.draw) == TCL_OK) return true;
    return fail(a, SymbolStage::Condition, condition_, Tcl_GetStringResult(safe_));
}

// Finiteness is tested before the clamp, so minus infinity fails instead of turning into 0, while
// -2.5 becomes 0.
bool SymbolEvaluator::evalSize(SymbolAnswer& a) {
    if (!evalDouble(size_, SymbolStage::Size, a.size, a)) return false;
    if (!std::isfinite(a.size))
        return fail(a, SymbolStage::Size, size_, "not a finite number: " + doubleText(a.size));
    if (a.size < 0.0) a.size = 0.0;
    return true;
}

// Unlike the size, a ratio of 0 or below is a failure and is not clamped.
bool SymbolEvaluator::evalRatio(SymbolAnswer& a) {
    if (!ratio_.obj) return true;
    if (!evalDouble(ratio_, SymbolStage::Ratio, a.ratio, a)) return false;
    if (std::isfinite(a.ratio) && a.ratio > 0.0) return true;
    return fail(a, SymbolStage::Ratio, ratio_,
                "not a finite number above 0: " + doubleText(a.ratio));
}

bool SymbolEvaluator::evalAngle(SymbolAnswer& a) {
    if (!angle_.obj) return true;
    if (!evalDouble(angle_, SymbolStage::Angle, a.angle, a)) return false;
    if (std::isfinite(a.angle)) return true;
    return fail(a, SymbolStage::Angle, angle_, "not a finite number: " + doubleText(a.angle));
}

bool SymbolEvaluator::setVariables(SymbolAnswer& a) {
    const size_t numCols = request_.columns.size();
    // Values lie row after row: with 3 columns, row 2 starts at index 6.
    const char* const* values = request_.values.data() + size_t(row_) * numCols;
    for (size_t i = 0; i < numCols; i++) {
        begin(SymbolStage::Variable, uint32_t(i));  // traces set by the field's code run here
        if (Tcl_SetVar(safe_, request_.columns[i], values[i], TCL_LEAVE_ERR_MSG)) continue;
        a.ok = false;
        // Doesn't go through fail, as there is no configured text to quote; the column index tells
        // which variable it was.
        a.stage = SymbolStage::Variable;
        a.column = uint32_t(i);
        a.message = Tcl_GetStringResult(safe_);
        return false;
    }
    return true;
}

bool SymbolEvaluator::evalDouble(const Compiled& c, SymbolStage stage, double& value,
                                 SymbolAnswer& a) {
    begin(stage);
    if (Tcl_ExprDoubleObj(safe_, c.obj, &value) == TCL_OK) return true;
    return fail(a, stage, c, Tcl_GetStringResult(safe_));
}

bool SymbolEvaluator::evalLabel(SymbolAnswer& a) {
    if (!label_.obj) return true;
    begin(SymbolStage::Label);
    if (Tcl_EvalObjEx(safe_, label_.obj, 0) != TCL_OK)
        return fail(a, SymbolStage::Label, label_, Tcl_GetStringResult(safe_));
    Tcl_Obj* result = Tcl_GetObjResult(safe_);
    // Counts characters, not bytes, so the cut can't split a UTF-8 sequence. Both ends of
    // Tcl_GetRange are inclusive, hence the - 1: indexes 0 to 254 are 255 characters.
    if (Tcl_GetCharLength(result) > kMaxLabelChars) {
        Tcl_Obj* cut = Tcl_GetRange(result, 0, kMaxLabelChars - 1);
        a.label = Tcl_GetString(cut);
        Tcl_DecrRefCount(cut);
    } else {
        a.label = Tcl_GetString(result);
    }
    return true;
}

// Quotes c.text, the text as configured, so a label's message doesn't show the subst script.
// Returns false so that a step can return the call directly.
bool SymbolEvaluator::fail(SymbolAnswer& a, SymbolStage stage, const Compiled& c,
                           const std::string& reason) {
    a.ok = false;
    a.stage = stage;
    a.message = symbolFailure(stage, c.text, reason);
    return false;
}

// Tcl calls "unknown" with the whole failed command behind it, so for "exec ls" objv[1] is "exec".
// Hidden commands arrive here too, since normal lookup doesn't find them.
int SymbolEvaluator::unknownCmd(ClientData clientData, Tcl_Interp* interp, int objc,
                                Tcl_Obj* const objv[]) {
    const SymbolEvaluator* self = static_cast<const SymbolEvaluator*>(clientData);
    const char* name = objc > 1 ? Tcl_GetString(objv[1]) : "";
    if (self->hidden_.count(name))
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("command not allowed in a symbol field: %s", name));
    else
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("invalid command name \"%s\"", name));
    Tcl_SetErrorCode(interp, "TCL", "LOOKUP", "COMMAND", name, (char*)nullptr);
    return TCL_ERROR;
}
