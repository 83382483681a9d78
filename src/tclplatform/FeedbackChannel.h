// FeedbackChannel: the progress stream that an object command takes from a
// Tcl channel ("cmd feedback channelId"). The channel is watched: when it
// closes, the stream is dropped, since its file descriptor may soon belong
// to another file.
#pragma once

#include <cstdio>
#include <functional>
#include <tcl.h>

class FeedbackChannel {
public:
    // onChange is called with the new stream (null for none) each time it
    // changes, so that the owner can hand it on.
    explicit FeedbackChannel(std::function<void(FILE*)> onChange);
    // Stops watching the channel; onChange is not called.
    ~FeedbackChannel();
    FeedbackChannel(const FeedbackChannel&) = delete;
    FeedbackChannel& operator=(const FeedbackChannel&) = delete;

    // Takes the argument of "feedback": the empty text for no stream, else
    // the name of a Tcl channel open for writing (Tcl_GetOpenFile, with
    // usage checked). Returns the Tcl status; on failure Tcl's message is
    // the interpreter result and the stream is unchanged.
    int set(Tcl_Interp* interp, const char* channelName);

    // The stream, or null.
    FILE* stream() const { return stream_; }

private:
    // Makes stream (of chan; both null for none) the stream and watches
    // chan instead of the channel watched so far.
    void use(FILE* stream, Tcl_Channel chan);
    static void channelClosed(ClientData clientData);

    std::function<void(FILE*)> onChange_;
    FILE* stream_ = nullptr;
    Tcl_Channel channel_ = nullptr;
};
