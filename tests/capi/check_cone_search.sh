#!/usr/bin/env bash
# Runs the example cone_search, the command given, on the bundled catalogs
# and compares what it prints with cone_search.expected; a bad argument
# must give the usage and status 2.
#   check_cone_search.sh COMMAND...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export CATLIB_CONFIG=file:$here/../../data/catalogs.cfg
out=$(mktemp /tmp/cat_cone_search_XXXXXX)
trap 'rm -f "$out"' EXIT

{ "$@"; "$@" 10 41 300; } >"$out"
diff -u "$here/cone_search.expected" "$out"

status=0
"$@" 10 north 2>"$out" || status=$?
if [ "$status" -ne 2 ] || ! grep -q '^usage: cone_search' "$out"; then
    echo "a bad argument gave status $status and: $(cat "$out")"
    exit 1
fi
