// Times the VOTable reply conversion against reading the same table as a
// tab table (bench/run_votable.sh makes the files and the comparison).
//   bench_votable TABLEDATA.xml BINARY2.xml TABLE.tab
// Prints one "name seconds" line per measure, the best of three runs.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "catalogs/QueryResult.h"
#include "catalogs/VOTableReply.h"
#include "platform/ErrorRecord.h"

namespace {

std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double bestOfThree(const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

// Converts a reply, and reads it into result when given. Returns the rows
// of result (0 without), or -1 after printing the error.
long convertRows(const std::string& xml, QueryResult* result) {
    VOTableConversion out;
    if (convertVOTable(xml.data(), xml.size(), VOTableReading(), out) != 0) {
        std::fprintf(stderr, "conversion failed: %s\n", last_error());
        return -1;
    }
    if (!result) return 0;
    result->init(out.table.c_str());
    return result->numRows();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TABLEDATA.xml BINARY2.xml TABLE.tab\n", argv[0]);
        return 2;
    }
    std::string tabledata = readWhole(argv[1]), binary2 = readWhole(argv[2]),
                tab = readWhole(argv[3]);
    long rows = 0;
    auto measure = [&](const char* name, const std::function<long()>& run) {
        double s = bestOfThree([&] { rows = run(); });
        std::printf("%s %.4f\n", name, s);
        std::fflush(stdout);
        return rows >= 0;
    };
    bool ok = measure("tabledata_convert", [&] { return convertRows(tabledata, nullptr); }) &&
              measure("binary2_convert", [&] { return convertRows(binary2, nullptr); }) &&
              measure("tab_read",
                      [&] {
                          QueryResult r;
                          r.init(tab.c_str());
                          return static_cast<long>(r.numRows());
                      }) &&
              measure("binary2_to_result",
                      [&] {
                          QueryResult r;
                          return convertRows(binary2, &r);
                      }) &&
              measure("tabledata_to_result", [&] {
                  QueryResult r;
                  return convertRows(tabledata, &r);
              });
    std::printf("rows %ld\n", rows);
    return ok ? 0 : 1;
}
