// QueryOptionRules: the query options ("-pos", "-radius", "-nrows", ...)
// that every front end offers, one table of their names, arguments and
// rules, and the values they collect for an AstroQuery.
//
// A front end (the Tcl query command, the catquery program) finds an option
// with findQueryOption, hands its value to QueryOptionValues::read in the
// order the options were given, calls finish once all are read and then
// apply. How a value is cut into words and how a number is read is the
// front end's (QueryValueReader): Tcl lists and numbers for Tcl, blank
// separated words for a shell. The rules and their messages are the same.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "catalogs/WorldOrImageCoords.h"

class AstroQuery;
class CatalogInfoEntry;

// How a front end reads the words of an option's value.
class QueryValueReader {
public:
    virtual ~QueryValueReader() = default;
    // Cuts text into words (replacing words); 0, or 1 after reporting.
    virtual int split(const char* text, std::vector<std::string>& words) = 0;
    // Reads text as a number into value; on failure reports message followed
    // by the reason and leaves value alone. 0 or 1.
    virtual int number(const char* text, const char* message, double& value) = 0;
    // The same for a whole number.
    virtual int wholeNumber(const char* text, const char* message, long long& value) = 0;
};

class QueryOptionValues;

// One query option: its name, its arguments and meaning (for usage texts)
// and the member of QueryOptionValues that reads its value.
struct QueryOptionRule {
    const char* name;
    const char* arguments;
    const char* meaning;
    int (QueryOptionValues::*read)(const char* option, const char* value);
};

// The rule of the option called name, or null when there is none.
const QueryOptionRule* findQueryOption(const char* name);
// The rules, in the order of the usage texts, and how many there are.
const QueryOptionRule* queryOptionRules(int& count);

// Size of the equinox text, terminator included.
constexpr int QUERY_EQUINOX_TEXT_SIZE = 32;

// The values collected from the options of one query, and the positions and
// equinox text they give.
class QueryOptionValues {
public:
    // entry (the catalog's) tells whether positions are world or image
    // coordinates; feedback gets the progress of name resolution.
    QueryOptionValues(QueryValueReader& reader, const CatalogInfoEntry& entry, FILE* feedback);

    // Reads the value of option (rule's member); returns 0, or 1 after
    // reporting. Positions and the equinox are kept at once; the rest is
    // handed to the query by apply.
    int read(const QueryOptionRule& rule, const char* value);
    // An option no rule knows: its value must still be one or more words.
    // Returns 0, or 1 after reporting.
    int readUnknown(const char* option, const char* value);
    // One condition more: column col between min and max (as the three
    // lists of -searchcols, -minvalues and -maxvalues grow). Returns 0.
    int addCondition(const char* col, const char* min, const char* max);
    // Checks what the options say together (a position refused, bounds that
    // do not match the search columns); 0, or 1 after reporting.
    int finish() const;
    // Hands the collected values to query in a fixed order (id, positions,
    // radius, magnitudes, box, columns, row limit, sorting, conditions);
    // 0, or 1 after a setter refused.
    int apply(AstroQuery& query) const;

    // The positions given ("-pos", "-name"; null when none) and the
    // "-equinox" text ("2000" when none).
    const WorldOrImageCoords& pos1() const { return pos1_; }
    const WorldOrImageCoords& pos2() const { return pos2_; }
    const char* equinox() const { return equinox_; }

    // The option readers of the rules table: each reads one option's value;
    // 0, or 1 after reporting.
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

private:
    using Words = std::vector<std::string>;

    // Splits value into words; no words is refused with a message naming
    // the option. 0, or 1 after reporting.
    int splitValues(const char* option, const char* value, Words& words);
    // Reads one or two numbers (the words of value) into first and second
    // (0 when only one is given), and how many were given into count; the
    // second is read first. 0 or 1.
    int readRange(const char* option, const char* value, const char* countMessage,
                  const char* minMessage, const char* maxMessage, double& first, double& second,
                  int& count);
    // Hands the "-mag" values to query: one value, or a second value of 0
    // with no negative one, is a faint limit; two values are a range.
    int applyMag(AstroQuery& query) const;
    // A world or image position from two texts, as the catalog has them.
    WorldOrImageCoords makePos(const char* a, const char* b) const;
    // Reports when a bounds list does not match the search columns.
    int checkBoundsCount(const Words& bounds, const char* option) const;

    QueryValueReader& reader_;
    FILE* feedback_;
    int isWcs_;
    int isPix_;

    WorldOrImageCoords pos1_, pos2_;
    char equinox_[QUERY_EQUINOX_TEXT_SIZE] = "2000";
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
    Words columns_, sortCols_, searchCols_, minValues_, maxValues_;
};
