// Benchmarks of queries over a result table held in memory (QueryResult::query,
// as local catalogs run them), on a generated catalog (bench/gen_catalog.py:
// id, ra, dec in degrees, ra_hms, dec_dms sexagesimal, mag, b_v, plx, name).
//
// CAT_QUERY_TABLE names the catalog file; bench/run_query.sh makes a
// million-row one and runs this program beside bench/query_compare.py (numpy
// and astropy on the same file). Each benchmark reports the rows found.
//
// "First" searches run over a freshly parsed table: every row's position
// cells are parsed on the way (the table's parse itself is not timed).
// "Later" searches run over the same table again, with the positions kept
// (and for cones the index, made by the second search).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/StringArray.h"

namespace {

// The query centre of the cone searches.
constexpr double CENTRE_RA = 179.5;
constexpr double CENTRE_DEC = 29.5;

const std::string& catalogText() {
    static std::string text;
    static bool read = false;
    if (!read) {
        read = true;
        const char* path = getenv("CAT_QUERY_TABLE");
        if (path) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
        }
    }
    return text;
}

// The entries of the two position forms: degrees in columns 1 and 2,
// sexagesimal in columns 3 and 4.
CatalogInfoEntry* entryFor(bool sexagesimal) {
    static CatalogInfoEntry decimal, hms;
    static bool made = false;
    if (!made) {
        made = true;
        hms.ra_col(3);
        hms.dec_col(4);
    }
    return sexagesimal ? &hms : &decimal;
}

// One parsed table per position form, parsed once.
QueryResult* table(bool sexagesimal) {
    static std::unique_ptr<QueryResult> tables[2];
    std::unique_ptr<QueryResult>& t = tables[sexagesimal ? 1 : 0];
    if (!t && !catalogText().empty()) {
        t.reset(new QueryResult(catalogText().c_str()));
        t->entry(entryFor(sexagesimal));
    }
    return t.get();
}

AstroQuery coneQuery(double radius) {
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(CENTRE_RA, CENTRE_DEC)));
    q.radius(radius);
    return q;
}

bool haveTable(benchmark::State& state) {
    if (table(false)) return true;
    state.SkipWithError("CAT_QUERY_TABLE does not name a readable catalog");
    return false;
}

// Runs q over the table into result; returns the rows found.
int run(QueryResult& result, const AstroQuery& q, const QueryResult& source,
        benchmark::State& state) {
    int more = 0;
    if (result.query(q, source, nullptr, more)) state.SkipWithError("query failed");
    return result.numRows();
}

// Times q over the table with positions in degrees; the counter "rows" is
// the number of rows found.
void timeQuery(benchmark::State& state, const AstroQuery& q) {
    QueryResult result;
    int rows = 0;
    for (auto _ : state) rows = run(result, q, *table(false), state);
    state.counters["rows"] = rows;
}

// Cone search over a freshly parsed table (positions parsed on the way).
void BM_ConeFirst(benchmark::State& state) {
    if (!haveTable(state)) return;
    bool sexagesimal = state.range(1) != 0;
    QueryResult* source = table(sexagesimal);
    AstroQuery q = coneQuery(double(state.range(0)));
    QueryResult result;
    result.entry(entryFor(sexagesimal));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source->init(catalogText().c_str());  // new rows: no positions kept
        state.ResumeTiming();
        rows = run(result, q, *source, state);
    }
    state.counters["rows"] = rows;
}

// Cone search over a table searched before (positions kept, the cone
// index made).
void BM_ConeLater(benchmark::State& state) {
    if (!haveTable(state)) return;
    bool sexagesimal = state.range(1) != 0;
    QueryResult* source = table(sexagesimal);
    AstroQuery q = coneQuery(double(state.range(0)));
    QueryResult result;
    result.entry(entryFor(sexagesimal));
    run(result, q, *source, state);             // parses the positions
    int rows = run(result, q, *source, state);  // builds the cone index
    for (auto _ : state) rows = run(result, q, *source, state);
    state.counters["rows"] = rows;
}

// The heap in use (malloc's count of its blocks, the mapped ones too).
size_t heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The making of the cone index: the second 10' cone over a freshly parsed
// table (the first one kept the positions). The counter "bytes_per_row" is
// the heap that the index holds (malloc's count before and after), divided
// by the table's rows.
void BM_ConeIndexBuild(benchmark::State& state) {
    if (!haveTable(state)) return;
    QueryResult* source = table(false);
    AstroQuery q = coneQuery(10.0);
    QueryResult result;
    result.entry(entryFor(false));
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source->init(catalogText().c_str());
        run(result, q, *source, state);
        const size_t before = heapBytes();
        state.ResumeTiming();
        run(result, q, *source, state);
        state.PauseTiming();
        bytes = double(heapBytes()) - double(before);
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytes / source->numRows();
}

// Magnitude range 14.0 to 14.1, no position.
void BM_MagRange(benchmark::State& state) {
    if (!haveTable(state)) return;
    AstroQuery q;
    q.mag(14.0, 14.1);
    timeQuery(state, q);
}

// A condition on the text column "name": names from "Qa" to "Qz".
void BM_TextCondition(benchmark::State& state) {
    if (!haveTable(state)) return;
    AstroQuery q;
    const char* col[] = {"name"};
    const char* lo[] = {"Qa"};
    const char* hi[] = {"Qz"};
    q.condition(1, copyArray(1, col), copyArray(1, lo), copyArray(1, hi), 1);
    timeQuery(state, q);
}

// Magnitudes 12 to 13, sorted by magnitude, the first 100 rows.
void BM_SortLimit(benchmark::State& state) {
    if (!haveTable(state)) return;
    AstroQuery q;
    q.mag(12.0, 13.0);
    const char* col[] = {"mag"};
    q.sort(1, copyArray(1, col), 1);
    q.maxRows(100);
    timeQuery(state, q);
}

// Cone of 10 degrees, first 50 rows (no sorting: the search stops early).
void BM_ConeLimit(benchmark::State& state) {
    if (!haveTable(state)) return;
    AstroQuery q = coneQuery(600.0);
    q.maxRows(50);
    QueryResult result;
    int rows = run(result, q, *table(false), state);
    for (auto _ : state) rows = run(result, q, *table(false), state);
    state.counters["rows"] = rows;
}

// Arguments: radius in arcminutes, sexagesimal cells (0/1).
BENCHMARK(BM_ConeFirst)
    ->ArgsProduct({{10, 60}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ConeLater)->ArgsProduct({{10, 60}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConeIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MagRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConeLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
