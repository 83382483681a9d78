#!/bin/bash
# Runs the query benchmarks and the numpy/astropy comparison in one go:
# installs the missing Debian packages (those of the build, numpy, astropy,
# threadpoolctl), builds the benchmarks in Release in build-query-bench, generates the
# million-row catalog there (bench/gen_catalog.py: positions in degrees and
# sexagesimal in the same file), runs both and prints the figures side by
# side.
#
# usage: bench/run_query.sh [ROWS] [PARSE_ROWS]
#   ROWS        rows of the catalog (default 1000000)
#   PARSE_ROWS  rows astropy parses sexagesimally, extrapolated to ROWS
#               (default 20000; 0 parses every row, which takes minutes)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-query-bench"
rows=${1:-1000000}
parse_rows=${2:-20000}
catalog="$build/query_${rows}.tab"
python=/usr/bin/python3

bash "$root/scripts/install_packages.sh" python3-numpy python3-astropy python3-threadpoolctl

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

# The generator is deterministic: a file made earlier for as many rows
# holds the same rows.
if [ ! -s "$catalog" ]; then
    echo "generating $catalog"
    "$python" "$here/gen_catalog.py" "$rows" "$catalog.part" 1
    mv "$catalog.part" "$catalog"
fi

cpp_json=$(mktemp /tmp/bench_query.XXXXXX.json)
py_json=$(mktemp /tmp/query_compare.XXXXXX.json)
trap 'rm -f "$cpp_json" "$py_json"' EXIT

echo "== bench_query (C++, QueryResult::query) =="
CAT_QUERY_TABLE="$catalog" "$build/bench/bench_query" \
    --benchmark_out="$cpp_json" --benchmark_out_format=json
echo
echo "== numpy and astropy (bench/query_compare.py) =="
# Timing numpy as it is meant to run: without the OpenBLAS overrides of this
# workplace (in this command only).
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE \
    "$python" "$here/query_compare.py" "$catalog" --json "$py_json" --parse-rows "$parse_rows"
echo

"$python" - "$cpp_json" "$py_json" <<'EOF'
import json
import sys

cpp = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
       if b.get("run_type", "iteration") == "iteration"}
py = json.load(open(sys.argv[2]))


def ms(bench):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    return bench["real_time"] * unit


def cpp_row(name):
    for key, bench in cpp.items():
        if key == name or key.startswith(name + "/iterations"):
            return ms(bench), int(bench.get("rows", -1))
    return None, None


rows = [
    # (search, C++ benchmark, outside figure, how it is compared)
    ("cone 10', first (decimal)", "BM_ConeFirst/10/0", "astropy_cone_10", "astropy separation"),
    ("cone 1 deg, first (decimal)", "BM_ConeFirst/60/0", "astropy_cone_60", "astropy separation"),
    ("cone 10', first (sexagesimal)", "BM_ConeFirst/10/1", "astropy_parse_hms", "astropy parse"),
    ("cone 1 deg, first (sexagesimal)", "BM_ConeFirst/60/1", "astropy_parse_hms", "astropy parse"),
    ("cone 10', later (decimal)", "BM_ConeLater/10/0", "numpy_cone_10", "numpy"),
    ("cone 1 deg, later (decimal)", "BM_ConeLater/60/0", "numpy_cone_60", "numpy"),
    ("cone 10', later (sexagesimal)", "BM_ConeLater/10/1", "numpy_cone_10", "numpy"),
    ("cone 1 deg, later (sexagesimal)", "BM_ConeLater/60/1", "numpy_cone_60", "numpy"),
    ("magnitude 14 to 14.1", "BM_MagRange", "numpy_mag_range", "numpy"),
    ("name from Qa to Qz", "BM_TextCondition", "numpy_text_condition", "numpy"),
    ("mag 12 to 13, sorted, 100 rows", "BM_SortLimit", "numpy_sort_limit", "numpy"),
]
print("%-34s %12s %7s   %-20s %12s %7s %10s" %
      ("search", "C++ ms", "rows", "outside", "ms", "rows", "ratio"))
for label, name, key, what in rows:
    c_ms, c_rows = cpp_row(name)
    other = py.get(key)
    if c_ms is None or other is None:
        print("%-34s (missing)" % label)
        continue
    o_ms = other["seconds"] * 1e3
    ratio = o_ms / c_ms if c_ms > 0 else float("inf")
    print("%-34s %12.2f %7d   %-20s %12.2f %7s %9.1fx" %
          (label, c_ms, c_rows, what, o_ms,
           other["rows"] if what != "astropy parse" else "-", ratio))
print("\nratio: the outside time divided by the C++ time (above 1: C++ is faster).")
parse = py.get("astropy_parse_hms")
if parse and parse["parsed_rows"] != parse["rows"]:
    print("astropy parse: %d rows parsed in %.2f s, extrapolated to %d rows." %
          (parse["parsed_rows"], parse["measured_seconds"], parse["rows"]))
cone = cpp_row("BM_ConeLimit")
if cone[0] is not None:
    print("cone 10 deg with a limit of 50 rows (stops early): %.3f ms, %d rows." % cone)
EOF
