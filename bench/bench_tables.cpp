// Benchmarks of tab tables over generated catalogs (bench/gen_catalog.py).
//
// CAT_BENCH_TABLE names the large catalog (parse, searches, sorts) and
// CAT_BENCH_SMALL the 100,000-row one (findRow, insert); run_tables.sh
// makes both and runs everything.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Mem.h"
#include "tables/TabTable.h"

namespace {

// Returns the value of the environment variable name, or "".
std::string envPath(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// Returns the text of the file named by the environment variable (read
// once per name), or null when it can't be read.
const Mem* catalogText(const char* variable) {
    static std::unique_ptr<Mem> large, small;
    std::unique_ptr<Mem>& slot = strcmp(variable, "CAT_BENCH_TABLE") == 0 ? large : small;
    if (!slot) slot.reset(new Mem(envPath(variable).c_str()));
    return slot->status() == 0 ? slot.get() : nullptr;
}

// Returns the parsed large catalog, parsed once.
TabTable* largeTable() {
    static std::unique_ptr<TabTable> table;
    const Mem* text = catalogText("CAT_BENCH_TABLE");
    if (!table && text) table.reset(new TabTable(text->ptr()));
    return table.get();
}

// Returns the bytes the allocator has handed out and not taken back.
size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A table whose row order can be put back to the parsed order.
class ResettableTable : public TabTable {
public:
    using TabTable::TabTable;
    void restoreOrder() {
        for (int i = 0; i < numRows_; i++) index_[i] = i;
    }
};

// The floor of parsing: one pass that finds every tab and newline.
void BM_FindTabsAndNewlines(benchmark::State& state) {
    const Mem* text = catalogText("CAT_BENCH_TABLE");
    if (!text) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    for (auto _ : state) {
        size_t found = 0;
        const char* p = text->ptr();
        const char* end = p + text->size();
        while (p < end) {
            const char* newline = static_cast<const char*>(memchr(p, '\n', end - p));
            if (!newline) break;
            for (const char* tab = p; (tab = static_cast<const char*>(memchr(tab, '\t', newline - tab)));
                 tab++)
                found++;
            found++;
            p = newline + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * text->size());
}

// Parsing a whole catalog from its text, copy included; reports the heap
// the parsed table holds against the limit text + 8 bytes/cell + 4/row.
void BM_ParseText(benchmark::State& state) {
    const Mem* text = catalogText("CAT_BENCH_TABLE");
    if (!text) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    double held = 0, limit = 0, rows = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        TabTable table(text->ptr());
        state.PauseTiming();
        held = static_cast<double>(heapInUse() - before);
        rows = table.numRows();
        limit = text->size() + 8.0 * table.numRows() * table.numCols() + 4.0 * table.numRows();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["heap_bytes"] = held;
    state.counters["heap_limit"] = limit;
    state.counters["heap_over_limit"] = held - limit;
    state.SetBytesProcessed(state.iterations() * text->size());
}

// Parsing a text the table takes over (no copy).
void BM_ParseOwnedText(benchmark::State& state) {
    const Mem* text = catalogText("CAT_BENCH_TABLE");
    if (!text) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    for (auto _ : state) {
        state.PauseTiming();
        char* copy = strdup(text->ptr());
        TabTable table;
        state.ResumeTiming();
        table.init(copy, 0, 1);
        state.PauseTiming();
        table.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * text->size());
}

const char* magColumn[] = {"mag"};
const char* magLow[] = {"19.0"};
const char* magHigh[] = {"19.5"};

// A column-range search over the parsed table (about 1% of the rows match).
void BM_RangeSearchTable(benchmark::State& state) {
    TabTable* source = largeTable();
    if (!source) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    TabTable result;
    double matched = 0;
    for (auto _ : state) {
        result.init(source->numCols(), source->colNames(), "", 0, 0);
        result.search(*source, 1, magColumn, magLow, magHigh, INT_MAX);
        matched = result.numRows();
    }
    state.counters["matched"] = matched;
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(source->numRows()), benchmark::Counter::kIsIterationInvariantRate);
}

// The same range search read from the file, line by line.
void BM_RangeSearchFile(benchmark::State& state) {
    std::string path = envPath("CAT_BENCH_TABLE");
    TabTable* source = largeTable();
    if (!source) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    TabTable result;
    double matched = 0;
    for (auto _ : state) {
        result.search(path.c_str(), 1, magColumn, magLow, magHigh, INT_MAX);
        matched = result.numRows();
    }
    state.counters["matched"] = matched;
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(source->numRows()), benchmark::Counter::kIsIterationInvariantRate);
}

// Sorting the parsed catalog by one column, from the parsed order.
void sortBy(benchmark::State& state, const char* column) {
    const Mem* text = catalogText("CAT_BENCH_TABLE");
    if (!text) return state.SkipWithError("CAT_BENCH_TABLE not readable");
    static std::unique_ptr<ResettableTable> table;
    if (!table) table.reset(new ResettableTable(text->ptr()));
    const char* columns[] = {column};
    for (auto _ : state) {
        state.PauseTiming();
        table->restoreOrder();
        state.ResumeTiming();
        table->sort(1, columns, 1);
    }
    state.counters["rows"] = table->numRows();
}

void BM_SortNumeric(benchmark::State& state) { sortBy(state, "mag"); }
void BM_SortText(benchmark::State& state) { sortBy(state, "name"); }

// Returns the 100,000-row catalog, parsed once.
TabTable* smallTable() {
    static std::unique_ptr<TabTable> table;
    const Mem* text = catalogText("CAT_BENCH_SMALL");
    if (!table && text) table.reset(new TabTable(text->ptr()));
    return table.get();
}

// Returns the text of logical row `row` of table.
std::string rowText(const TabTable& table, int row) {
    std::ostringstream out;
    table.printRow(out, row);
    std::string line = out.str();
    line.pop_back();
    return line;
}

// findRow of the last row's key over 100,000 rows.
void BM_FindRow(benchmark::State& state) {
    TabTable* table = smallTable();
    if (!table) return state.SkipWithError("CAT_BENCH_SMALL not readable");
    std::string line = rowText(*table, table->numRows() - 1);
    for (auto _ : state) benchmark::DoNotOptimize(table->findRow(line.c_str(), 0));
    state.counters["rows"] = table->numRows();
}

// insert of ten rows (five replacing, five new) into a 100,000-row file.
void BM_InsertIntoFile(benchmark::State& state) {
    const Mem* text = catalogText("CAT_BENCH_SMALL");
    TabTable* table = smallTable();
    if (!text || !table) return state.SkipWithError("CAT_BENCH_SMALL not readable");
    std::ostringstream rows;
    for (int i = 0; i < 5; i++) rows << rowText(*table, i * 20000) << '\n';
    for (int i = 0; i < 5; i++) rows << "N" << i << "\t1\t2\t3\t4\t5\t6\t7\tnew\n";
    TabTable edits(table->numCols(), table->colNames(), rows.str().c_str());
    std::string path = envPath("CAT_BENCH_SMALL") + ".edit";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(text->ptr(), text->size());
        state.ResumeTiming();
        if (edits.insert(path.c_str(), 0)) state.SkipWithError("insert failed");
    }
    std::remove(path.c_str());
    std::remove((path + ".BAK").c_str());
}

}  // namespace

BENCHMARK(BM_FindTabsAndNewlines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ParseOwnedText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RangeSearchTable)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RangeSearchFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FindRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertIntoFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
