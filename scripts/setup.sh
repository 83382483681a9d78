#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and builds.
#   scripts/setup.sh [BUILD_DIR [cmake options...]]
# Run as root to install packages; otherwise the script names what to install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true

packages=(cmake g++ make tcl8.6-dev tk8.6-dev libcurl4-openssl-dev liberfa-dev
          zlib1g-dev libarchive-dev libgtest-dev libbenchmark-dev xvfb xauth blt)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "missing Debian packages; install them as root with:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
