// TclAstroImage: the class behind the "astroimage" Tcl command. Each
// instance is a Tcl command of its own that holds at most one open image
// server and fetches sky images around a position or a named object into
// the server's image file.
//
// Its subcommands are found by a linear search of subcmds_ in stored
// order: the first row whose name begins with the word wins, so any
// abbreviation works ("c" is close, "co" copyright, "ce" centerpos, "i"
// info) and the empty word is "authorize".
#pragma once

#include <cstdio>
#include <tcl.h>

#include "catalogs/WorldOrImageCoords.h"
#include "tclplatform/FeedbackChannel.h"
#include "tclplatform/TclCommand.h"

class AstroImage;
class CatalogInfoEntry;

class TclAstroImage : public TclCommand {
public:
    // Creates the instance command instanceName (see TclCommand) with no
    // image server open.
    TclAstroImage(Tcl_Interp* interp, const char* cmdName, const char* instanceName);
    // Deletes the open image server (which removes its image file).
    ~TclAstroImage() override;

    // Dispatches the subcommand word (len characters) through subcmds_ as
    // the class comment says; words that match no row go to
    // TclCommand::call.
    int call(const char* name, int len, int argc, const char* argv[]) override;

    // The Tcl command procedure of "astroimage": "astroimage instanceName".
    static int astroImageCmd(ClientData clientData, Tcl_Interp* interp, int argc,
                             const char* argv[]);

    // Subcommands: each takes the words after the subcommand word and
    // returns the Tcl status.
    virtual int authorizeCmd(int argc, const char* argv[]);
    virtual int openCmd(int argc, const char* argv[]);
    virtual int closeCmd(int argc, const char* argv[]);
    virtual int getimageCmd(int argc, const char* argv[]);
    virtual int centerposCmd(int argc, const char* argv[]);
    virtual int infoCmd(int argc, const char* argv[]);
    virtual int copyrightCmd(int argc, const char* argv[]);
    virtual int helpCmd(int argc, const char* argv[]);
    virtual int feedbackCmd(int argc, const char* argv[]);
    virtual int longnameCmd(int argc, const char* argv[]);
    virtual int shortnameCmd(int argc, const char* argv[]);
    virtual int iswcsCmd(int argc, const char* argv[]);
    virtual int ispixCmd(int argc, const char* argv[]);

    // One row of the subcommand table (name, member, bounds, argument words).
    using SubCmd = SubcommandRow<TclAstroImage>;
    static const SubCmd subcmds_[];
    static const int numSubcmds_;

protected:
    // The names of subcmds_, in their order.
    void subcommandNames(std::vector<const char*>& names) const override;

    // Deletes the open image server, if any; im_ becomes null.
    void closeServer();
    // "longname", "shortname": the text of the entry that
    // CatalogInfo::lookup finds for name; nothing when none is found.
    using EntryText = const char* (CatalogInfoEntry::*)() const;
    int entryNameCmd(const char* name, EntryText text);

    AstroImage* im_ = nullptr;
    WorldOrImageCoords pos_;
    double equinox_ = 2000.0;
    FILE* feedback_ = nullptr;

private:
    // Where feedback_ comes from; it sets feedback_ and the open server's
    // stream whenever the stream changes (also when the channel closes).
    FeedbackChannel feedbackChannel_;
};

// Registers the "astroimage" command in interp. Returns TCL_OK.
extern "C" int TclAstroImage_Init(Tcl_Interp* interp);
