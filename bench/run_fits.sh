#!/bin/bash
# Runs the FITS display benchmark: builds in Release in build-fits-bench
# (through scripts/setup.sh, which installs what the build needs), writes a
# 16-bit star field with CFITSIO under /tmp, times its parts
# (bench/bench_fits.cpp) and the display in Tk under Xvfb
# (bench/fits_display.tcl: load and first display at most 400 ms; zoom,
# scale and colour map changes of the visible part at most 60 ms), and,
# side by side, astropy/numpy and Pillow loading and scaling the same file
# when they are installed for PYTHON (default python3; bench/fits_compare.py,
# skipped otherwise). The file is removed afterwards.
#
# usage: bench/run_fits.sh [SIZE [WINDOW [RUNS]]]
#   defaults: 4096 x 4096 pixels, a 1024 x 1024 canvas, best of 5 runs
set -euo pipefail

size=${1:-4096} window=${2:-1024} runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-fits-bench"

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

file=$(mktemp /tmp/fits_bench_XXXXXX.fits)
trap 'rm -f "$file"' EXIT
"$build/bench/bench_fits" make "$file" "$size"
echo "== $size x $size 16-bit image: this system's parts"
"$build/bench/bench_fits" time "$file" "$runs"
echo
echo "== the display in Tk"
TCLLIBPATH="$build" xvfb-run -a -s "-screen 0 ${window}x${window}x24" \
    tclsh8.6 "$here/fits_display.tcl" "$file" "$window" "$runs"
echo
echo "== the same file with astropy/numpy and Pillow"
python=${PYTHON:-python3}
"$python" "$here/fits_compare.py" "$file" "$runs" || echo "comparison skipped: $python failed"
