#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang into build-fuzz/ and runs
# each for SECONDS (default 60) over its seed corpus (fuzz/corpus/<target>/)
# and dictionary (fuzz/<target>.dict, when there is one).
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# New corpus entries and crashing inputs go to build-fuzz/fuzz-work/<target>/
# (CAT_FUZZ_WORK overrides the folder), never into the repository. Fails when
# any target finds a crash, a leak or an input slower than 10 seconds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz
seconds=${1:-60}
shift || true

bash "$top/scripts/setup.sh" "$build" -DCAT_FUZZ=ON -DBUILD_TESTING=OFF -DCAT_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

work=${CAT_FUZZ_WORK:-$build/fuzz-work}
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    dir=$work/$target
    mkdir -p "$dir/corpus"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$dir/")
    [ -f "$top/fuzz/$target.dict" ] && options+=(-dict="$top/fuzz/$target.dict")
    seeds=()
    [ -d "$top/fuzz/corpus/$target" ] && seeds+=("$top/fuzz/corpus/$target")
    echo "=== fuzz $target for ${seconds}s"
    if ! nice -n 10 "$build/fuzz/$target" "${options[@]}" "$dir/corpus" "${seeds[@]}" \
            >"$dir/log" 2>&1; then
        tail -n 60 "$dir/log"
        failed+=("$target")
    fi
    grep -E '^stat::number_of_executed_units' "$dir/log" || true
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz findings (inputs in $work/<target>/): ${failed[*]}" >&2
    exit 1
fi
