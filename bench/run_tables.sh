#!/bin/bash
# Runs the tab-table benchmarks and the outside comparisons in one go:
# installs the missing Debian packages (those of the build, pandas, astropy,
# numpy), builds the normal build in build-tables-bench, generates the catalogs under /tmp and
# prints the figures side by side.
#
# usage: bench/run_tables.sh [ROWS]     (default 1000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-tables-bench"
rows=${1:-1000000}
large=/tmp/cat_bench_${rows}.tab
small=/tmp/cat_bench_100000.tab
python=/usr/bin/python3

bash "$root/scripts/install_packages.sh" python3-pandas python3-astropy python3-numpy

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

# The generator is deterministic: a file made earlier with the same
# arguments holds the same rows.
for pair in "$rows:$large" "100000:$small"; do
    count=${pair%%:*}
    file=${pair#*:}
    if [ ! -s "$file" ]; then
        echo "generating $file"
        "$python" "$here/gen_catalog.py" "$count" "$file.part" 1
        mv "$file.part" "$file"
    fi
done

json=$(mktemp /tmp/bench_tables.XXXXXX.json)
trap 'rm -f "$json"' EXIT
CAT_BENCH_TABLE="$large" CAT_BENCH_SMALL="$small" "$build/bench/bench_tables" \
    --benchmark_out="$json" --benchmark_out_format=json
"$python" "$here/compare_tables.py" "$large" "$json"
