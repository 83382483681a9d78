// TkImage: the frame of a Tk image type whose instances are C++ objects
// with a Tcl command of the image's name. It holds the image's master and
// the canvas that displays it, and supplies the Tk image procedures; the
// subclass supplies the options and the drawing.
#pragma once

#include <string>
#include <tk.h>

#include "tclplatform/TclCommand.h"

class TkImage : public TclCommand {
public:
    // Creates the Tcl command name for the image of Tk's master; imageType
    // is the type's name (for messages).
    TkImage(Tcl_Interp* interp, const char* imageType, const char* name, Tk_ImageMaster master);
    ~TkImage() override;

    // The path of the canvas widget that displays the image ("" while none
    // does).
    const char* canvasName() const { return canvasName_.c_str(); }

    // The Tk image procedures of an image type made of TkImage objects
    // (clientData: the object; instance: what GetImage returned).
    // GetImage records the widget that displays the image as its canvas.
    static ClientData GetImage(Tk_Window tkwin, ClientData clientData);
    static void DisplayImage(ClientData instance, Display* display, Drawable drawable,
                             int imageX, int imageY, int width, int height, int drawableX,
                             int drawableY);
    static void FreeImage(ClientData instance, Display* display);
    // Tk deletes the image: the object and its command go.
    static void DeleteImage(ClientData clientData);

protected:
    // Draws the part of the image (imageX, imageY, width, height) into the
    // drawable at (drawableX, drawableY).
    virtual void displayImage(Display* display, Drawable drawable, int imageX, int imageY,
                              int width, int height, int drawableX, int drawableY) = 0;
    // Tells Tk that the image's size is now width x height.
    void imageChanged(int width, int height);

    Tk_ImageMaster master_;

private:
    std::string canvasName_;
};
