#!/bin/bash
# Runs bench_tcl_query: a query of 100,000 rows from a local catalog through
# the astrocat "query" command (from the command to the finished list) and
# the same query in C++ alone, for a catalog with world coordinates and one
# with image coordinates. Builds it in Release in build-tcl-bench, runs the
# four benchmarks interleaved at random, and prints for each pair the median
# and the fastest time and the ratio of the Tcl time to the C++ time.
#
# usage: bench/run_tcl_query.sh [REPETITIONS]   (default 12)
#
# A shared machine slows runs at random: the fastest of the repetitions is
# the steadiest figure, the medians show the spread.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-tcl-bench"
repetitions=${1:-12}

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

csv=$(mktemp /tmp/bench_tcl_query.XXXXXX.csv)
log=$(mktemp /tmp/bench_tcl_query.XXXXXX.log)
trap 'rm -f "$csv" "$log"' EXIT
if ! "$build/bench/bench_tcl_query" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_format=csv > "$csv" 2> "$log"; then
    cat "$log" >&2
    exit 1
fi

awk -F, '
/^"BM_/ {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|median|stddev|cv)$/) next
    n[name]++; t[name, n[name]] = $3
}
function median(name,    i, j, k, v, m) {
    m = n[name]
    for (i = 1; i <= m; i++) v[i] = t[name, i]
    for (i = 2; i <= m; i++)
        for (j = i; j > 1 && v[j - 1] > v[j]; j--) { k = v[j]; v[j] = v[j - 1]; v[j - 1] = k }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
}
function fastest(name,    i, f) {
    f = t[name, 1]
    for (i = 2; i <= n[name]; i++) if (t[name, i] < f) f = t[name, i]
    return f
}
function pair(label, cxx, tcl) {
    printf "%-18s %9.2f %9.2f %9.2f %9.2f %7.2fx %7.2fx\n", label, median(cxx), fastest(cxx),
        median(tcl), fastest(tcl), median(tcl) / median(cxx), fastest(tcl) / fastest(cxx)
}
END {
    printf "%-18s %9s %9s %9s %9s %8s %8s\n", "100,000 rows (ms)", "C++ med", "C++ min",
        "Tcl med", "Tcl min", "med", "min"
    pair("world coordinates", "BM_QueryCxx", "BM_QueryTcl")
    pair("image coordinates", "BM_QueryCxxImage", "BM_QueryTclImage")
}' "$csv"
