#!/bin/bash
# Runs the image reply benchmarks (bench/bench_images.cpp): in-place gzip and
# Unix compress decompression of a FITS image against `gzip -dc`, and an
# image fetched from the loopback test server against `curl`, side by side.
# Installs the missing Debian packages (those of the build, gzip, curl),
# builds in Release in build-images-bench; the data is made at run time
# under /tmp and removed afterwards.
#
# usage: bench/run_images.sh [DECOMPRESS_MB [FETCH_MB [RUNS]]]
#   defaults: 100 MB decompressed, 200 MB fetched, best of 3 runs
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-images-bench"

bash "$root/scripts/install_packages.sh" gzip curl

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCAT_BUILD_BENCH=ON > /dev/null

tclsh=$(sed -n 's/^TCLSH:[A-Z]*=//p' "$build/CMakeCache.txt")
"$build/bench/bench_images" "$root/tests/support/httpd.tcl" "${tclsh:-tclsh}" \
    "${1:-100}" "${2:-200}" "${3:-3}"
echo
echo "ratio: time of this system divided by that of gzip -dc; fetch: throughput of"
echo "AstroImage::getImage as a share of curl's, both from the same loopback server."
