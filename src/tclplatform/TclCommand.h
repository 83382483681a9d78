// TclCommand: base class of the Tcl object commands.
//
// The constructor creates a Tcl command named after the instance; the words
// "instance subcommand args..." are routed to the virtual call(). Deleting the
// Tcl command deletes the object, and deleting the object deletes the command.
#pragma once

#include <cstring>
#include <string>
#include <tcl.h>
#include <vector>

// One row of a subcommand table of the command class Command: the name,
// the member that runs it, the bounds of the argument words after the name
// (a max_args of 99 or more means "any number") and those words as usage
// messages show them: required words plain, optional ones in ?...?, and a
// last "?word ...?" where more may follow ("catalogName ?directoryPath?").
template <class Command>
struct SubcommandRow {
    const char* name;
    int (Command::*fptr)(int argc, const char* argv[]);
    int min_args;
    int max_args;
    const char* args;
};

class TclCommand {
public:
    // Creates the command instanceName in interp; cmdName is the name of the
    // command that creates such objects (used in messages). The interpreter
    // result is set to the instance name; status() is 0.
    TclCommand(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    virtual ~TclCommand();
    TclCommand(const TclCommand&) = delete;
    TclCommand& operator=(const TclCommand&) = delete;

    // Runs the subcommand name (len characters) with the argc words argv that
    // follow it. This base version is the fallback for unknown names: it
    // reports 'unknown <cmdName> subcommand: "<name>"', followed by
    // ': must be a, b, or c' when subcommandNames() lists any, and returns
    // TCL_ERROR.
    virtual int call(const char* name, int len, int argc, const char* argv[]);

    // Deletes the Tcl command, and with it this object. Returns TCL_OK.
    virtual int deleteCmd();

    int status() const { return status_; }
    const char* instname() const { return instname_.c_str(); }
    const char* cmdname() const { return cmdname_.c_str(); }
    Tcl_Interp* interp() const { return interp_; }

    // The main interpreter (the first one the package was loaded into).
    static Tcl_Interp* maininterp_;

protected:
    // Returns TCL_OK when min <= argc <= max; otherwise sets a
    // 'wrong # args: should be "<instance> <name> <args>"' result and
    // returns TCL_ERROR. A max of 99 or more means "any number"; args names
    // the argument words (see SubcommandRow).
    int check_args(const char* name, int argc, int min, int max, const char* args);

    // Runs the first row of rows whose name begins with the len characters
    // of name (so that an abbreviation selects it), after checking its
    // argument count with check_args (the message names the row in full);
    // a name that no row begins goes to TclCommand::call. The Tcl status.
    template <class Command, size_t N>
    int callRow(const SubcommandRow<Command> (&rows)[N], const char* name, int len, int argc,
                const char* argv[]) {
        for (const SubcommandRow<Command>& row : rows) {
            if (strncmp(row.name, name, len) != 0) continue;
            if (check_args(row.name, argc, row.min_args, row.max_args, row.args) != TCL_OK)
                return TCL_ERROR;
            return (static_cast<Command*>(this)->*row.fptr)(argc, argv);
        }
        return TclCommand::call(name, len, argc, argv);
    }

    // Adds the names of this command's subcommands to names, in the order
    // that the message for an unknown subcommand lists them. The base has
    // none.
    virtual void subcommandNames(std::vector<const char*>& names) const;

    // Result helpers; each returns the Tcl status that fits.
    int set_result(const char* text);
    int set_result(int value);
    int set_result(double value);
    int append_result(const char* text);
    int append_element(const char* text);
    int error(const char* text1, const char* text2 = "");
    int reset_result();
    int eval(const char* script);

    Tcl_Interp* interp_;
    int status_ = 0;

private:
    static int tclCmdProc(ClientData clientData, Tcl_Interp* interp, int argc,
                          const char* argv[]);
    static void tclDeleteProc(ClientData clientData);

    std::string cmdname_;
    std::string instname_;
    Tcl_Command token_ = nullptr;
    bool deleting_ = false;
};
