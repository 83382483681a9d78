// Benchmarks of LocalCatalog queries beside the same queries run directly with
// QueryResult::query over an in-memory table, on the generated catalog that
// bench_query uses (bench/gen_catalog.py; CAT_QUERY_TABLE names the file):
// the catalog layer should add only one stat of the file per query.
//
//   python3 bench/gen_catalog.py 1000000 /tmp/cat1m.tab
//   CAT_QUERY_TABLE=/tmp/cat1m.tab build/bench_local_catalog
//
// Each benchmark reports the rows found. "Open" reads and parses the whole
// file as a LocalCatalog does when it is opened or the file has changed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "catalogs/AstroQuery.h"
#include "catalogs/LocalCatalog.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/Mem.h"
#include "platform/StringArray.h"

namespace {

// The path of the generated catalog, or "".
std::string catalogPath() {
    const char* path = getenv("CAT_QUERY_TABLE");
    return path ? path : "";
}

// The local entry over the generated catalog (degrees in columns 1 and 2).
CatalogInfoEntry* localEntry() {
    static CatalogInfoEntry entry;
    static bool made = false;
    if (!made) {
        made = true;
        entry.servType("local");
        entry.longName("bench catalog");
        entry.shortName("bench");
        entry.url(catalogPath().c_str());
    }
    return &entry;
}

// The catalog, opened once; null (the benchmark skipped) when the file
// can't be read.
LocalCatalog* catalog(benchmark::State& state) {
    static std::unique_ptr<LocalCatalog> cat;
    if (!cat && !catalogPath().empty()) cat.reset(new LocalCatalog(localEntry()));
    if (cat && cat->status() == 0) return cat.get();
    state.SkipWithError("CAT_QUERY_TABLE does not name a readable catalog");
    return nullptr;
}

// The same file as a plain in-memory result table, parsed once.
QueryResult* table() {
    static std::unique_ptr<QueryResult> t;
    if (!t) {
        Mem mem(catalogPath().c_str());
        t.reset(new QueryResult(mem.status() == 0 ? mem.ptr() : ""));
        t->entry(localEntry());
    }
    return t.get();
}

// The queries compared, by number: a cone of range arcminutes around
// (180, 30), a magnitude range, and a sorted magnitude range cut to 100 rows.
AstroQuery makeQuery(int kind, double radius) {
    AstroQuery q;
    if (kind == 0) {
        q.pos(WorldOrImageCoords(WorldCoords(180.0, 30.0)));
        q.radius(radius);
    } else if (kind == 1) {
        q.mag(14.0, 14.1);
    } else {
        q.mag(12.0, 13.0);
        const char* col[] = {"mag"};
        q.sort(1, copyArray(1, col), 1);
        q.maxRows(100);
    }
    return q;
}

// LocalCatalog::query; arguments: query kind, radius.
void BM_LocalCatalogQuery(benchmark::State& state) {
    LocalCatalog* cat = catalog(state);
    if (!cat) return;
    AstroQuery q = makeQuery(int(state.range(0)), double(state.range(1)));
    QueryResult result;
    int rows = cat->query(q, nullptr, result);  // the first search keeps the positions
    for (auto _ : state) rows = cat->query(q, nullptr, result);
    if (rows < 0) state.SkipWithError("query failed");
    state.counters["rows"] = rows;
}

// QueryResult::query over the same rows, for comparison.
void BM_ResultQuery(benchmark::State& state) {
    if (!catalog(state)) return;
    AstroQuery q = makeQuery(int(state.range(0)), double(state.range(1)));
    QueryResult result;
    result.entry(localEntry());
    int more = 0;
    int status = result.query(q, *table(), nullptr, more);
    for (auto _ : state) status |= result.query(q, *table(), nullptr, more);
    if (status != 0) state.SkipWithError("query failed");
    state.counters["rows"] = result.numRows();
}

// Opening the catalog: the whole file read and parsed.
void BM_LocalCatalogOpen(benchmark::State& state) {
    if (!catalog(state)) return;
    int cols = 0;
    for (auto _ : state) {
        LocalCatalog cat(localEntry());
        cols = cat.numCols();
    }
    state.counters["cols"] = cols;
}

// What an unchanged file costs a query: the check of its stamp.
void BM_LocalCatalogCheck(benchmark::State& state) {
    LocalCatalog* cat = catalog(state);
    if (!cat) return;
    int status = 0;
    for (auto _ : state) status |= cat->checkInfo();
    if (status != 0) state.SkipWithError("check failed");
}

BENCHMARK(BM_LocalCatalogQuery)
    ->Args({0, 10})
    ->Args({0, 60})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultQuery)
    ->Args({0, 10})
    ->Args({0, 60})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalCatalogOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocalCatalogCheck);

}  // namespace

BENCHMARK_MAIN();
