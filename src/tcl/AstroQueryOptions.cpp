// genAstroQuery: the query options of the Tcl query commands.
//
// The options are read in order into QueryOptions; only when all of them
// were accepted are the collected values handed to the AstroQuery, in a
// fixed order (id, positions, radius, magnitudes, box, columns, row limit,
// sorting, conditions).
#include "tcl/AstroQueryOptions.h"

#include <climits>
#include <cstring>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"
#include "platform/WorldCoords.h"
#include "tclplatform/TclNumber.h"
#include "tcl/TclList.h"

namespace {

/*
 * defaultNameServer --
 *   Returns the name (short, else long) of the first name server at the top
 *   level of the catalog directory, or null after reporting that there is
 *   none.
 */
const char* defaultNameServer() {
    for (const CatalogInfoEntry* e = CatalogInfo::first(); e; e = e->next())
        if (sameText(e->servType(), "namesvr") && (e->shortName() || e->longName()))
            return e->shortName() ? e->shortName() : e->longName();
    error("no name server in the catalog directory: give one with -nameserver");
    return nullptr;
}

// The values collected from the option words, and the caller's positions
// and equinox text that they fill.
class QueryOptions {
public:
    QueryOptions(Tcl_Interp* interp, WorldOrImageCoords& pos1, WorldOrImageCoords& pos2,
                 char (&equinox)[QUERY_EQUINOX_SIZE], FILE* feedback, CatalogInfoEntry* entry)
        : interp_(interp), pos1_(pos1), pos2_(pos2), equinox_(equinox), feedback_(feedback),
          isWcs_(entry->isWcs()), isPix_(entry->isPix()) {}

    // Reads the option words; 0, or 1 after reporting.
    int read(int argc, const char* argv[]);
    // Hands the collected values to query; 0, or 1 after a setter refused.
    int apply(AstroQuery& query);

private:
    using Handler = int (QueryOptions::*)(const char* option, const char* value);
    struct Option {
        const char* name;
        Handler handler;
    };
    static const Option options_[];

    // The option handlers: each reads the value of one option word into the
    // collected values (the positions and the equinox text go straight to
    // the caller's). Returns 0, or 1 after reporting.
    int idOption(const char* option, const char* value);
    int nameServerOption(const char* option, const char* value);
    int sortOrderOption(const char* option, const char* value);
    int nameOption(const char* option, const char* value);
    int equinoxOption(const char* option, const char* value);
    int nrowsOption(const char* option, const char* value);
    int widthOption(const char* option, const char* value);
    int heightOption(const char* option, const char* value);
    int posOption(const char* option, const char* value);
    int radiusOption(const char* option, const char* value);
    int magOption(const char* option, const char* value);
    int columnsOption(const char* option, const char* value);
    int sortOption(const char* option, const char* value);
    int searchColsOption(const char* option, const char* value);
    int minValuesOption(const char* option, const char* value);
    int maxValuesOption(const char* option, const char* value);
    int otherOption(const char* option, const char* value);

    // Splits value into list; an empty list is refused with a message naming
    // the option. 0, or 1 after reporting.
    int splitValues(const char* option, const char* value, TclList& list);
    // Reads one or two numbers (the list of option) into first and second
    // (0 when only one is given), and how many were given into count; the
    // second is read first. 0 or 1.
    int readRange(const char* option, const char* value, const char* countMessage,
                  const char* minMessage, const char* maxMessage, double& first, double& second,
                  int& count);
    // Hands the "-mag" values to query: one value, or a second value of 0
    // with no negative one, is a faint limit; two values are a range. 0, or
    // 1 after the setter refused.
    int applyMag(AstroQuery& query) const;
    // A world or image position from two texts, as the catalog has them.
    WorldOrImageCoords makePos(const char* a, const char* b) const;
    // Reports when a bounds list does not match the search columns.
    int checkBoundsCount(const TclList& bounds, const char* option) const;

    Tcl_Interp* interp_;
    WorldOrImageCoords& pos1_;
    WorldOrImageCoords& pos2_;
    char (&equinox_)[QUERY_EQUINOX_SIZE];
    FILE* feedback_;
    int isWcs_;
    int isPix_;

    std::string id_;
    std::string nameServer_;
    bool nameServerGiven_ = false;
    std::string sortOrder_ = "increasing";
    int numPos_ = 0;
    bool badPos_ = false;
    int maxRows_ = 0;
    double width_ = 0.0, height_ = 0.0;
    double radius1_ = 0.0, radius2_ = 0.0;
    double mag1_ = 0.0, mag2_ = 0.0;
    int numMags_ = 0;
    TclList columns_, sortCols_, searchCols_, minValues_, maxValues_;
};

const QueryOptions::Option QueryOptions::options_[] = {
    {"-id", &QueryOptions::idOption},
    {"-nameserver", &QueryOptions::nameServerOption},
    {"-sortorder", &QueryOptions::sortOrderOption},
    {"-name", &QueryOptions::nameOption},
    {"-equinox", &QueryOptions::equinoxOption},
    {"-nrows", &QueryOptions::nrowsOption},
    {"-width", &QueryOptions::widthOption},
    {"-height", &QueryOptions::heightOption},
    {"-pos", &QueryOptions::posOption},
    {"-radius", &QueryOptions::radiusOption},
    {"-mag", &QueryOptions::magOption},
    {"-columns", &QueryOptions::columnsOption},
    {"-sort", &QueryOptions::sortOption},
    {"-searchcols", &QueryOptions::searchColsOption},
    {"-minvalues", &QueryOptions::minValuesOption},
    {"-maxvalues", &QueryOptions::maxValuesOption},
};

int QueryOptions::read(int argc, const char* argv[]) {
    for (int i = 0; i < argc; i += 2)
        if (argv[i][0] != '-')
            return error("expected an option (a word beginning with \"-\"), not: ", argv[i]);
    if (argc % 2 != 0) return error("missing value for option ", argv[argc - 1]);
    for (int i = 0; i < argc; i += 2) {
        Handler handler = &QueryOptions::otherOption;
        for (const Option& o : options_)
            if (strcmp(o.name, argv[i]) == 0) handler = o.handler;
        if ((this->*handler)(argv[i], argv[i + 1]) != 0) return 1;
    }
    if (badPos_) return 1;
    // A later -searchcols may have changed the count that the bounds matched.
    if (checkBoundsCount(minValues_, "-minvalues") != 0) return 1;
    return checkBoundsCount(maxValues_, "-maxvalues");
}

int QueryOptions::apply(AstroQuery& query) {
    if (!id_.empty() && query.id(id_.c_str()) != 0) return 1;
    if (!pos2_.isNull()) {
        if (query.pos(pos1_, pos2_) != 0) return 1;
    } else if (!pos1_.isNull()) {
        if (query.pos(pos1_) != 0) return 1;
    }
    if (radius2_ != 0.0) {
        if (query.radius(radius1_, radius2_) != 0) return 1;
    } else if (radius1_ != 0.0) {
        if (query.radius(radius1_) != 0) return 1;
    }
    if (applyMag(query) != 0) return 1;
    if (width_ != 0.0 && height_ != 0.0 && query.dim(width_, height_) != 0) return 1;
    if (columns_.size() > 0 && query.colNames(columns_.size(), columns_.items()) != 0) return 1;
    if (maxRows_ != 0 && query.maxRows(maxRows_) != 0) return 1;
    if (sortCols_.size() > 0) {
        if (query.sort(sortCols_.size(), sortCols_.items()) != 0) return 1;
        query.sortOrder(sortOrder_[0] == 'i' ? 1 : -1);
    }
    if (searchCols_.size() > 0 &&
        query.condition(searchCols_.size(), searchCols_.items(),
                        minValues_.size() > 0 ? minValues_.items() : nullptr,
                        maxValues_.size() > 0 ? maxValues_.items() : nullptr) != 0)
        return 1;
    return 0;
}

int QueryOptions::applyMag(AstroQuery& query) const {
    if (numMags_ == 2 && (mag2_ != 0.0 || mag1_ < 0.0)) return query.mag(mag1_, mag2_);
    if (numMags_ > 0) return query.mag(mag1_);
    return 0;
}

int QueryOptions::idOption(const char*, const char* value) {
    id_ = value;
    return 0;
}

int QueryOptions::nameServerOption(const char*, const char* value) {
    nameServer_ = value;
    nameServerGiven_ = true;
    return 0;
}

int QueryOptions::sortOrderOption(const char*, const char* value) {
    if (!*value) value = "increasing";
    if (strcmp(value, "increasing") != 0 && strcmp(value, "decreasing") != 0)
        return error("expected -sortorder increasing (or decreasing), not: ", value);
    sortOrder_ = value;
    return 0;
}

int QueryOptions::nameOption(const char*, const char* value) {
    const char* server = nameServerGiven_ ? nameServer_.c_str() : defaultNameServer();
    if (!server) return 1;
    return AstroCatalog::nameToWorldCoords(value, pos1_, server, feedback_);
}

int QueryOptions::equinoxOption(const char*, const char* value) {
    if (numPos_ > 0) return error("-equinox should precede the -pos argument");
    if (strlen(value) >= sizeof equinox_)
        return fmt_error("equinox text longer than %d characters: %s",
                         (int)sizeof equinox_ - 1, value);
    Equinox eq;
    if (coords::parseEquinox(value, eq) != 0) return 1;
    strcpy(equinox_, value);
    return 0;
}

int QueryOptions::nrowsOption(const char*, const char* value) {
    // Read wide: Tcl_GetInt would take 2147483648 to 4294967295 as negative
    // numbers, and their negatives as positive ones.
    Tcl_Obj* text = Tcl_NewStringObj(value, -1);
    Tcl_IncrRefCount(text);
    Tcl_WideInt n = 0;
    int status = Tcl_GetWideIntFromObj(interp_, text, &n);
    Tcl_DecrRefCount(text);
    if (status != TCL_OK) return errorWithTclReason(interp_, "bad value for max number of rows: ");
    if (n < INT_MIN || n > INT_MAX)
        return fmt_error("max number of rows out of range: %s (0 to %d)", value, INT_MAX);
    maxRows_ = static_cast<int>(n);
    return 0;
}

int QueryOptions::widthOption(const char*, const char* value) {
    return readTclDouble(interp_, value, "bad -width value: ", width_);
}

int QueryOptions::heightOption(const char*, const char* value) {
    return readTclDouble(interp_, value, "bad -height value: ", height_);
}

WorldOrImageCoords QueryOptions::makePos(const char* a, const char* b) const {
    if (isWcs_) return WorldOrImageCoords(WorldCoords(a, b, equinox_, 1));
    return WorldOrImageCoords(ImageCoords(a, b));
}

int QueryOptions::posOption(const char* option, const char* value) {
    TclList items;
    if (splitValues(option, value, items) != 0) return 1;
    if (!isWcs_ && !isPix_) return error("This catalog does not have coordinates");
    numPos_++;
    if (items.size() == 4) {
        pos2_ = makePos(items[2], items[3]);
        if (pos2_.status() != 0) return 1;
    } else if (items.size() == 2) {
        // A later centre replaces an earlier area.
        pos2_ = WorldOrImageCoords();
    } else if (isWcs_) {
        return error("expected -pos {ra dec} or {ra1 dec1 ra2 dec2} (WCS positions)");
    } else {
        return error("expected -pos {x y} or {x1 y1 x2 y2} (in image coordinates)");
    }
    pos1_ = makePos(items[0], items[1]);
    if (pos1_.status() != 0) badPos_ = true;
    return 0;
}

int QueryOptions::radiusOption(const char* option, const char* value) {
    int count = 0;
    return readRange(option, value, "expected 1 or 2 values for -radius option",
                     "bad min radius value: ", "bad max radius value: ", radius1_, radius2_, count);
}

int QueryOptions::magOption(const char* option, const char* value) {
    return readRange(option, value, "expected 1 or 2 values for -mag", "bad min magnitude value: ",
                     "bad max magnitude value: ", mag1_, mag2_, numMags_);
}

int QueryOptions::columnsOption(const char* option, const char* value) {
    return splitValues(option, value, columns_);
}

int QueryOptions::sortOption(const char* option, const char* value) {
    return splitValues(option, value, sortCols_);
}

int QueryOptions::searchColsOption(const char* option, const char* value) {
    return splitValues(option, value, searchCols_);
}

int QueryOptions::minValuesOption(const char* option, const char* value) {
    if (splitValues(option, value, minValues_) != 0) return 1;
    return checkBoundsCount(minValues_, option);
}

int QueryOptions::maxValuesOption(const char* option, const char* value) {
    if (splitValues(option, value, maxValues_) != 0) return 1;
    return checkBoundsCount(maxValues_, option);
}

int QueryOptions::otherOption(const char* option, const char* value) {
    TclList items;
    return splitValues(option, value, items);
}

int QueryOptions::checkBoundsCount(const TclList& bounds, const char* option) const {
    if (bounds.size() == 0 || bounds.size() == searchCols_.size()) return 0;
    return fmt_error("number of items for %s not the same as for -searchcols", option);
}

int QueryOptions::splitValues(const char* option, const char* value, TclList& list) {
    if (list.split(interp_, value) != TCL_OK) return 1;
    if (list.size() == 0) return fmt_error("expected a list of values for %s option", option);
    return 0;
}

int QueryOptions::readRange(const char* option, const char* value, const char* countMessage,
                            const char* minMessage, const char* maxMessage, double& first,
                            double& second, int& count) {
    TclList items;
    if (splitValues(option, value, items) != 0) return 1;
    if (items.size() > 2) return error(countMessage);
    double upper = 0.0;
    if (items.size() == 2 && readTclDouble(interp_, items[1], maxMessage, upper) != 0) return 1;
    if (readTclDouble(interp_, items[0], minMessage, first) != 0) return 1;
    second = upper;
    count = items.size();
    return 0;
}

}  // namespace

int genAstroQuery(Tcl_Interp* interp, int argc, const char* argv[], AstroQuery& query,
                  WorldOrImageCoords& pos1, WorldOrImageCoords& pos2,
                  char (&equinox)[QUERY_EQUINOX_SIZE], FILE* feedback, CatalogInfoEntry* entry) {
    pos1 = WorldOrImageCoords();
    pos2 = WorldOrImageCoords();
    strcpy(equinox, "2000");
    QueryOptions options(interp, pos1, pos2, equinox, feedback, entry);
    if (options.read(argc, argv) != 0) return 1;
    return options.apply(query);
}
