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

display=""
for n in $(seq 121 160); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
fi
DISPLAY="$display" python3 bench/measure.py build/bench/game "${BENCH_SECONDS:-10}"
