// TclAstroImage: the "astroimage" command frame, its dispatch and the
// subcommands that open, describe and configure the image server.
#include "tcl/TclAstroImage.h"

#include <cstring>

#include "catalogs/AstroImage.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tclplatform/TclAuthorize.h"

// call() searches the rows in this order, so that an abbreviation selects
// the first row it begins: keep it.
const TclAstroImage::SubCmd TclAstroImage::subcmds_[] = {
    {"authorize", &TclAstroImage::authorizeCmd, 0, 4, "?username passwd realm server?"},
    {"open", &TclAstroImage::openCmd, 1, 1, "imageServerName"},
    {"close", &TclAstroImage::closeCmd, 0, 0, ""},
    {"getimage", &TclAstroImage::getimageCmd, 6, 99,
     "-pos|-name value -width width -height height ?option value ...?"},
    {"info", &TclAstroImage::infoCmd, 1, 1, "servType"},
    {"centerpos", &TclAstroImage::centerposCmd, 0, 0, ""},
    {"copyright", &TclAstroImage::copyrightCmd, 0, 0, ""},
    {"help", &TclAstroImage::helpCmd, 0, 0, ""},
    {"iswcs", &TclAstroImage::iswcsCmd, 0, 0, ""},
    {"ispix", &TclAstroImage::ispixCmd, 0, 0, ""},
    {"feedback", &TclAstroImage::feedbackCmd, 1, 1, "channelId"},
    {"longname", &TclAstroImage::longnameCmd, 1, 1, "name"},
    {"shortname", &TclAstroImage::shortnameCmd, 1, 1, "name"},
};
const int TclAstroImage::numSubcmds_ = sizeof(subcmds_) / sizeof(subcmds_[0]);

TclAstroImage::TclAstroImage(Tcl_Interp* interp, const char* cmdName, const char* instanceName)
    : TclCommand(interp, cmdName, instanceName), feedbackChannel_([this](FILE* stream) {
          feedback_ = stream;
          if (im_) im_->feedback(stream);
      }) {}

TclAstroImage::~TclAstroImage() { delete im_; }

int TclAstroImage::astroImageCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
    if (argc != 2) {
        Tcl_AppendResult(interp, "wrong # args:  should be \"", argv[0],
                         " instanceName catalogName\"", (char*)nullptr);
        return TCL_ERROR;
    }
    TclAstroImage* cmd = new TclAstroImage(interp, argv[0], argv[1]);
    return cmd->status();
}

int TclAstroImage::call(const char* name, int len, int argc, const char* argv[]) {
    return callRow(subcmds_, name, len, argc, argv);
}

void TclAstroImage::subcommandNames(std::vector<const char*>& names) const {
    for (const SubCmd& row : subcmds_) names.push_back(row.name);
}

void TclAstroImage::closeServer() {
    delete im_;
    im_ = nullptr;
}

/*
 * openCmd --
 *   "open name": opens the image server called name in the catalog
 *   directory, closing the one open so far; it gets the progress stream.
 *   When the name is refused no server is open.
 */
int TclAstroImage::openCmd(int, const char* argv[]) {
    closeServer();
    im_ = AstroImage::open(argv[0]);
    if (!im_) return TCL_ERROR;
    if (feedback_) im_->feedback(feedback_);
    return TCL_OK;
}

int TclAstroImage::closeCmd(int, const char*[]) {
    closeServer();
    return TCL_OK;
}

/*
 * infoCmd --
 *   "info servType": the long names of the top-level entries whose server
 *   type is a prefix of servType ("imagesvr" lists the image servers).
 *   An entry without a server type is of none.
 */
int TclAstroImage::infoCmd(int, const char* argv[]) {
    CatalogInfoEntry* first = CatalogInfo::first();
    if (!first) return *last_error() ? TCL_ERROR : error("can't find catalog info");
    reset_result();
    for (CatalogInfoEntry* e = first; e; e = e->next()) {
        const char* type = e->servType();
        if (type && *type && strncmp(type, argv[0], strlen(type)) == 0)
            append_element(e->longName());
    }
    return TCL_OK;
}

/*
 * copyrightCmd, helpCmd --
 *   The open server's copyright or help text; nothing without a server.
 */
int TclAstroImage::copyrightCmd(int, const char*[]) {
    return im_ ? set_result(im_->copyright()) : TCL_OK;
}

int TclAstroImage::helpCmd(int, const char*[]) { return im_ ? set_result(im_->help()) : TCL_OK; }

/*
 * iswcsCmd, ispixCmd --
 *   "1" when the open server gives world (image) coordinates, else "0";
 *   "no catalog is open" without a server.
 */
int TclAstroImage::iswcsCmd(int, const char*[]) {
    if (!im_) return error("no catalog is open");
    return set_result(im_->isWcs() ? 1 : 0);
}

int TclAstroImage::ispixCmd(int, const char*[]) {
    if (!im_) return error("no catalog is open");
    return set_result(im_->isPix() ? 1 : 0);
}

/*
 * feedbackCmd --
 *   "feedback channel": progress of fetches and name lookups goes to the
 *   channel, which must be open for writing; an empty argument switches it
 *   off. The stream is handed to the open server and to servers opened
 *   later, and dropped when the channel closes.
 */
int TclAstroImage::feedbackCmd(int, const char* argv[]) {
    return feedbackChannel_.set(interp_, argv[0]);
}

/*
 * longnameCmd, shortnameCmd --
 *   "longname name", "shortname name": the long or short name of the entry
 *   that name finds (a top-level entry's long or short name, or a readable
 *   catalog file); nothing when none is found.
 */
int TclAstroImage::longnameCmd(int, const char* argv[]) {
    return entryNameCmd(argv[0], &CatalogInfoEntry::longName);
}

int TclAstroImage::shortnameCmd(int, const char* argv[]) {
    return entryNameCmd(argv[0], &CatalogInfoEntry::shortName);
}

int TclAstroImage::entryNameCmd(const char* name, EntryText text) {
    CatalogInfoEntry* e = CatalogInfo::lookup(name);
    return e ? set_result((e->*text)()) : TCL_OK;
}

/*
 * authorizeCmd --
 *   "authorize ?user password ?realm server??": whether the open server
 *   asked for a password (with its realm and host), or credentials for
 *   later requests (see TclAuthorize.h).
 */
int TclAstroImage::authorizeCmd(int argc, const char* argv[]) {
    if (!im_) return error("no image server is open");
    return tclAuthorize(interp_, im_->http(), argc, argv,
                        "astroimage authorize ?username passwd realm server?");
}

extern "C" int TclAstroImage_Init(Tcl_Interp* interp) {
    Tcl_CreateCommand(interp, "astroimage", TclAstroImage::astroImageCmd, nullptr, nullptr);
    return TCL_OK;
}
