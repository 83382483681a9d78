// CatQueryOptions: the command line of the catquery program.
//
//   catquery [-c catalog] [query options...] [-search col min max]...
//            [-o file] [-format tab|csv|json|votable]
//   catquery -list [path]      catquery -describe catalog      catquery --help
//
// The query options are those of QueryOptionRules.h, named and read as the
// Tcl query command reads them; this only collects them, in order, since
// their values are read against the catalog's entry once it is open.
#pragma once

#include <string>
#include <vector>

struct QueryOptionRule;

enum class CatQueryAction { Query, List, Describe, Help };
enum class CatQueryFormat { Tab, Csv, Json, VOTable };

// One query option as given: a rule and its value, or (rule null) a
// "-search" condition with its column, lower and upper bound.
struct CatQueryWord {
    const QueryOptionRule* rule = nullptr;
    std::vector<std::string> values;
};

struct CatQueryRequest {
    CatQueryAction action = CatQueryAction::Query;
    std::string catalog;  // -c, or the catalog of -describe; empty: the default
    std::string listPath;  // -list's directory path; empty: the top level
    std::string outFile;   // -o; empty: standard output
    CatQueryFormat format = CatQueryFormat::Tab;
    std::vector<CatQueryWord> words;
    bool hasPosition = false;  // -pos or -name given
};

// Reads the arguments (argv[1] on) into request. Returns 0, or 1 after
// reporting the usage error (naming the bad word).
int parseCatQueryArgs(int argc, const char* const* argv, CatQueryRequest& request);

// The one-line usage, and the whole help text (usage, options, units,
// settings, exit status).
const char* catQueryUsage();
std::string catQueryHelp();
