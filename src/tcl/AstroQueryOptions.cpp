// genAstroQuery: the query options of the Tcl query commands.
//
// The options and their rules are those of catalogs/QueryOptionRules.h;
// here their values are read as Tcl lists and Tcl numbers. The options are
// read in order; only when all of them were accepted are the collected
// values handed to the AstroQuery.
#include "tcl/AstroQueryOptions.h"

#include <cstring>

#include "catalogs/QueryOptionRules.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tclplatform/TclNumber.h"
#include "tcl/TclList.h"

namespace {

// Option values read as Tcl reads them.
class TclValueReader : public QueryValueReader {
public:
    explicit TclValueReader(Tcl_Interp* interp) : interp_(interp) {}

    // On failure Tcl's message is the interpreter result.
    int split(const char* text, std::vector<std::string>& words) override {
        TclList list;
        if (list.split(interp_, text) != TCL_OK) return 1;
        words.assign(list.items(), list.items() + list.size());
        return 0;
    }

    int number(const char* text, const char* message, double& value) override {
        return readTclDouble(interp_, text, message, value);
    }

    // Read wide: Tcl_GetInt would take 2147483648 to 4294967295 as negative
    // numbers, and their negatives as positive ones.
    int wholeNumber(const char* text, const char* message, long long& value) override {
        Tcl_Obj* obj = Tcl_NewStringObj(text, -1);
        Tcl_IncrRefCount(obj);
        Tcl_WideInt n = 0;
        int status = Tcl_GetWideIntFromObj(interp_, obj, &n);
        Tcl_DecrRefCount(obj);
        if (status != TCL_OK) return errorWithTclReason(interp_, message);
        value = n;
        return 0;
    }

private:
    Tcl_Interp* interp_;
};

// Reads the option words into values; unknown options are ignored, but
// their values must be lists too. 0, or 1 after reporting.
int readOptions(QueryOptionValues& values, int argc, const char* argv[]) {
    for (int i = 0; i < argc; i += 2)
        if (argv[i][0] != '-')
            return error("expected an option (a word beginning with \"-\"), not: ", argv[i]);
    if (argc % 2 != 0) return error("missing value for option ", argv[argc - 1]);
    for (int i = 0; i < argc; i += 2) {
        const QueryOptionRule* rule = findQueryOption(argv[i]);
        int status = rule ? values.read(*rule, argv[i + 1]) : values.readUnknown(argv[i], argv[i + 1]);
        if (status != 0) return 1;
    }
    return values.finish();
}

}  // namespace

int genAstroQuery(Tcl_Interp* interp, int argc, const char* argv[], AstroQuery& query,
                  WorldOrImageCoords& pos1, WorldOrImageCoords& pos2,
                  char (&equinox)[QUERY_EQUINOX_SIZE], FILE* feedback, CatalogInfoEntry* entry) {
    TclValueReader reader(interp);
    QueryOptionValues values(reader, *entry, feedback);
    int status = readOptions(values, argc, argv);
    // The caller keeps the positions read, also those of refused options.
    pos1 = values.pos1();
    pos2 = values.pos2();
    strcpy(equinox, values.equinox());
    if (status != 0) return 1;
    return values.apply(query);
}
