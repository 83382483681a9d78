#!/bin/bash
# Times the VOTable reply conversion side by side with astropy's VOTable
# reader and with reading the same table as a tab table; prints the ratios.
# Builds the normal build in build-votable-bench and generates the table
# (ROWS rows, 9 columns: TABLEDATA, BINARY2 and tab table) under /tmp.
# astropy is used when a python3 on the PATH or /usr/bin/python3 has it;
# otherwise its comparison is skipped with a message.
#
# usage: bench/run_votable.sh [ROWS]     (default 1000000)
# CAT_BENCH_BUILD=DIR uses the build in DIR as it is (bench_votable built).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${CAT_BENCH_BUILD:-$root/build-votable-bench}
rows=${1:-1000000}
prefix=/tmp/cat_bench_votable_${rows}

if [ -z "${CAT_BENCH_BUILD:-}" ]; then
    bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DCAT_BUILD_BENCH=ON > /dev/null
fi

# The generator is deterministic: files made earlier for ROWS hold the same rows.
if [ ! -s "$prefix.tab" ]; then
    echo "generating $prefix.{tabledata.xml,binary2.xml,tab}"
    python3 "$here/gen_votable.py" "$rows" "$prefix.part"
    for kind in tabledata.xml binary2.xml tab; do mv "$prefix.part.$kind" "$prefix.$kind"; done
fi

results=$(mktemp /tmp/bench_votable.XXXXXX)
trap 'rm -f "$results"' EXIT
nice -n 10 "$build/bench/bench_votable" "$prefix.tabledata.xml" "$prefix.binary2.xml" \
    "$prefix.tab" | tee "$results"

astropy=""
for python in python3 /usr/bin/python3; do
    if "$python" -c "import astropy.io.votable" 2>/dev/null; then astropy=$python; break; fi
done
if [ -n "$astropy" ]; then
    nice -n 10 "$astropy" - "$prefix.tabledata.xml" "$prefix.binary2.xml" >>"$results" <<'PY'
import sys, time
from astropy.io.votable import parse
for name, path in (("astropy_tabledata_parse", sys.argv[1]), ("astropy_binary2_parse", sys.argv[2])):
    start = time.perf_counter()
    parse(path)
    print(name, "%.4f" % (time.perf_counter() - start))
PY
    grep astropy "$results"
else
    echo "astropy is not installed (pip install astropy, or the Debian package python3-astropy):" \
         "its comparison is skipped"
fi

awk '{ t[$1] = $2 }
END {
    printf "\nrows: %d\n", t["rows"]
    if ("astropy_tabledata_parse" in t)
        printf "TABLEDATA: astropy parse / conversion here = %.1fx (goal >= 5)\n",
            t["astropy_tabledata_parse"] / t["tabledata_convert"]
    if ("astropy_binary2_parse" in t)
        printf "BINARY2:   astropy parse / conversion here = %.1fx\n",
            t["astropy_binary2_parse"] / t["binary2_convert"]
    printf "BINARY2 conversion / tab-table read = %.2f (goal <= 1)\n",
        t["binary2_convert"] / t["tab_read"]
    printf "BINARY2 to a query result / tab-table read = %.2f\n",
        t["binary2_to_result"] / t["tab_read"]
}' "$results"
