// Opening a local catalog against the floor of one pass over its file, on a
// catalog made by bench/gen_catalog.py (CAT_QUERY_TABLE names the file):
//
//   CAT_QUERY_TABLE=/tmp/cat1m.tab build/bench/bench_local_speed
//   build/bench/bench_local_speed --open-once /tmp/cat1m.tab
//
// BM_TabNewlinePass reads the file into a buffer (the same one each time:
// no page faults) and counts its tabs and newlines; BM_TabNewlineScan only counts them in a file already in memory;
// BM_LocalCatalogOpen opens the catalog as "open" does (read and parse, on
// the threads that CAT_THREADS allows; its CPU time is the process's).
// --open-once opens it once and prints by how many bytes the opening raised
// the peak resident size of the process (getrusage).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "catalogs/LocalCatalog.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

std::string catalogPath() {
    const char* path = getenv("CAT_QUERY_TABLE");
    return path ? path : "";
}

CatalogInfoEntry* localEntry(const std::string& path) {
    static CatalogInfoEntry entry;
    entry.servType("local");
    entry.longName("bench catalog");
    entry.shortName("bench");
    entry.url(path.c_str());
    return &entry;
}

// Reads the file into buffer (grown to its size); returns the bytes read.
size_t readFile(const std::string& path, std::unique_ptr<char[]>& buffer, size_t& capacity) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    if (size > 0 && static_cast<size_t>(size) > capacity) {
        buffer.reset(new char[size]);
        capacity = static_cast<size_t>(size);
    }
    size_t done = 0;
    while (done < capacity) {
        ssize_t n = read(fd, buffer.get() + done, capacity - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done;
}

// The tabs and newlines of text.
size_t countSeparators(const char* text, size_t size) {
    size_t count = 0;
    const char* end = text + size;
    for (const char* p = text; p < end; p++) count += (*p == '\t') | (*p == '\n');
    return count;
}

void BM_TabNewlinePass(benchmark::State& state) {
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    size_t count = 0;
    for (auto _ : state) {
        size_t size = readFile(catalogPath(), buffer, capacity);
        count = countSeparators(buffer.get(), size);
        benchmark::DoNotOptimize(count);
    }
    if (count == 0) state.SkipWithError("CAT_QUERY_TABLE does not name a readable catalog");
    state.counters["separators"] = static_cast<double>(count);
}

void BM_TabNewlineScan(benchmark::State& state) {
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    size_t size = readFile(catalogPath(), buffer, capacity);
    size_t count = 0;
    for (auto _ : state) {
        count = countSeparators(buffer.get(), size);
        benchmark::DoNotOptimize(count);
    }
    if (count == 0) state.SkipWithError("CAT_QUERY_TABLE does not name a readable catalog");
}

void BM_LocalCatalogOpen(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        LocalCatalog cat(localEntry(catalogPath()));
        if (cat.status() != 0) {
            state.SkipWithError(last_error());
            return;
        }
        rows = cat.numCols();
    }
    state.counters["cols"] = rows;
}

BENCHMARK(BM_TabNewlinePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TabNewlineScan)->Unit(benchmark::kMillisecond);
// Open reads and parses on several threads (CAT_THREADS): its CPU time is
// that of the whole process.
BENCHMARK(BM_LocalCatalogOpen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->MeasureProcessCPUTime();

// The peak resident size of this process so far, in bytes.
long peakResidentBytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// Opens path once; prints how much the peak resident size grew and returns
// 0, or 1 after printing why it failed.
int openOnce(const char* path) {
    long before = peakResidentBytes();
    LocalCatalog cat(localEntry(path));
    if (cat.status() != 0) {
        fprintf(stderr, "%s\n", last_error());
        return 1;
    }
    printf("%ld\n", peakResidentBytes() - before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--open-once") == 0) return openOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
