# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The private display servers of the scripts, each on a display it owns; sourced: `. scripts/display.sh`.
# It takes the EXIT trap: every server started here stops when the script ends.

display_pids=()
display_stop() {
    local pid
    for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${display_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap display_stop EXIT

# start_xvfb: starts an Xvfb of our own and puts its display (":N") in XVFB_DISPLAY. It is the end-to-end tests'
# own way (tests/e2e/xserver.py, which stays to stop it): Xvfb chooses the display itself, taking its lock file
# atomically, and names it only once it accepts connections, so the display can belong to no other server.
start_xvfb() {
    local number_file pid
    number_file="$(mktemp)"
    python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xserver.py" >"$number_file" &
    pid=$!
    display_pids+=("$pid")
    for _ in $(seq 400); do
        [ -s "$number_file" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    XVFB_DISPLAY="$(sed -n 1p "$number_file")"
    rm -f "$number_file"
    if [ -z "$XVFB_DISPLAY" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
}
