// TkImage: the frame of a Tk image type whose instances are C++ objects
// with a Tcl command of the image's name. It holds the image's master and
// the canvas that displays it, and supplies the Tk image procedures; the
// subclass supplies the options and the drawing.
//
// Lifetime: "image delete" (or a new image of the same name) deletes the
// object's command and with it the object; deleting the command (rename
// to {}) deletes the object, which deletes the Tk image. Either way the
// widgets that displayed it keep an empty image and no pointer to the
// object.
#pragma once

#include <tk.h>

#include <memory>
#include <string>
#include <vector>

#include "tclplatform/TclCommand.h"

class TkImage : public TclCommand {
public:
    // Creates the Tcl command name for the image of Tk's master; imageType
    // is the type's name (for messages).
    TkImage(Tcl_Interp* interp, const char* imageType, const char* name, Tk_ImageMaster master);
    ~TkImage() override;

    // The path of the canvas that displays the image: of the canvases
    // showing it, the one that began to last ("" while no canvas does).
    const char* canvasName() const { return canvasName_.c_str(); }

    // The Tk image procedures of an image type made of TkImage objects
    // (clientData: the object; instance: what GetImage returned).
    // GetImage records the widget that displays the image; FreeImage
    // forgets it.
    static ClientData GetImage(Tk_Window tkwin, ClientData clientData);
    static void DisplayImage(ClientData instance, Display* display, Drawable drawable, int imageX,
                             int imageY, int width, int height, int drawableX, int drawableY);
    static void FreeImage(ClientData instance, Display* display);
    // Tk deletes the image: the object and its command go.
    static void DeleteImage(ClientData clientData);

    // Ends a create procedure: hands image to Tk in *clientDataPtr when its
    // status is 0; otherwise deletes it (Tk drops the image of a failed
    // create procedure without deleting the object) and leaves
    // *clientDataPtr alone. Returns the status.
    static int handOver(TkImage* image, ClientData* clientDataPtr);

    // The string forms of the objc words objv (as a create procedure gets
    // them), followed by a null entry; they stay valid while objv does.
    static std::vector<const char*> argStrings(int objc, Tcl_Obj* const objv[]);

protected:
    // Draws the part of the image (imageX, imageY, width, height; Tk's
    // image pixels) into the drawable of window tkwin at (drawableX,
    // drawableY).
    virtual void displayImage(Tk_Window tkwin, Drawable drawable, int imageX, int imageY, int width,
                              int height, int drawableX, int drawableY) = 0;
    // Called when window tkwin stops displaying the image.
    virtual void windowGone(Tk_Window tkwin) { (void)tkwin; }
    // Tells Tk that the image's size is now width x height (and that all
    // of it must be redrawn).
    void imageChanged(int width, int height);

    // Null once Tk has deleted the image, and when the construction failed
    // (Tk drops the image then).
    Tk_ImageMaster master_;

private:
    struct Instance;  // one widget that displays the image
    void forget(Instance* instance);
    void updateCanvasName();

    std::vector<std::unique_ptr<Instance>> instances_;  // oldest first
    std::string canvasName_;
};
