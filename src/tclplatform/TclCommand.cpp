// TclCommand: base class of the Tcl object commands.
#include "tclplatform/TclCommand.h"

#include <cstring>
#include <new>

#include "platform/ErrorRecord.h"
#include "tclplatform/ChoiceList.h"

// Ties the life of a C++ object to that of a Tcl command. Tcl enters through tclCmdProc, which
// clears the previous error and result, hands the words to the virtual call() and settles the
// final result text. Destruction can start from either side: token_ and deleting_ are the shared
// state that keeps the destructor and tclDeleteProc from each setting off the other twice. The
// remaining methods build results and usage messages in interp_.
Tcl_Interp* TclCommand::maininterp_ = nullptr;

TclCommand::TclCommand(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : interp_(interp), cmdname_(cmdName ? cmdName : ""), instname_(instanceName ? instanceName : "") {
    token_ = Tcl_CreateCommand(interp_, instname_.c_str(), tclCmdProc, this, tclDeleteProc);
    Tcl_SetResult(interp_, const_cast<char*>(instname_.c_str()), TCL_VOLATILE);
}

TclCommand::~TclCommand() {
    if (token_) {
        // Tcl_DeleteCommandFromToken calls tclDeleteProc before it returns; the flag makes that
        // call leave at once instead of scheduling a second delete of this object.
        deleting_ = true;
        Tcl_Command token = token_;
        token_ = nullptr;
        Tcl_DeleteCommandFromToken(interp_, token);
    }
}

/*
 * tclCmdProc --
 *   The Tcl command procedure of every instance. Routes the subcommand to
 *   call(); when a member fails without setting a result, the message of the
 *   error record becomes the result. A failed allocation that reaches here
 *   fails the command with "can't allocate memory for "<command>"".
 */
int TclCommand::tclCmdProc(ClientData clientData, Tcl_Interp* interp, int argc,
                           const char* argv[]) {
    TclCommand* self = static_cast<TclCommand*>(clientData);
    if (argc < 2) {
        Tcl_AppendResult(interp, "wrong # args: should be \"", argv[0],
                         " subcommand ?arg ...?\"", (char*)nullptr);
        return TCL_ERROR;
    }
    // Clearing the record here means that a message found after the call does not stem from an
    // earlier command.
    clear_error();
    Tcl_ResetResult(interp);
    // A subcommand may delete its own command while call() is still running; the hold postpones
    // the delete until Tcl_Release.
    Tcl_Preserve(clientData);
    int status = TCL_ERROR;
    try {
        // The instance and subcommand words are stripped: "cat1 query a b" has argc 4, so call()
        // gets "query" with argc 2 and argv starting at "a".
        status = self->call(argv[1], (int)strlen(argv[1]), argc - 2, argv + 2);
    } catch (const std::bad_alloc&) {
        // Memory ran out somewhere no one expected it: the command fails, the
        // interpreter lives on.
        Tcl_ResetResult(interp);
        // status is still TCL_ERROR because the assignment never completed, and the result is
        // empty, so the test below picks this message up.
        fmt_error("can't allocate memory for \"%s %s\"", argv[0], argv[1]);
    }
    if (status == TCL_ERROR && *Tcl_GetStringResult(interp) == '\0')
        Tcl_SetResult(interp, const_cast<char*>(last_error()), TCL_VOLATILE);
    // The object may be destroyed here, so only the local status is used afterwards.
    Tcl_Release(clientData);
    return status;
}

void TclCommand::tclDeleteProc(ClientData clientData) {
    TclCommand* self = static_cast<TclCommand*>(clientData);
    if (self->deleting_) return;
    // With the token cleared, the destructor that runs later won't delete the command again.
    self->token_ = nullptr;
    // Frees at once when nothing holds the object, otherwise at the last Tcl_Release.
    Tcl_EventuallyFree(clientData, [](char* p) { delete reinterpret_cast<TclCommand*>(p); });
}

int TclCommand::call(const char* name, int /*len*/, int /*argc*/, const char* /*argv*/[]) {
    Tcl_ResetResult(interp_);
    Tcl_AppendResult(interp_, "unknown ", cmdname_.c_str(), " subcommand: \"", name, "\"",
                     (char*)nullptr);
    std::vector<const char*> names;
    subcommandNames(names);
    if (!names.empty())
        Tcl_AppendResult(interp_, ": must be ", choiceList(names).c_str(), (char*)nullptr);
    return TCL_ERROR;
}

void TclCommand::subcommandNames(std::vector<const char*>& /*names*/) const {}

int TclCommand::deleteCmd() {
    // tclDeleteProc clears token_ during this call, so a second deleteCmd() does nothing.
    if (token_) Tcl_DeleteCommandFromToken(interp_, token_);
    return TCL_OK;
}

int TclCommand::check_args(const char* name, int argc, int min, int max, const char* args) {
    // With min 1 and max 2, three words fail; with max 99, three or three hundred pass.
    if (argc >= min && (max >= 99 || argc <= max)) return TCL_OK;
    std::string usage = instname_ + " " + name;
    if (args && *args) usage = usage + " " + args;
    Tcl_ResetResult(interp_);
    Tcl_AppendResult(interp_, "wrong # args: should be \"", usage.c_str(), "\"", (char*)nullptr);
    return TCL_ERROR;
}

int TclCommand::set_result(const char* text) {
    Tcl_SetResult(interp_, const_cast<char*>(text ? text : ""), TCL_VOLATILE);
    return TCL_OK;
}

int TclCommand::set_result(int value) {
    Tcl_SetObjResult(interp_, Tcl_NewIntObj(value));
    return TCL_OK;
}

int TclCommand::set_result(double value) {
    Tcl_SetObjResult(interp_, Tcl_NewDoubleObj(value));
    return TCL_OK;
}

int TclCommand::append_result(const char* text) {
    Tcl_AppendResult(interp_, text ? text : "", (char*)nullptr);
    return TCL_OK;
}

// Unlike append_result, Tcl adds the separating space and any quoting, so the text stays one list
// element.
int TclCommand::append_element(const char* text) {
    Tcl_AppendElement(interp_, text ? text : "");
    return TCL_OK;
}

int TclCommand::error(const char* text1, const char* text2) {
    Tcl_ResetResult(interp_);
    Tcl_AppendResult(interp_, text1 ? text1 : "", text2 ? text2 : "", (char*)nullptr);
    return TCL_ERROR;
}

int TclCommand::reset_result() {
    Tcl_ResetResult(interp_);
    return TCL_OK;
}

int TclCommand::eval(const char* script) { return Tcl_Eval(interp_, script); }
