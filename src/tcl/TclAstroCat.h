// TclAstroCat: the class behind the "astrocat" Tcl command. Each instance is
// a Tcl command of its own whose subcommands are dispatched through a table
// sorted by name.
#pragma once

#include <cstdio>
#include <tcl.h>

#include "platform/TclCommand.h"

class CatalogInfoEntry;

class TclAstroCat : public TclCommand {
public:
    // Creates the instance command instanceName (see TclCommand).
    TclAstroCat(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    ~TclAstroCat() override;

    // Dispatches the subcommand name through subcmds_ (binary search by
    // strcmp); names not in the table go to TclCommand::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // The Tcl command procedure of "astrocat": "astrocat instanceName".
    static int astroCatCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                           const char* argv[]);

    // Subcommands.
    virtual int infoCmd(int argc, const char* argv[]);
    virtual int reloadCmd(int argc, const char* argv[]);
    virtual int rootCmd(int argc, const char* argv[]);

    // Resolves a directory path (a name, or a Tcl list of names from the top)
    // to a "directory" entry; an empty path is the root. Returns null after
    // reporting why.
    CatalogInfoEntry* lookupCatalogDirectoryEntry(const char* path);

    // One row of the subcommand table.
    struct SubCmd {
        const char* name;
        int (TclAstroCat::*fptr)(int argc, const char* argv[]);
        int min_args;
        int max_args;
    };
    static const SubCmd subcmds_[];
    static const int numSubcmds_;

protected:
    char equinox_[32];
    FILE* feedback_ = nullptr;
};
