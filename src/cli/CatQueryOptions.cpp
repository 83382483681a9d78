// CatQueryOptions: the command line of the catquery program.
#include "cli/CatQueryOptions.h"

#include <cstring>
#include <sstream>

#include "catalogs/QueryOptionRules.h"
#include "platform/ErrorRecord.h"

namespace {

// Turns the argument vector into a CatQueryRequest in one pass from left to right, and composes
// the usage and help texts. Each option word is dispatched by name, and the helper it reaches
// consumes the words that follow by moving an index shared by the whole parse. Values of query
// options are stored as text, in command-line order, without being interpreted. The first bad word
// ends the parse; rules about combinations of options are checked once the last word has been
// read.
const char usage[] =
    "usage: catquery [-c catalog] [-name object | -pos \"ra dec\" [-equinox e]] "
    "[-radius r | -radius \"r1 r2\"] [-mag \"m1 m2\"] [-nrows n] [-sort cols] "
    "[-sortorder increasing|decreasing] [-columns cols] [-id id] [-search col min max]... "
    "[-o file] [-format tab|csv|json|votable] | -list [path] | -describe catalog | --help";

// The options of the program itself, for the help text.
struct ProgramOption {
    const char* name;
    // Empty, not null, for an option without arguments: helpLine reads its first character.
    const char* arguments;
    const char* meaning;
};
// Feeds the help text only. parseWord compares names on its own, so a new program option has to be
// added there, here and in the usage string.
const ProgramOption programOptions[] = {
    {"-c", "catalog", "catalog name or table file (default: the first catalog)"},
    {"-search", "col min max", "rows with col between min and max (repeatable)"},
    {"-o", "file", "write to file (replaced when complete), not to stdout"},
    {"-format", "tab|csv|json|votable",
     "tab table (default), CSV (RFC 4180), JSON array or VOTable\n"
     "(TABLEDATA); the form is never taken from the -o file name"},
    {"-list", "[path]", "the entries of the directory (or of the one at path, names\n"
                        "joined by \"/\"): short name, type, long name"},
    {"-describe", "catalog", "the catalog's columns and coordinates"},
    {"--help", "", "this text"},
};

// The parse of one command line.
class ArgParser {
public:
    ArgParser(int argc, const char* const* argv, CatQueryRequest& request)
        : argc_(argc), argv_(argv), r_(request) {}

    int parse() {
        // The helpers leave i_ on the last word they consumed, and the increment steps to the next
        // option. With "-c cat -nrows 5", value() moves i_ from 1 to 2 and the loop goes on at 3.
        for (i_ = 1; i_ < argc_; i_++)
            if (parseWord(argv_[i_]) != 0) return 1;
        return checkTogether();
    }

private:
    int parseWord(const char* word) {
        // Help replaces an action already chosen but does not stop the parse, so an unknown option
        // after it is still a usage error.
        if (strcmp(word, "--help") == 0 || strcmp(word, "-help") == 0) {
            r_.action = CatQueryAction::Help;
            return 0;
        }
        if (strcmp(word, "-c") == 0) return value(word, r_.catalog);
        if (strcmp(word, "-o") == 0) return value(word, r_.outFile);
        if (strcmp(word, "-format") == 0) return format(word);
        if (strcmp(word, "-list") == 0) return list();
        if (strcmp(word, "-describe") == 0) {
            // Runs before the value is read, so a clash with -list is reported ahead of a missing
            // catalog name.
            if (setAction(word, CatQueryAction::Describe) != 0) return 1;
            return value(word, r_.catalog);
        }
        // The null rule marks the entry as a condition; its three values are column, lower and
        // upper bound.
        if (strcmp(word, "-search") == 0) return values(word, 3, nullptr);
        if (const QueryOptionRule* rule = findQueryOption(word)) {
            if (strcmp(word, "-pos") == 0 || strcmp(word, "-name") == 0) r_.hasPosition = true;
            return values(word, 1, rule);
        }
        if (word[0] == '-') return error("unknown option: ", word);
        return error("expected an option (a word beginning with \"-\"), not: ", word);
    }

    // The next n words as the values of option.
    int values(const char* option, int n, const QueryOptionRule* rule) {
        // The last value sits at i_ + n, which must stay below argc_: "-search" at 1 needs argc_
        // of at least 5. Values may begin with "-", since negative declinations and bounds do.
        if (i_ + n >= argc_) return missingValue(option);
        CatQueryWord w;
        w.rule = rule;
        w.values.assign(argv_ + i_ + 1, argv_ + i_ + 1 + n);
        i_ += n;
        r_.words.push_back(std::move(w));
        return 0;
    }

    int value(const char* option, std::string& to) {
        if (i_ + 1 >= argc_) return missingValue(option);
        to = argv_[++i_];
        // An empty string in the request means "not given", so accepting one would silently select
        // the default catalog or standard output.
        if (to.empty()) return fmt_error("empty value for option %s", option);
        return 0;
    }

    int format(const char* option) {
        std::string f;
        if (value(option, f) != 0) return 1;
        if (f == "tab") r_.format = CatQueryFormat::Tab;
        else if (f == "csv") r_.format = CatQueryFormat::Csv;
        else if (f == "json") r_.format = CatQueryFormat::Json;
        else if (f == "votable") r_.format = CatQueryFormat::VOTable;
        else return error("unknown output format (tab, csv, json or votable): ", f.c_str());
        return 0;
    }

    // "-list" and the path that may follow it.
    int list() {
        if (setAction("-list", CatQueryAction::List) != 0) return 1;
        // The path is optional, so a following word that begins with "-" is left for the loop to
        // read as the next option.
        if (i_ + 1 < argc_ && argv_[i_ + 1][0] != '-') r_.listPath = argv_[++i_];
        return 0;
    }

    int setAction(const char* option, CatQueryAction action) {
        // A second -list or -describe fails here too, even when it repeats the first. Help passes,
        // and the next statement keeps it from being overwritten.
        if (r_.action != CatQueryAction::Query && r_.action != CatQueryAction::Help)
            return error("only one of -list and -describe may be given: ", option);
        if (r_.action == CatQueryAction::Query) r_.action = action;
        return 0;
    }

    int missingValue(const char* option) { return error("missing value for option ", option); }

    int checkTogether() const {
        // Help wins over every combination, so the checks below don't apply to it.
        if (r_.action == CatQueryAction::Help) return 0;
        bool listing = r_.action != CatQueryAction::Query;
        if (listing && !r_.words.empty())
            return error("-list and -describe take no query options: ",
                         r_.words.front().rule ? r_.words.front().rule->name : "-search");
        // Tab is also the default, so an explicit "-format tab" can't be told from none and is
        // accepted with a listing.
        if (listing && (!r_.outFile.empty() || r_.format != CatQueryFormat::Tab))
            return error("-list and -describe write to standard output only");
        return 0;
    }

    int argc_;
    const char* const* argv_;
    CatQueryRequest& r_;
    // Index in argv_ of the word being read, or of the last value consumed.
    int i_ = 1;
};

// One option of the help text: name and arguments, its meaning beside.
void helpLine(std::ostream& os, const char* name, const char* arguments, const char* meaning) {
    std::string head = std::string("  ") + name + (*arguments ? " " : "") + arguments;
    os << head;
    // Meanings start at column 34: "  -c catalog" has 12 characters and gets 22 blanks. A head of
    // 34 or more leaves no gap, so its meaning moves to the next line.
    if (head.size() < 34) os << std::string(34 - head.size(), ' ');
    else os << "\n" << std::string(34, ' ');
    // A meaning of several lines: each under the first.
    for (const char* p = meaning; *p; ++p) {
        os << *p;
        if (*p == '\n') os << std::string(34, ' ');
    }
    os << "\n";
}

}  // namespace

// Expects a freshly constructed request: words are appended and the action is assumed to start as
// Query. After a failure it holds whatever was read before the bad word.
int parseCatQueryArgs(int argc, const char* const* argv, CatQueryRequest& request) {
    return ArgParser(argc, argv, request).parse();
}

const char* catQueryUsage() { return usage; }

std::string catQueryHelp() {
    std::ostringstream os;
    os << usage << "\n\n"
       << "Queries a catalog (a catalog server, or a local tab-table file) and writes the\n"
          "rows found. Lists of values are one argument, blank separated: -pos \"83.8 -5.4\".\n\n"
          "Query options (as the Tcl query command's):\n";
    int n = 0;
    // Sets n to the number of rules. Taking names and meanings from the table that findQueryOption
    // serves keeps the help in step with the query options accepted.
    const QueryOptionRule* rules = queryOptionRules(n);
    for (int i = 0; i < n; i++) helpLine(os, rules[i].name, rules[i].arguments, rules[i].meaning);
    os << "\nProgram options:\n";
    for (const ProgramOption& o : programOptions) helpLine(os, o.name, o.arguments, o.meaning);
    os << "\nPositions: ra as h:m:s (hours) or decimal degrees, dec as d:m:s or decimal\n"
          "degrees. When a position is given, two columns follow the catalog's:\n"
          "distance (arcminutes from the position; pixels for image coordinates) and pa\n"
          "(position angle of the row seen from the position, degrees east of north;\n"
          "world coordinates only).\n\n"
          "Settings: CATLIB_CONFIG (URL of the catalog directory's configuration; default:\n"
          "the bundled catalogs), NEVALO_CONFIG, CAT_HTTP_TIMEOUT, CAT_HTTP_LOW_SPEED,\n"
          "CAT_MAX_REPLY_BYTES, CAT_MAX_DECODED_BYTES, CAT_MAX_FILE_BYTES.\n\n"
          "Exit status: 0 with rows, 0 without (\"no rows\" on standard error), 1 on an\n"
          "error, 2 on a usage error. A result cut by -nrows is told on standard error.\n";
    return os.str();
}
