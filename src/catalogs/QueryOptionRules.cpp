// QueryOptionRules: the query options' table and the values they collect.
#include "catalogs/QueryOptionRules.h"

#include <climits>
#include <cstring>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"
#include "platform/WorldCoords.h"

namespace {

using V = QueryOptionValues;

// Each row ties an option name and its usage texts to the QueryOptionValues member that read calls
// through a pointer, so a new option needs a row here and a member of that signature. Most readers
// only store what they parse, and apply passes it on later. Three pairs depend on the order given:
// -nameserver before -name, -equinox before -pos, and -searchcols before -minvalues or -maxvalues,
// because the second of each pair uses the first as soon as it is read.
const QueryOptionRule rules[] = {
    {"-id", "id", "the object with this identifier", &V::idOption},
    {"-name", "object", "centre at the object's position, from the name server",
     &V::nameOption},
    {"-nameserver", "server", "the name server of -name (given before it)",
     &V::nameServerOption},
    {"-pos", "\"ra dec\" | \"ra1 dec1 ra2 dec2\"",
     "centre, or the corners of a box (x y for image coordinates)", &V::posOption},
    {"-equinox", "equinox", "equinox of -pos (given before it; default 2000)",
     &V::equinoxOption},
    {"-radius", "r | \"r1 r2\"", "radius, or radius range (arcminutes, or pixels)",
     &V::radiusOption},
    {"-width", "w", "box width (arcminutes, or pixels)", &V::widthOption},
    {"-height", "h", "box height (arcminutes, or pixels)", &V::heightOption},
    {"-mag", "m | \"m1 m2\"", "faint magnitude limit, or magnitude range", &V::magOption},
    {"-nrows", "n", "at most n rows (0: no limit)", &V::nrowsOption},
    {"-sort", "cols", "sort by these columns", &V::sortOption},
    {"-sortorder", "increasing|decreasing", "sort direction (default increasing)",
     &V::sortOrderOption},
    {"-columns", "cols", "the columns wanted", &V::columnsOption},
    {"-searchcols", "cols", "columns of range conditions", &V::searchColsOption},
    {"-minvalues", "values", "lower bounds of the range conditions", &V::minValuesOption},
    {"-maxvalues", "values", "upper bounds of the range conditions", &V::maxValuesOption},
};

/*
 * defaultNameServer --
 *   Returns the name (short, else long) of the first name server at the top
 *   level of the catalog directory, or null after reporting that there is
 *   none.
 */
const char* defaultNameServer() {
    // An entry of the right type that has neither name is passed over, so the search goes on to
    // the next one instead of returning null for it.
    for (const CatalogInfoEntry* e = CatalogInfo::first(); e; e = e->next())
        if (sameText(e->servType(), "namesvr") && (e->shortName() || e->longName()))
            return e->shortName() ? e->shortName() : e->longName();
    error("no name server in the catalog directory: give one with -nameserver");
    return nullptr;
}

// The words as the array that the query's setters copy.
std::vector<char*> pointers(const std::vector<std::string>& words) {
    // The pointers lead into the strings of words, so they hold only while that list lives and is
    // unchanged. The temporaries that apply builds last until the setter call they appear in has
    // returned.
    std::vector<char*> p;
    p.reserve(words.size());
    for (const std::string& w : words) p.push_back(const_cast<char*>(w.c_str()));
    return p;
}

}  // namespace

// The match is exact, so neither an abbreviation nor another case finds a rule.
const QueryOptionRule* findQueryOption(const char* name) {
    for (const QueryOptionRule& r : rules)
        if (strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

const QueryOptionRule* queryOptionRules(int& count) {
    count = static_cast<int>(sizeof rules / sizeof rules[0]);
    return rules;
}

QueryOptionValues::QueryOptionValues(QueryValueReader& reader, const CatalogInfoEntry& entry,
                                     FILE* feedback)
    : reader_(reader), feedback_(feedback), isWcs_(entry.isWcs()), isPix_(entry.isPix()) {}

int QueryOptionValues::read(const QueryOptionRule& rule, const char* value) {
    return (this->*rule.read)(rule.name, value);
}

// The words are thrown away: the split is done only so that an unreadable or empty value is
// refused as it is for a known option.
int QueryOptionValues::readUnknown(const char* option, const char* value) {
    Words words;
    return splitValues(option, value, words);
}

// The three lists grow together, so lists that matched still match. If two search columns came
// with two lower bounds and no upper ones, one call here makes them 3, 3 and 1, and finish then
// refuses -maxvalues. None of the arguments may be null, since each becomes a std::string.
int QueryOptionValues::addCondition(const char* col, const char* min, const char* max) {
    searchCols_.push_back(col);
    minValues_.push_back(min);
    maxValues_.push_back(max);
    return 0;
}

// Must succeed before apply is called, which tests neither badPos_ nor the list lengths itself.
int QueryOptionValues::finish() const {
    if (badPos_) return 1;
    // A later -searchcols may have changed the count that the bounds matched.
    if (checkBoundsCount(minValues_, "-minvalues") != 0) return 1;
    return checkBoundsCount(maxValues_, "-maxvalues");
}

// Stops at the first setter that refuses, leaving the earlier ones in effect on query. Zero, empty
// or null stands for "not given", and the setter for such a value is not called.
int QueryOptionValues::apply(AstroQuery& query) const {
    if (!id_.empty() && query.id(id_.c_str()) != 0) return 1;
    // A second position makes pos1_ and pos2_ the corners of an area; it has to be tested first
    // because pos1_ is set in that case too.
    if (!pos2_.isNull()) {
        if (query.pos(pos1_, pos2_) != 0) return 1;
    } else if (!pos1_.isNull()) {
        if (query.pos(pos1_) != 0) return 1;
    }
    // "2 5" and "0 5" both go on as a range, while "5" and "5 0" leave radius2_ at 0 and go on as
    // the single radius 5.
    if (radius2_ != 0.0) {
        if (query.radius(radius1_, radius2_) != 0) return 1;
    } else if (radius1_ != 0.0) {
        if (query.radius(radius1_) != 0) return 1;
    }
    if (applyMag(query) != 0) return 1;
    // A box needs both sides: a width without a height, or the reverse, is not passed on.
    if (width_ != 0.0 && height_ != 0.0 && query.dim(width_, height_) != 0) return 1;
    if (!columns_.empty() &&
        query.colNames(int(columns_.size()), pointers(columns_).data()) != 0)
        return 1;
    if (maxRows_ != 0 && query.maxRows(maxRows_) != 0) return 1;
    if (!sortCols_.empty()) {
        if (query.sort(int(sortCols_.size()), pointers(sortCols_).data()) != 0) return 1;
        // The first letter is enough, as sortOrderOption lets in only the two full words. Without
        // sort columns the direction is not handed over.
        query.sortOrder(sortOrder_[0] == 'i' ? 1 : -1);
    }
    if (searchCols_.empty()) return 0;
    // An absent bounds list goes to the query as null, which tells it from a list that has values.
    std::vector<char*> mins = pointers(minValues_), maxs = pointers(maxValues_);
    return query.condition(int(searchCols_.size()), pointers(searchCols_).data(),
                           mins.empty() ? nullptr : mins.data(),
                           maxs.empty() ? nullptr : maxs.data());
}

int QueryOptionValues::applyMag(AstroQuery& query) const {
    // "-2 0" is a range, because the negative first value shows that 0 is meant as a bound; "0 12"
    // is one too. "15 0" falls through and becomes the single limit 15.
    if (numMags_ == 2 && (mag2_ != 0.0 || mag1_ < 0.0)) return query.mag(mag1_, mag2_);
    if (numMags_ > 0) return query.mag(mag1_);
    return 0;
}

int QueryOptionValues::idOption(const char*, const char* value) {
    id_ = value;
    return 0;
}

int QueryOptionValues::nameServerOption(const char*, const char* value) {
    nameServer_ = value;
    // A flag of its own lets an empty server name still count as given, so that nameOption doesn't
    // go to the catalog directory.
    nameServerGiven_ = true;
    return 0;
}

int QueryOptionValues::sortOrderOption(const char*, const char* value) {
    if (!*value) value = "increasing";
    if (strcmp(value, "increasing") != 0 && strcmp(value, "decreasing") != 0)
        return error("expected -sortorder increasing (or decreasing), not: ", value);
    sortOrder_ = value;
    return 0;
}

int QueryOptionValues::nameOption(const char*, const char* value) {
    const char* server = nameServerGiven_ ? nameServer_.c_str() : defaultNameServer();
    if (!server) return 1;
    return AstroCatalog::nameToWorldCoords(value, pos1_, server, feedback_);
}

int QueryOptionValues::equinoxOption(const char*, const char* value) {
    // makePos uses equinox_ at the moment -pos is read, so a later equinox could no longer reach
    // that position.
    if (numPos_ > 0) return error("-equinox should precede the -pos argument");
    // At most 31 characters pass, which leaves room for the terminator in the copy below. That
    // copy waits for the parse, so a refused text leaves the earlier equinox in place.
    if (strlen(value) >= sizeof equinox_)
        return fmt_error("equinox text longer than %d characters: %s",
                         (int)sizeof equinox_ - 1, value);
    Equinox eq;
    if (coords::parseEquinox(value, eq) != 0) return 1;
    strcpy(equinox_, value);
    return 0;
}

int QueryOptionValues::nrowsOption(const char*, const char* value) {
    long long n = 0;
    if (reader_.wholeNumber(value, "bad value for max number of rows: ", n) != 0) return 1;
    // The check comes before the narrowing: 3000000000 fits a long long, but would become a
    // different number as an int.
    if (n < INT_MIN || n > INT_MAX)
        return fmt_error("max number of rows out of range: %s (0 to %d)", value, INT_MAX);
    maxRows_ = static_cast<int>(n);
    return 0;
}

int QueryOptionValues::widthOption(const char*, const char* value) {
    return reader_.number(value, "bad -width value: ", width_);
}

int QueryOptionValues::heightOption(const char*, const char* value) {
    return reader_.number(value, "bad -height value: ", height_);
}

// World coordinates win when an entry has both kinds. The caller must look at status(), as a bad
// text still yields an object.
WorldOrImageCoords QueryOptionValues::makePos(const char* a, const char* b) const {
    if (isWcs_) return WorldOrImageCoords(WorldCoords(a, b, equinox_, 1));
    return WorldOrImageCoords(ImageCoords(a, b));
}

int QueryOptionValues::posOption(const char* option, const char* value) {
    Words items;
    if (splitValues(option, value, items) != 0) return 1;
    if (!isWcs_ && !isPix_) return error("This catalog does not have coordinates");
    numPos_++;
    if (items.size() == 4) {
        // The second corner is read first, and a bad one ends the reading with pos1_ untouched.
        pos2_ = makePos(items[2].c_str(), items[3].c_str());
        if (pos2_.status() != 0) return 1;
    } else if (items.size() == 2) {
        // A later centre replaces an earlier area.
        pos2_ = WorldOrImageCoords();
    } else if (isWcs_) {
        return error("expected -pos {ra dec} or {ra1 dec1 ra2 dec2} (WCS positions)");
    } else {
        return error("expected -pos {x y} or {x1 y1 x2 y2} (in image coordinates)");
    }
    pos1_ = makePos(items[0].c_str(), items[1].c_str());
    // A bad centre or first corner doesn't fail here: it is remembered, the remaining options can
    // still be read, and finish refuses the query.
    if (pos1_.status() != 0) badPos_ = true;
    return 0;
}

int QueryOptionValues::radiusOption(const char* option, const char* value) {
    int count = 0;
    return readRange(option, value, "expected 1 or 2 values for -radius option",
                     "bad min radius value: ", "bad max radius value: ", radius1_, radius2_, count);
}

int QueryOptionValues::magOption(const char* option, const char* value) {
    return readRange(option, value, "expected 1 or 2 values for -mag", "bad min magnitude value: ",
                     "bad max magnitude value: ", mag1_, mag2_, numMags_);
}

// The split replaces the list, so when the option is repeated the last value counts.
int QueryOptionValues::columnsOption(const char* option, const char* value) {
    return splitValues(option, value, columns_);
}

int QueryOptionValues::sortOption(const char* option, const char* value) {
    return splitValues(option, value, sortCols_);
}

int QueryOptionValues::searchColsOption(const char* option, const char* value) {
    return splitValues(option, value, searchCols_);
}

int QueryOptionValues::minValuesOption(const char* option, const char* value) {
    if (splitValues(option, value, minValues_) != 0) return 1;
    return checkBoundsCount(minValues_, option);
}

int QueryOptionValues::maxValuesOption(const char* option, const char* value) {
    if (splitValues(option, value, maxValues_) != 0) return 1;
    return checkBoundsCount(maxValues_, option);
}

int QueryOptionValues::checkBoundsCount(const Words& bounds, const char* option) const {
    // An empty list passes, which lets a query give bounds on one side only.
    if (bounds.empty() || bounds.size() == searchCols_.size()) return 0;
    return fmt_error("number of items for %s not the same as for -searchcols", option);
}

int QueryOptionValues::splitValues(const char* option, const char* value, Words& words) {
    if (reader_.split(value, words) != 0) return 1;
    if (words.empty()) return fmt_error("expected a list of values for %s option", option);
    return 0;
}

int QueryOptionValues::readRange(const char* option, const char* value, const char* countMessage,
                                 const char* minMessage, const char* maxMessage, double& first,
                                 double& second, int& count) {
    Words items;
    if (splitValues(option, value, items) != 0) return 1;
    if (items.size() > 2) return error(countMessage);
    // The second number waits in a local until the first has been read too. If either is bad,
    // first, second and count all keep their old values. With one word, the 0 stored here also
    // clears the upper value of an earlier use of the option.
    double upper = 0.0;
    if (items.size() == 2 && reader_.number(items[1].c_str(), maxMessage, upper) != 0) return 1;
    if (reader_.number(items[0].c_str(), minMessage, first) != 0) return 1;
    second = upper;
    count = static_cast<int>(items.size());
    return 0;
}
