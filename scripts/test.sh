#!/usr/bin/env bash
# The whole test suite, on a normal build and on a build with AddressSanitizer
# and UndefinedBehaviorSanitizer, then each fuzz target for 20 seconds. Fails
# when any test fails in either build or a fuzz target finds a fault.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
    local build=$1
    shift
    echo "=== build $build $*"
    bash "$top/scripts/setup.sh" "$build" "$@"
    (cd "$build" && ctest --output-on-failure -j "$jobs")
}

run_suite "$top/build"
run_suite "$top/build-asan" -DCAT_SANITIZE=ON -DCAT_BUILD_BENCH=OFF

# Each fuzz target for a short while over its seed corpus (scripts/fuzz.sh).
echo "=== fuzz targets"
bash "$top/scripts/fuzz.sh" 20
