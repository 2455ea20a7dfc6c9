#!/usr/bin/env bash
# Builds the benchmarks with the bench preset, starts an Xvfb of its own, runs every measurement and prints the
# table of figures beside their targets. BENCH_SECONDS shortens the measured spans (default 10) for a quick look.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps

# Tools only the benchmarks use.
bench_packages=(libbenchmark-dev valgrind)
missing=()
for p in "${bench_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target bench_micro bench_count bench_game bench_bare zandrel_picture_files

. scripts/display.sh
start_xvfb

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
fi
DISPLAY="$XVFB_DISPLAY" python3 bench/measure.py build/bench/game "${BENCH_SECONDS:-10}"
