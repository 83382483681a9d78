#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and builds.
#   scripts/setup.sh [BUILD_DIR [cmake options...]]
# Run as root to install packages; otherwise the script names what to install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true

packages=(cmake g++ make tcl8.6-dev tk8.6-dev libcurl4-openssl-dev liberfa-dev
          zlib1g-dev libarchive-dev libgtest-dev libbenchmark-dev xvfb xauth blt
          pkg-config wcslib-dev libtk-img libexpat1-dev libcfitsio-dev python3)
# The fuzz build (-DCAT_FUZZ=ON, scripts/fuzz.sh) compiles with clang and
# links its libFuzzer runtime.
case " $* " in *" -DCAT_FUZZ=ON "*) packages+=(clang libclang-rt-14-dev) ;; esac

bash "$top/scripts/install_packages.sh" "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
