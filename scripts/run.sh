#!/usr/bin/env bash
# The main job: builds the Cat package and runs examples/main.tcl with it.
#   scripts/run.sh [arguments of examples/main.tcl]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh" "$top/build" >/dev/null
TCLLIBPATH="$top/build" exec tclsh "$top/examples/main.tcl" "$@"
