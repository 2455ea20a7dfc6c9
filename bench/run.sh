#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the benchmarks with the bench preset, starts an Xvfb of its own, runs every measurement and prints the
# table of figures beside their targets. BENCH_SECONDS shortens the measured spans (default 10) for a quick look;
# BENCH_ONLY=input measures only how fast the game answers a key.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps && install_missing build test bench

cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target bench_micro bench_count bench_game bench_bare bench_bare_keys bench_bare_click \
    bench_bare_box bench_keys zandrel_picture_files

. scripts/display.sh
start_xvfb

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
fi
DISPLAY="$XVFB_DISPLAY" python3 bench/measure.py build/bench/game "${BENCH_SECONDS:-10}"
