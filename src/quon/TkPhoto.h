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
    // Creates the photo image in interp; ok() is false when Tk refused.
    explicit TkPhoto(Tcl_Interp* interp);
    // Frees the photo's instances and deletes it.
    ~TkPhoto();
    TkPhoto(const TkPhoto&) = delete;
    TkPhoto& operator=(const TkPhoto&) = delete;
    bool ok() const { return !name_.empty(); }

    // Puts the w x h colours rgba (red, green, blue, alpha bytes in memory,
    // rows from the top) into the photo and draws them into drawable of
    // tkwin at (x, y). Nothing is drawn when the photo is gone.
    void draw(Tk_Window tkwin, const uint32_t* rgba, int w, int h, Drawable drawable, int x, int y);
    // Frees the photo's instance for tkwin (the window no longer shows it).
    void forget(Tk_Window tkwin);

private:
    Tcl_Interp* interp_;
    std::string name_;
    std::vector<std::pair<Tk_Window, Tk_Image>> instances_;
};
