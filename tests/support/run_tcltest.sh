#!/usr/bin/env bash
# Runs one tcltest script against the built Cat package.
# Environment (set by ctest): CAT_BUILD_DIR, CAT_TCLSH, CAT_PRELOAD (sanitizer
# runtimes to preload into tclsh, empty for a normal build).
set -u
file=$1
support=$(cd "$(dirname "$0")" && pwd)
export TCLLIBPATH="$CAT_BUILD_DIR"
unset CATLIB_CONFIG NEVALO_CONFIG CAT_LIBRARY NEVALO_LIBRARY
# Requests to any host but the test servers' go through a proxy on port 0,
# where nothing can listen: the compiled-in default server is refused at
# once, whatever runs on this machine.
export http_proxy=http://127.0.0.1:0 https_proxy=http://127.0.0.1:0 HTTPS_PROXY=http://127.0.0.1:0
export no_proxy=127.0.0.1
run=("$CAT_TCLSH" "$support/tcltest_driver.tcl" "$file")
if [ -n "${CAT_PRELOAD:-}" ]; then
    run=(env "LD_PRELOAD=$CAT_PRELOAD" "${run[@]}")
fi
case "$file" in
    *_tk.test) exec xvfb-run -a "${run[@]}" ;;
    *) exec "${run[@]}" ;;
esac
