#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds examples/cone_search.c
# against it with one cc line through pkg-config, and checks the program
# (check_cone_search.sh) and that the library needs no Tcl.
#   installed_example.sh CMAKE BUILD_DIR
# In a sanitizer build the program runs with the sanitizer runtimes
# preloaded ($CAT_PRELOAD), since cc does not link them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmake=$1
build=$2
prefix=$(mktemp -d /tmp/cat_install_XXXXXX)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name astrocat.pc)
export PKG_CONFIG_PATH=$(dirname "$pc")
cc -o "$prefix/cone_search" "$here/../../examples/cone_search.c" \
    $(pkg-config --cflags --libs astrocat)

libdir=$(pkg-config --variable=libdir astrocat)
if readelf -d "$libdir/libastrocat.so" | grep NEEDED | grep -qi tcl; then
    echo "libastrocat.so needs Tcl:"
    readelf -d "$libdir/libastrocat.so" | grep NEEDED
    exit 1
fi
bash "$here/check_cone_search.sh" env LD_LIBRARY_PATH="$libdir" \
    ${CAT_PRELOAD:+LD_PRELOAD="$CAT_PRELOAD"} "$prefix/cone_search"
