// The handles of the C interface: the objects they are the addresses of,
// and the checks every function makes before any other work.
#pragma once

#include "capi/astrocat.h"

class AstroCatalog;
class AstroImage;
class QueryResult;

// The code of the reports of this interface's own checks (EINVAL).
inline constexpr int BAD_ARGUMENT_CODE = 22;

// The handle of an object, and the object of a handle (no check).
inline AcHandle handleOf(AstroCatalog* c) { return reinterpret_cast<AcHandle>(c); }
inline AcResult handleOf(QueryResult* r) { return reinterpret_cast<AcResult>(r); }
inline AiHandle handleOf(AstroImage* i) { return reinterpret_cast<AiHandle>(i); }
inline AstroCatalog* catalogOf(AcHandle h) { return reinterpret_cast<AstroCatalog*>(h); }
inline QueryResult* resultOf(AcResult h) { return reinterpret_cast<QueryResult*>(h); }
inline AstroImage* imageServerOf(AiHandle h) { return reinterpret_cast<AstroImage*>(h); }

// The object of a handle that passes the check, else null: a null handle
// is reported as "internal error: bad catalog handle" (".. query result
// ..", ".. image server ..") with BAD_ARGUMENT_CODE; an object whose
// status is not 0 fails without a new report.
AstroCatalog* checkedCatalog(AcHandle h);
QueryResult* checkedResult(AcResult h);
AstroImage* checkedImageServer(AiHandle h);

// Reports "internal error: null pointer for the <what>" with
// BAD_ARGUMENT_CODE; returns 1.
int nullPointer(const char* what);
