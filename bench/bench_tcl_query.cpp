// Benchmark of the astrocat "query" subcommand: a query that returns
// 100,000 rows of a local catalog, run through the Tcl command (from the
// command to the finished list of lists) and, for comparison, the same
// query in C++ alone. Two catalogs are generated into temporary files: one
// with world coordinates, whose positions the command re-prints in
// sexagesimal form, and one with image coordinates, handed on as they are.
#include <benchmark/benchmark.h>
#include <tcl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "catalogs/AstroQuery.h"
#include "catalogs/LocalCatalog.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/WorldCoords.h"

extern "C" int Cat_Init(Tcl_Interp* interp);

namespace {

constexpr int NUM_ROWS = 100000;

// One kind of generated catalog and the query that returns all its rows.
struct Layout {
    const char* header;     // keyword lines above the heading
    double lo[2], span[2];  // the field the positions fill
    double centre[2], radius;
    const char* tclQuery;
};

// A 1.4 by 1.4 degree field of stars around ra 10, dec 20 (decimal
// degrees, J2000); every row lies within 120 arcminutes of the centre.
const Layout worldLayout = {"", {9.3, 19.3}, {1.4, 1.4}, {10, 20}, 120.0,
                            "bc query -pos {10 20} -radius 120"};
// A 1000 by 1000 pixel field; every row lies within 1000 pixels of its
// centre.
const Layout imageLayout = {"x_col: 1\ny_col: 2\n", {0, 0}, {1000, 1000}, {500, 500}, 1000.0,
                            "bc query -pos {500 500} -radius 1000"};

// The generated catalog file of a layout, removed at exit.
class Catalog {
public:
    explicit Catalog(const Layout& layout) {
        char name[] = "/tmp/bench_tcl_queryXXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        path_ = name;
        FILE* f = fdopen(fd, "w");
        fprintf(f, "Generated stars\n%s\nid\tc1\tc2\tmag\tname\n--\t--\t--\t---\t----\n",
                layout.header);
        unsigned seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < NUM_ROWS; i++)
            fprintf(f, "g%06d\t%.6f\t%.6f\t%.2f\tstar %d\n", i,
                    layout.lo[0] + layout.span[0] * next(), layout.lo[1] + layout.span[1] * next(),
                    5 + 10 * next(), i);
        fclose(f);
    }
    ~Catalog() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The catalog of a layout, made at first use.
const Catalog& catalog(const Layout& layout) {
    static Catalog world(worldLayout), image(imageLayout);
    return &layout == &worldLayout ? world : image;
}

// The centre of a layout's query, as the catalog reads positions.
WorldOrImageCoords centre(const Layout& layout) {
    if (&layout == &worldLayout) return WorldCoords(layout.centre[0], layout.centre[1]);
    return ImageCoords(layout.centre[0], layout.centre[1]);
}

// The query in C++: a local catalog over the file and a result, as the
// Tcl command holds them.
void queryCxx(benchmark::State& state, const Layout& layout) {
    CatalogInfoEntry entry;
    entry.servType("local");
    entry.longName("bench");
    entry.shortName("bench");
    entry.url(catalog(layout).path().c_str());
    LocalCatalog cat(&entry);
    if (cat.status() != 0) {
        state.SkipWithError("can't read the generated catalog");
        return;
    }
    QueryResult result;
    int rows = 0;
    for (auto _ : state) {
        AstroQuery q;
        q.pos(centre(layout));
        q.radius(layout.radius);
        result.clear();
        rows = cat.query(q, nullptr, result);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The same query through "astrocat": options parsed, rows searched and
// handed back as a Tcl list (world positions re-printed).
void queryTcl(benchmark::State& state, const Layout& layout) {
    Tcl_Interp* interp = Tcl_CreateInterp();
    // The package's script library is not needed here.
    Tcl_Eval(interp, "namespace eval ::cat {}; proc ::cat::Init {} {}");
    if (Cat_Init(interp) != TCL_OK || Tcl_Eval(interp, "astrocat bc") != TCL_OK ||
        Tcl_VarEval(interp, "bc open ", catalog(layout).path().c_str(), (char*)nullptr) != TCL_OK) {
        state.SkipWithError(Tcl_GetStringResult(interp));
        Tcl_DeleteInterp(interp);
        return;
    }
    Tcl_Obj* script = Tcl_NewStringObj(layout.tclQuery, -1);
    Tcl_IncrRefCount(script);
    int rows = 0;
    for (auto _ : state) {
        if (Tcl_EvalObjEx(interp, script, 0) != TCL_OK) {
            state.SkipWithError(Tcl_GetStringResult(interp));
            break;
        }
        Tcl_ListObjLength(interp, Tcl_GetObjResult(interp), &rows);
    }
    state.counters["rows"] = rows;
    Tcl_DecrRefCount(script);
    Tcl_DeleteInterp(interp);
}

void BM_QueryCxx(benchmark::State& state) { queryCxx(state, worldLayout); }
void BM_QueryTcl(benchmark::State& state) { queryTcl(state, worldLayout); }
void BM_QueryCxxImage(benchmark::State& state) { queryCxx(state, imageLayout); }
void BM_QueryTclImage(benchmark::State& state) { queryTcl(state, imageLayout); }

BENCHMARK(BM_QueryCxx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTcl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryCxxImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTclImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Tcl_FindExecutable(argv[0]);
    if (catalog(worldLayout).path().empty() || catalog(imageLayout).path().empty()) {
        perror("can't create the catalog file");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
