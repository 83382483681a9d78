#!/usr/bin/env bash
# Runs one tcltest script against the built Cat package.
# Environment (set by ctest): CAT_BUILD_DIR, CAT_TCLSH, CAT_PRELOAD (sanitizer
# runtimes to preload into tclsh, empty for a normal build).
set -u
file=$1
support=$(cd "$(dirname "$0")" && pwd)
export TCLLIBPATH="$CAT_BUILD_DIR"
unset CATLIB_CONFIG NEVALO_CONFIG CAT_LIBRARY
run=("$CAT_TCLSH" "$support/tcltest_driver.tcl" "$file")
if [ -n "${CAT_PRELOAD:-}" ]; then
    run=(env "LD_PRELOAD=$CAT_PRELOAD" "${run[@]}")
fi
case "$file" in
    *_tk.test) exec xvfb-run -a "${run[@]}" ;;
    *) exec "${run[@]}" ;;
esac
