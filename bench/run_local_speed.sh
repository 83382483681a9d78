#!/bin/bash
# The local catalog figures at the sizes users keep: opening a generated
# catalog, opening it and searching a first cone in a whole tclsh process,
# and the searches of a loaded table, beside the same work in pandas and
# numpy, for a million and for ten million rows, with the ratios against
# the goals. Installs the missing Debian packages (those of the build,
# numpy, pandas, threadpoolctl), builds the benchmarks in Release in
# build-local-speed-bench and generates the catalogs there
# (bench/gen_catalog.py; kept for later runs, about 80 and 800 MB).
#
# usage: bench/run_local_speed.sh [REPEATS [ROWS...]]
#   REPEATS  runs of each whole process, the fastest counts (default 3)
#   ROWS     catalog sizes (default 1000000 10000000)
#
# Figures: C++ from bench_local_speed (open on the threads that CAT_THREADS
# allows, and on one; their CPU time is the whole process's; the
# tab-and-newline pass) and bench_query (the loaded table), numpy from
# bench/query_compare.py; the processes are timed from here; the peak memory
# of open is how much opening the catalog raises the peak resident size of a
# process (getrusage).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-local-speed-bench"
repeats=${1:-3}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
python=/usr/bin/python3

bash "$root/scripts/install_packages.sh" python3-numpy python3-pandas python3-threadpoolctl

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

work=$(mktemp -d /tmp/run_local_speed.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Prints the fastest wall-clock seconds of $repeats runs of the command.
fastest() {
    local best="" start end t
    for _ in $(seq "$repeats"); do
        start=$(date +%s.%N)
        "$@" > /dev/null || { echo "failed: $*" >&2; return 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    printf '%.4f\n' "$best"
}

for rows in "${sizes[@]}"; do
    catalog="$build/local_speed_${rows}.tab"
    # The generator is deterministic: a file made earlier holds the same rows.
    if [ ! -s "$catalog" ]; then
        echo "generating $catalog"
        "$python" "$here/gen_catalog.py" "$rows" "$catalog.part" 1
        mv "$catalog.part" "$catalog"
    fi
    out="$work/$rows"
    mkdir -p "$out"
    echo "== $rows rows: bench_local_speed (open, the tab-and-newline pass) =="
    nice -n 10 env CAT_QUERY_TABLE="$catalog" "$build/bench/bench_local_speed" \
        --benchmark_out="$out/open.json" --benchmark_out_format=json
    echo "== $rows rows: bench_local_speed, open on one thread (CAT_THREADS=1) =="
    nice -n 10 env CAT_THREADS=1 CAT_QUERY_TABLE="$catalog" "$build/bench/bench_local_speed" \
        --benchmark_filter=BM_LocalCatalogOpen \
        --benchmark_out="$out/open1.json" --benchmark_out_format=json
    echo "== $rows rows: bench_query (a loaded table) =="
    nice -n 10 env CAT_QUERY_TABLE="$catalog" "$build/bench/bench_query" \
        --benchmark_filter='BM_ConeLater/(10|60)/0$|BM_ConeIndexBuild|BM_MagRange|BM_TextCondition|BM_SortLimit' \
        --benchmark_out="$out/query.json" --benchmark_out_format=json
    echo "== $rows rows: numpy (bench/query_compare.py) =="
    # numpy as it is meant to run: without this workplace's OpenBLAS overrides.
    nice -n 10 env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE \
        "$python" "$here/query_compare.py" "$catalog" --no-astropy --json "$out/numpy.json"
    echo "== $rows rows: whole processes, the fastest of $repeats =="
    peak=$("$build/bench/bench_local_speed" --open-once "$catalog")
    tcl=$(fastest nice -n 10 env TCLLIBPATH="$build" tclsh8.6 "$here/local_speed.tcl" \
        "$catalog" "$out/bench.cfg")
    pandas=$(fastest nice -n 10 env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE \
        "$python" "$here/query_compare.py" "$catalog" --pandas-cone)
    printf '{"file_bytes": %d, "open_peak_bytes": %d, "tcl_process": %s, "pandas_process": %s}\n' \
        "$(stat -c %s "$catalog")" "$peak" "$tcl" "$pandas" > "$out/process.json"
    echo "tclsh open + first cone: $tcl s; pandas + numpy: $pandas s"
    echo
done

"$python" - "$work" "${sizes[@]}" <<'EOF2'
import json
import os
import sys

work, sizes = sys.argv[1], sys.argv[2:]


def benchmarks(path):
    return {b["name"]: b for b in json.load(open(path))["benchmarks"]
            if b.get("run_type", "iteration") == "iteration"}


# The benchmark clock: "real_time" (wall) or "cpu_time" (this process's own;
# steadier on a busy machine).
clock = "real_time"


def ms(bench):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    return bench[clock] * unit


def find(benches, name):
    for key, bench in benches.items():
        if key == name or key.startswith(name + "/"):
            return ms(bench)
    return None


def counter(benches, name, key):
    for bench_name, bench in benches.items():
        if bench_name == name or bench_name.startswith(name + "/"):
            return bench.get(key)
    return None


def report():
    figures = {}
    for rows in sizes:
        d = os.path.join(work, rows)
        opened = benchmarks(os.path.join(d, "open.json"))
        opened1 = benchmarks(os.path.join(d, "open1.json"))
        query = benchmarks(os.path.join(d, "query.json"))
        numpy = json.load(open(os.path.join(d, "numpy.json")))
        proc = json.load(open(os.path.join(d, "process.json")))
        np_ms = lambda key: numpy[key]["seconds"] * 1e3 if key in numpy else None
        figures[rows] = [
            # (work, this project, outside, what the goal compares, goal ratio)
            ("open (read and parse), ms", find(opened, "BM_LocalCatalogOpen"),
             find(opened, "BM_TabNewlinePass"), "tab-and-newline pass", 3.0),
            ("open on one thread, ms", find(opened1, "BM_LocalCatalogOpen"),
             find(opened, "BM_TabNewlinePass"), "tab-and-newline pass", 3.0),
            ("open + first 10' cone, process, ms", proc["tcl_process"] * 1e3,
             proc["pandas_process"] * 1e3, "pandas + numpy process", 1 / 20),
            ("peak memory of open, MB", proc["open_peak_bytes"] / 1e6,
             proc["file_bytes"] / 1e6, "file size", 1.6),
            ("magnitude range, ms", find(query, "BM_MagRange"), np_ms("numpy_mag_range"),
             "numpy", 1.0),
            ("text condition, ms", find(query, "BM_TextCondition"),
             np_ms("numpy_text_condition"), "numpy", 1.0),
            ("magnitude range sorted, 100 rows, ms", find(query, "BM_SortLimit"),
             np_ms("numpy_sort_limit"), "numpy", 1.0),
            ("10' cone, loaded table, ms", find(query, "BM_ConeLater/10/0"), 0.5,
             "0.5 ms", 1.0),
            ("1 deg cone, loaded table, ms", find(query, "BM_ConeLater/60/0"), 5.0,
             "5 ms", 1.0),
            ("cone index build, ms", find(query, "BM_ConeIndexBuild"),
             find(opened, "BM_LocalCatalogOpen"), "open (read and parse)", 1.0),
            ("cone index, bytes per row", counter(query, "BM_ConeIndexBuild", "bytes_per_row"),
             12.0, "12 bytes", 1.0),
            ("(numpy 10' cone, ms)", np_ms("numpy_cone_10"), None, "", None),
            ("(tab-and-newline scan in memory, ms)", find(opened, "BM_TabNewlineScan"), None, "",
             None),
        ]

    print("%-38s" % "work" + "".join("%34s" % ("%s rows" % r) for r in sizes))
    print("%-38s" % "" + "".join("%11s %11s %11s" % ("here", "outside", "ratio/goal") for _ in sizes))
    for i, (label, _, _, what, goal) in enumerate(figures[sizes[0]]):
        line = "%-38s" % label
        for rows in sizes:
            _, here, other, _, _ = figures[rows][i]
            if here is None:
                line += "%34s" % "(missing)"
                continue
            if other is None or goal is None:
                line += "%11.2f %11s %11s" % (here, "", "")
                continue
            ratio = here / other
            mark = "ok" if ratio <= goal else "MISSED"
            line += "%11.2f %11.2f %11s" % (here, other, "%.2f/%.2g %s" % (ratio, goal, mark))
        print(line + ("   outside: " + what if what else ""))


for clock, title in (("real_time", "wall-clock times"), ("cpu_time", "benchmark CPU times")):
    print("\n== %s (the processes and the memory: as measured) ==" % title)
    report()
print("\nratio: this project's figure divided by the outside one; goal: the largest"
      " ratio allowed (ok when met). numpy figures are wall-clock in both tables.")
EOF2
