// TkImage: the Tk image procedures of images that are C++ objects.
#include "quon/TkImage.h"

#include <algorithm>
#include <cstring>

struct TkImage::Instance {
    TkImage* image;
    Tk_Window tkwin;
    std::string path;  // the widget's path, kept for after its window went
    bool isCanvas;
};

TkImage::TkImage(Tcl_Interp* interp, const char* imageType, const char* name, Tk_ImageMaster master)
    : TclCommand(interp, imageType, name), master_(master) {}

/*
 * ~TkImage --
 *   When the object goes first (its command was deleted), the Tk image goes
 *   with it: Tk frees the instances and calls DeleteImage, which finds
 *   master_ null and leaves the object alone.
 */
TkImage::~TkImage() {
    if (!master_) return;
    std::string name = Tk_NameOfImage(master_);
    master_ = nullptr;
    Tk_DeleteImage(interp_, name.c_str());
}

ClientData TkImage::GetImage(Tk_Window tkwin, ClientData clientData) {
    TkImage* self = static_cast<TkImage*>(clientData);
    bool isCanvas = strcmp(Tk_Class(tkwin), "Canvas") == 0;
    self->instances_.push_back(
        std::unique_ptr<Instance>(new Instance{self, tkwin, Tk_PathName(tkwin), isCanvas}));
    self->updateCanvasName();
    return self->instances_.back().get();
}

void TkImage::DisplayImage(ClientData instance, Display*, Drawable drawable, int imageX, int imageY,
                           int width, int height, int drawableX, int drawableY) {
    Instance* inst = static_cast<Instance*>(instance);
    inst->image->displayImage(inst->tkwin, drawable, imageX, imageY, width, height, drawableX,
                              drawableY);
}

void TkImage::FreeImage(ClientData instance, Display*) {
    Instance* inst = static_cast<Instance*>(instance);
    inst->image->forget(inst);
}

/*
 * DeleteImage --
 *   Tk has freed the instances and forgets the master: deleting the command
 *   deletes the object (once no call of it is running).
 */
void TkImage::DeleteImage(ClientData clientData) {
    TkImage* self = static_cast<TkImage*>(clientData);
    if (!self->master_) return;
    self->master_ = nullptr;
    self->TclCommand::deleteCmd();
}

int TkImage::handOver(TkImage* image, ClientData* clientDataPtr) {
    int status = image->status();
    if (status == TCL_OK)
        *clientDataPtr = image;
    else
        delete image;
    return status;
}

std::vector<const char*> TkImage::argStrings(int objc, Tcl_Obj* const objv[]) {
    std::vector<const char*> strings;
    for (int i = 0; i < objc; i++) strings.push_back(Tcl_GetString(objv[i]));
    strings.push_back(nullptr);
    return strings;
}

void TkImage::imageChanged(int width, int height) {
    if (master_) Tk_ImageChanged(master_, 0, 0, width, height, width, height);
}

void TkImage::forget(Instance* instance) {
    auto it = std::find_if(
        instances_.begin(), instances_.end(),
        [instance](const std::unique_ptr<Instance>& p) { return p.get() == instance; });
    if (it != instances_.end()) {
        windowGone((*it)->tkwin);
        instances_.erase(it);
    }
    updateCanvasName();
}

void TkImage::updateCanvasName() {
    auto it = std::find_if(instances_.rbegin(), instances_.rend(),
                           [](const std::unique_ptr<Instance>& p) { return p->isCanvas; });
    canvasName_ = it == instances_.rend() ? "" : (*it)->path;
}
