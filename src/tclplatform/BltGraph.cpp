// Filling BLT graph elements through BLT's own Tcl commands.
#include "tclplatform/BltGraph.h"

#include <initializer_list>

namespace {

// Evaluates the words as one command; returns the Tcl status.
int evalWords(Tcl_Interp* interp, std::initializer_list<Tcl_Obj*> words) {
    Tcl_Obj* cmd = Tcl_NewListObj(0, nullptr);
    // The list holds its own reference to each word. Words fresh from word() are therefore freed
    // together with the list, while one that the caller also holds, such as the number list in
    // setVector, outlives the call.
    Tcl_IncrRefCount(cmd);
    for (Tcl_Obj* w : words) Tcl_ListObjAppendElement(nullptr, cmd, w);
    // Tcl takes the elements of a pure list as the words of the command without parsing them
    // again, so names with blanks, brackets or dollar signs need no quoting.
    int status = Tcl_EvalObjEx(interp, cmd, TCL_EVAL_DIRECT);
    Tcl_DecrRefCount(cmd);
    return status;
}

Tcl_Obj* word(const char* text) { return Tcl_NewStringObj(text, -1); }

// Makes sure that the BLT vector name exists and holds the numbers of list.
int setVector(Tcl_Interp* interp, const char* name, Tcl_Obj* list) {
    if (evalWords(interp, {word("::blt::vector"), word("names"), word(name)}) != TCL_OK)
        return TCL_ERROR;
    int found = 0;
    // The length of the list of matching names serves as the flag: 0 leads to "create", 1 goes
    // straight to "set".
    Tcl_ListObjLength(nullptr, Tcl_GetObjResult(interp), &found);
    if (!found && evalWords(interp, {word("::blt::vector"), word("create"), word(name)}) != TCL_OK)
        return TCL_ERROR;
    return evalWords(interp, {word(name), word("set"), list});
}

// Returns TCL_OK when graph is a BLT graph with the element, else TCL_ERROR
// with a message naming the graph or the element.
int checkElement(Tcl_Interp* interp, const char* graph, const char* element) {
    Tcl_CmdInfo info;
    // Looking the command up first gives a missing graph its own message, without evaluating
    // anything.
    if (!Tcl_GetCommandInfo(interp, graph, &info)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("no such graph: %s", graph));
        return TCL_ERROR;
    }
    int exists = 0;
    // Any command can carry the name passed as graph. With "set", for example, the call fails for
    // having too many arguments, and the message below replaces Tcl's own.
    int status = evalWords(interp, {word(graph), word("element"), word("exists"), word(element)});
    if (status != TCL_OK ||
        Tcl_GetBooleanFromObj(nullptr, Tcl_GetObjResult(interp), &exists) != TCL_OK) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("not a BLT graph: %s", graph));
        return TCL_ERROR;
    }
    if (!exists) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("no element \"%s\" in graph: %s", element, graph));
        return TCL_ERROR;
    }
    return TCL_OK;
}

}  // namespace

int Blt_GraphElement(Tcl_Interp* interp, const char* graph, const char* element,
                     int numValues, const double* values, const char* xVector,
                     const char* yVector) {
    if (Tcl_PkgRequire(interp, "BLT", nullptr, 0) == nullptr) return 1;
    if (checkElement(interp, graph, element) != TCL_OK) return 1;
    Tcl_Obj* xs = Tcl_NewListObj(0, nullptr);
    Tcl_Obj* ys = Tcl_NewListObj(0, nullptr);
    // Without these references the first evalWords given a list would free it along with its
    // command. They also let the releases at the end serve every outcome, even when ys was never
    // used.
    Tcl_IncrRefCount(xs);
    Tcl_IncrRefCount(ys);
    // A last value without a partner is dropped: numValues 5 gives the points (values[0],
    // values[1]) and (values[2], values[3]).
    for (int i = 0; i + 1 < numValues; i += 2) {
        Tcl_ListObjAppendElement(nullptr, xs, Tcl_NewDoubleObj(values[i]));
        Tcl_ListObjAppendElement(nullptr, ys, Tcl_NewDoubleObj(values[i + 1]));
    }
    int status = setVector(interp, xVector, xs);
    if (status == TCL_OK) status = setVector(interp, yVector, ys);
    // The element is configured only once both vectors are filled. Each step is skipped after a
    // failure, so the message of the first failing command stays in the interpreter.
    if (status == TCL_OK)
        status = evalWords(interp, {word(graph), word("element"), word("configure"), word(element),
                                    word("-xdata"), word(xVector), word("-ydata"), word(yVector)});
    Tcl_DecrRefCount(xs);
    Tcl_DecrRefCount(ys);
    if (status == TCL_OK) Tcl_ResetResult(interp);
    return status == TCL_OK ? 0 : 1;
}
