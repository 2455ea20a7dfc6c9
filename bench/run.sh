#!/usr/bin/env bash
# Builds the benchmarks with the bench preset, starts an Xvfb of its own, runs every measurement and prints the
# table of figures beside their targets. BENCH_SECONDS shortens the measured spans (default 10) for a quick look.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps && install_missing build test bench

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
