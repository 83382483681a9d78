// TkPhoto: a Tk photo image of its own (not shown by any widget) that
// draws blocks of colours into the windows of an image: each block is put
// into the photo and drawn from there, so that Tk matches the colours to
// the window's visual.
#pragma once

#include <tk.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TkPhoto {
public:
    // Creates the photo image in interp.
    explicit TkPhoto(Tcl_Interp* interp);
    // Frees the photo's instances and deletes it (unless it went already).
    ~TkPhoto();
    TkPhoto(const TkPhoto&) = delete;
    TkPhoto& operator=(const TkPhoto&) = delete;

    // Puts the w x h colours rgba (red, green, blue, alpha bytes in memory,
    // rows from the top) into the photo and draws them into drawable of
    // tkwin at (x, y). A photo deleted meanwhile (through "image delete")
    // is made again; nothing is drawn when Tk refuses.
    void draw(Tk_Window tkwin, const uint32_t* rgba, int w, int h, Drawable drawable, int x, int y);
    // Frees the photo's instance for tkwin (the window no longer shows it).
    void forget(Tk_Window tkwin);

private:
    // Makes a new photo, freeing the instances of the old one.
    void make();
    // The trace of the photo's command: forgets the photo.
    static void photoDeleted(ClientData clientData, Tcl_Interp* interp, const char* oldName,
                             const char* newName, int flags);
    Tcl_Interp* interp_;
    std::string name_;
    Tk_PhotoHandle photo_ = nullptr;  // null once the photo is deleted
    std::vector<std::pair<Tk_Window, Tk_Image>> instances_;
};
