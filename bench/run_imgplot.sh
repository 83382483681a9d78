#!/bin/bash
# Runs the imgplot benchmark: builds the packages in Release in
# build-imgplot-bench (through scripts/setup.sh, which installs what the
# build needs) and runs bench/imgplot_compare.tcl under Xvfb, which times
# "astrocat imgplot" over a generated local catalog against a plain Tcl
# loop creating the same canvas items, and prints both and their ratio.
#
# usage: bench/run_imgplot.sh [ROWS] [REPEATS]
#   ROWS     rows of the catalog (default 10000)
#   REPEATS  runs of each side, taking turns; the fastest counts (default 9)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-imgplot-bench"

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=OFF > /dev/null

TCLLIBPATH="$build" xvfb-run -a tclsh8.6 "$here/imgplot_compare.tcl" "$build" "${1:-10000}" \
    "${2:-9}"
