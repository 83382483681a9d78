// The handle checks of the C interface.
#include "capi/Handles.h"

#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroImage.h"
#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"

namespace {

const char* const INTERNAL_ERROR = "internal error: ";

// The object of handle h when it is not null and its status is 0; what
// names the kind of handle in the report of a null one.
template <class Object, class Handle>
Object* checked(Handle h, Object* object, const char* what) {
    if (!h) {
        error(INTERNAL_ERROR, what, BAD_ARGUMENT_CODE);
        return nullptr;
    }
    return object->status() == 0 ? object : nullptr;
}

}  // namespace

AstroCatalog* checkedCatalog(AcHandle h) {
    return checked(h, catalogOf(h), "bad catalog handle");
}

QueryResult* checkedResult(AcResult h) {
    return checked(h, resultOf(h), "bad query result handle");
}

AstroImage* checkedImageServer(AiHandle h) {
    return checked(h, imageServerOf(h), "bad image server handle");
}

int nullPointer(const char* what) {
    return error(INTERNAL_ERROR, (std::string("null pointer for the ") + what).c_str(),
                 BAD_ARGUMENT_CODE);
}
