// TkPhoto: drawing blocks of colours through a Tk photo image.
#include "quon/TkPhoto.h"

#include <algorithm>

namespace {

// The photo changed: its user redraws by itself.
void photoChanged(ClientData, int, int, int, int, int, int) {}

}  // namespace

// The photo's command is deleted with it (by "image delete", or as Tk
// deletes every image at its end).
void TkPhoto::photoDeleted(ClientData clientData, Tcl_Interp*, const char*, const char*, int) {
    // The instances stay in instances_ here; the next make() or the destructor frees them, and the
    // null photo_ tells draw() to call make().
    static_cast<TkPhoto*>(clientData)->photo_ = nullptr;
}

namespace {

}  // namespace

TkPhoto::TkPhoto(Tcl_Interp* interp) : interp_(interp) { make(); }

TkPhoto::~TkPhoto() {
    // The instances go before the early return, because they are still held when the photo itself
    // was deleted from outside.
    for (auto& [tkwin, instance] : instances_) Tk_FreeImage(instance);
    if (!photo_) return;
    // The trace comes off first, so that deleting the image does not call photoDeleted on an
    // object being destroyed.
    Tcl_UntraceCommand(interp_, name_.c_str(), TCL_TRACE_DELETE, photoDeleted, this);
    Tk_DeleteImage(interp_, name_.c_str());
}

void TkPhoto::make() {
    for (auto& [tkwin, instance] : instances_) Tk_FreeImage(instance);
    instances_.clear();
    photo_ = nullptr;
    // Tcl_Eval overwrites the interpreter's result, so the caller's result is held by a reference
    // of its own and put back whether or not the photo was made.
    Tcl_Obj* saved = Tcl_GetObjResult(interp_);
    Tcl_IncrRefCount(saved);
    if (Tcl_Eval(interp_, "image create photo") == TCL_OK) {
        name_ = Tcl_GetStringResult(interp_);
        photo_ = Tk_FindPhoto(interp_, name_.c_str());
        Tcl_TraceCommand(interp_, name_.c_str(), TCL_TRACE_DELETE, photoDeleted, this);
    }
    Tcl_SetObjResult(interp_, saved);
    Tcl_DecrRefCount(saved);
}

void TkPhoto::draw(Tk_Window tkwin, const uint32_t* rgba, int w, int h, Drawable drawable, int x,
                   int y) {
    if (!photo_) make();
    if (!photo_) return;
    auto it = std::find_if(instances_.begin(), instances_.end(),
                           [tkwin](const auto& p) { return p.first == tkwin; });
    // Each window gets one instance, made at its first draw and reused until forget() or make()
    // frees it.
    if (it == instances_.end()) {
        Tk_Image instance = Tk_GetImage(interp_, tkwin, name_.c_str(), photoChanged, nullptr);
        if (!instance) return;
        instances_.emplace_back(tkwin, instance);
        it = instances_.end() - 1;
    }
    Tk_PhotoImageBlock block;
    block.pixelPtr = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(rgba));
    block.width = w;
    block.height = h;
    // Rows lie without gaps: at w = 10 the next row begins 40 bytes on.
    block.pitch = w * 4;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    // SET replaces the old pixels, alpha included, where overlaying would let the previous block
    // show through transparent ones. A larger earlier block may leave pixels outside w x h, so
    // only that area is redrawn.
    if (Tk_PhotoPutBlock(interp_, photo_, &block, 0, 0, w, h, TK_PHOTO_COMPOSITE_SET) != TCL_OK)
        return;
    Tk_RedrawImage(it->second, 0, 0, w, h, drawable, x, y);
}

void TkPhoto::forget(Tk_Window tkwin) {
    auto it = std::find_if(instances_.begin(), instances_.end(),
                           [tkwin](const auto& p) { return p.first == tkwin; });
    if (it == instances_.end()) return;
    Tk_FreeImage(it->second);
    instances_.erase(it);
}
