// CatQueryMain: the catquery program.
//
// Without CATLIB_CONFIG and NEVALO_CONFIG the catalog directory is that of
// the bundled catalogs (BundledCatalogs.h), so that a query by object name
// answers without a network. Server fetches show their progress on
// standard error when it is a terminal.
#include "cli/CatQueryMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/CatalogFactory.h"
#include "catalogs/QueryOptionRules.h"
#include "catalogs/QueryResult.h"
#include "cli/BundledCatalogs.h"
#include "cli/CatQueryOptions.h"
#include "cli/CatQueryOutput.h"
#include "cli/ShellValueReader.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/FileReplacement.h"
#include "platform/Text.h"

namespace {

// Reports the last error on standard error; returns CATQUERY_ERROR.
int failed() {
    const char* message = last_error();
    fprintf(stderr, "catquery: %s\n", *message ? message : "failed");
    return CATQUERY_ERROR;
}

// Tells on standard error when the configuration named by CATLIB_CONFIG
// (or NEVALO_CONFIG) could not be read, so that the directory is another
// one (the library falls back without a word). Builds the directory.
void warnOfUnreadConfig() {
    const char* variable = getenv("CATLIB_CONFIG") ? "CATLIB_CONFIG" : "NEVALO_CONFIG";
    const char* given = getenv(variable);
    const CatalogInfoEntry* root = CatalogInfo::root();
    if (!given || !root || sameText(root->url(), given)) return;
    fprintf(stderr, "catquery: can't read the catalog configuration %s (%s); using %s\n", given,
            variable, sameText(root->url(), "default") ? "the built-in one" : root->url());
}

// The catalogs a query may be sent to by default.
bool isQueryCatalog(const CatalogInfoEntry* e) {
    const char* t = e->servType();
    return sameText(t, "catalog") || sameText(t, "local") || sameText(t, "archive");
}

// The catalog called name, or the first catalog at the top level of the
// directory when name is empty; null after reporting.
AstroCatalog* openCatalog(const std::string& name) {
    if (!name.empty()) return AstroCatalog::open(name.c_str());
    for (CatalogInfoEntry* e = CatalogInfo::first(); e; e = e->next()) {
        if (!isQueryCatalog(e)) continue;
        std::unique_ptr<AstroCatalog> cat(makeCatalog(e));
        if (cat->status() != 0) return nullptr;
        return cat.release();
    }
    error("no catalog in the catalog directory: give one with -c");
    return nullptr;
}

const char* nameOf(const CatalogInfoEntry* e) {
    if (e->shortName()) return e->shortName();
    return e->longName() ? e->longName() : "";
}

// The directory at path (names separated by '/', from the top level), its
// configuration read when it has no entries yet; null after reporting.
CatalogInfoEntry* directoryAt(const std::string& path) {
    CatalogInfoEntry* dir = CatalogInfo::root();
    if (!dir) return nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        if (name.empty()) continue;
        CatalogInfoEntry* e = CatalogInfo::lookup(dir, name.c_str());
        if (!e || !e->isDirectory()) {
            error("no catalog directory called: ", name.c_str());
            return nullptr;
        }
        if (!e->link() && CatalogInfo::load(e) != 0) return nullptr;
        dir = e;
    }
    return dir;
}

// "-list [path]": short name, type and long name of each entry.
int listDirectory(const std::string& path) {
    CatalogInfoEntry* dir = directoryAt(path);
    if (!dir) return failed();
    for (CatalogInfoEntry* e = dir->link(); e; e = e->next())
        printf("%s\t%s\t%s\n", nameOf(e), e->servType() ? e->servType() : "",
               e->longName() ? e->longName() : "");
    return CATQUERY_OK;
}

// One "<kind> column: <n> (<name>)" line, when the catalog has that column.
void columnLine(const char* kind, int col, int numCols, char** names) {
    if (col >= 0 && col < numCols) printf("%s column: %d (%s)\n", kind, col, names[col]);
}

// "-describe catalog": the catalog's names, type, coordinates and columns.
int describeCatalog(const std::string& name) {
    std::unique_ptr<AstroCatalog> cat(openCatalog(name));
    if (!cat) return failed();
    int numCols = 0;
    char** names = nullptr;
    if (cat->getDescription(numCols, names) != 0) return failed();
    const CatalogInfoEntry* e = cat->entry();
    printf("%s (%s): %s\n", e->longName() ? e->longName() : "", nameOf(e),
           e->servType() ? e->servType() : "");
    if (cat->isWcs())
        printf("coordinates: world, equinox %g\n", cat->equinox());
    else if (cat->isPix())
        printf("coordinates: image\n");
    else
        printf("coordinates: none\n");
    columnLine("id", cat->id_col(), numCols, names);
    if (cat->isWcs()) {
        columnLine("ra", cat->ra_col(), numCols, names);
        columnLine("dec", cat->dec_col(), numCols, names);
    } else if (cat->isPix()) {
        columnLine("x", cat->x_col(), numCols, names);
        columnLine("y", cat->y_col(), numCols, names);
    }
    printf("columns:\n");
    for (int i = 0; i < numCols; i++) printf("%d\t%s\n", i, names[i]);
    return CATQUERY_OK;
}

// The query that the request's options describe for cat; 0 or 1.
int makeQuery(const CatQueryRequest& r, AstroCatalog& cat, FILE* progress, AstroQuery& q) {
    ShellValueReader reader;
    QueryOptionValues values(reader, *cat.entry(), progress);
    for (const CatQueryWord& w : r.words) {
        int status = w.rule ? values.read(*w.rule, w.values[0].c_str())
                            : values.addCondition(w.values[0].c_str(), w.values[1].c_str(),
                                                  w.values[2].c_str());
        if (status != 0) return 1;
    }
    if (values.finish() != 0) return 1;
    return values.apply(q);
}

// Writes output to the -o file (replaced once complete) or standard output.
int writeOutput(const CatQueryOutput& output, const CatQueryRequest& r) {
    if (r.outFile.empty()) {
        if (output.write(r.format, std::cout) != 0) return 1;
        if (!std::cout.flush()) return error("can't write standard output");
        return 0;
    }
    FileReplacement file;
    if (file.begin(r.outFile.c_str()) != 0) return 1;
    if (output.write(r.format, file.stream()) != 0) return 1;
    return file.commit();
}

int runQuery(const CatQueryRequest& r) {
    std::unique_ptr<AstroCatalog> cat(openCatalog(r.catalog));
    if (!cat) return failed();
    FILE* progress = isatty(STDERR_FILENO) ? stderr : nullptr;
    cat->feedback(progress);
    AstroQuery q;
    if (makeQuery(r, *cat, progress, q) != 0) return failed();
    QueryResult result;
    int n = cat->query(q, nullptr, result);
    if (n < 0) return failed();
    CatQueryOutput output;
    if (output.build(result, q) != 0 || writeOutput(output, r) != 0) return failed();
    if (output.numRows() == 0) fprintf(stderr, "catquery: no rows\n");
    if (cat->more())
        fprintf(stderr, "catquery: more rows available: raise -nrows (%d rows written)\n",
                output.numRows());
    return CATQUERY_OK;
}

}  // namespace

int catQueryMain(int argc, const char* const* argv) {
    // Rows go to std::cout, listings and help to stdout, never both in one
    // run: the two need not keep in step.
    std::ios::sync_with_stdio(false);
    CatQueryRequest request;
    if (parseCatQueryArgs(argc, argv, request) != 0) {
        fprintf(stderr, "catquery: %s\n%s\n", last_error(), catQueryUsage());
        return CATQUERY_USAGE;
    }
    if (request.action == CatQueryAction::Help) {
        fputs(catQueryHelp().c_str(), stdout);
        return CATQUERY_OK;
    }
    useBundledCatalogs();
    warnOfUnreadConfig();
    switch (request.action) {
        case CatQueryAction::List:
            return listDirectory(request.listPath);
        case CatQueryAction::Describe:
            return describeCatalog(request.catalog);
        default:
            return runQuery(request);
    }
}
