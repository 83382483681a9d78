#!/usr/bin/env bash
# The whole test suite, on a normal build and on a build with AddressSanitizer
# and UndefinedBehaviorSanitizer. Fails when any test fails in either build.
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
