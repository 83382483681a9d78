#!/bin/bash
# catquery over the generated catalog of a million rows, whole process,
# first 10' cone, beside the library's own "open + first cone" (the tclsh
# process of bench/local_speed.tcl, as bench/run_local_speed.sh times it)
# and beside pandas (bench/query_compare.py --pandas-cone: read_csv, then
# the numpy cone), with the ratios against the goals: catquery at most 1.2
# times the library's process, at most 1/20 of pandas'. Installs the missing Debian packages (those of the
# build, numpy, pandas), builds in Release in build-catquery-bench and
# generates the catalog there (bench/gen_catalog.py; kept for later runs).
#
# usage: bench/run_catquery.sh [REPEATS [ROWS]]
#   REPEATS  runs of each process, the fastest counts (default 5)
#   ROWS     catalog size (default 1000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-catquery-bench"
repeats=${1:-5}
rows=${2:-1000000}
python=/usr/bin/python3

bash "$root/scripts/install_packages.sh" python3-numpy python3-pandas
bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=OFF > /dev/null

catalog="$build/catquery_${rows}.tab"
# The generator is deterministic: a file made earlier holds the same rows.
if [ ! -s "$catalog" ]; then
    echo "generating $catalog"
    "$python" "$here/gen_catalog.py" "$rows" "$catalog.part" 1
    mv "$catalog.part" "$catalog"
fi

work=$(mktemp -d /tmp/run_catquery.XXXXXX)
trap 'rm -rf "$work"' EXIT
config="$work/bench.cfg"
printf 'serv_type: local\nlong_name: Bench\nshort_name: bench\nurl: %s\n' "$catalog" > "$config"

# Prints the fastest wall-clock seconds of $repeats runs of the command.
fastest() {
    local best="" start end t
    for _ in $(seq "$repeats"); do
        start=$(date +%s.%N)
        "$@" > "$work/out" || { echo "failed: $*" >&2; return 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    printf '%.4f\n' "$best"
}

cone=(-c bench -pos "179.5 29.5" -radius 10)
echo "== $rows rows, first 10' cone, whole processes, the fastest of $repeats =="
catquery=$(fastest nice -n 10 env CATLIB_CONFIG="file:$config" "$build/catquery" "${cone[@]}")
printf '%-26s %s s\n' "catquery:" "$catquery"
for format in csv json; do
    t=$(fastest nice -n 10 env CATLIB_CONFIG="file:$config" "$build/catquery" "${cone[@]}" \
        -format "$format")
    printf '%-26s %s s\n' "catquery -format $format:" "$t"
done
echo "  ($(($(wc -l < "$work/out") - 2)) rows)"
library=$(fastest nice -n 10 env TCLLIBPATH="$build" tclsh8.6 "$here/local_speed.tcl" \
    "$catalog" "$work/tcl.cfg")
printf '%-26s %s s (%s)\n' "library (tclsh):" "$library" "$(cat "$work/out")"

ratio() { echo "scale=4; $1 / $2" | bc; }
check() {  # label, ratio, goal (as a bc expression)
    if [ "$(echo "scale=6; $2 <= $3" | bc)" = 1 ]; then mark=ok; else mark=MISSED; fi
    printf '%-40s %8s   goal <= %-6s %s\n' "$1" "$2" "$(echo "scale=4; $3" | bc)" "$mark"
}

pandas=""
if "$python" -c "import pandas" 2>/dev/null; then
    pandas=$(fastest nice -n 10 env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE \
        "$python" "$here/query_compare.py" "$catalog" --pandas-cone)
    printf '%-26s %s s (%s)\n' "pandas + numpy:" "$pandas" "$(cat "$work/out")"
else
    echo "pandas: not installed, left out"
fi

echo
echo "== ratios (catquery divided by the other) =="
check "catquery / library (tclsh)" "$(ratio "$catquery" "$library")" 1.2
[ -z "$pandas" ] || check "catquery / pandas + numpy" "$(ratio "$catquery" "$pandas")" "1/20"
