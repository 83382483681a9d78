// FeedbackChannel: a progress stream taken from a Tcl channel.
#include "tclplatform/FeedbackChannel.h"

#include <utility>

FeedbackChannel::FeedbackChannel(std::function<void(FILE*)> onChange)
    : onChange_(std::move(onChange)) {}

FeedbackChannel::~FeedbackChannel() {
    if (channel_) Tcl_DeleteCloseHandler(channel_, channelClosed, this);
}

int FeedbackChannel::set(Tcl_Interp* interp, const char* channelName) {
    if (!*channelName) {
        use(nullptr, nullptr);
        return TCL_OK;
    }
    ClientData handle = nullptr;
    if (Tcl_GetOpenFile(interp, channelName, 1, 1, &handle) != TCL_OK) return TCL_ERROR;
    use(static_cast<FILE*>(handle), Tcl_GetChannel(interp, channelName, nullptr));
    return TCL_OK;
}

void FeedbackChannel::use(FILE* stream, Tcl_Channel chan) {
    if (channel_) Tcl_DeleteCloseHandler(channel_, channelClosed, this);
    channel_ = chan;
    if (chan) Tcl_CreateCloseHandler(chan, channelClosed, this);
    stream_ = stream;
    onChange_(stream);
}

/*
 * channelClosed --
 *   The watched channel is closing: the stream must not be written to any
 *   more.
 */
void FeedbackChannel::channelClosed(ClientData clientData) {
    FeedbackChannel* self = static_cast<FeedbackChannel*>(clientData);
    self->channel_ = nullptr;
    self->stream_ = nullptr;
    self->onChange_(nullptr);
}
