# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The private display servers of the scripts, each on a display it owns; sourced: `. scripts/display.sh`.
# It takes the EXIT trap: every server started here stops when the script ends.

display_pids=()
display_stop() {
    local pid
    for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap display_stop EXIT

# start_xvfb [Xvfb options...]: starts an Xvfb of our own and puts its display (":N") in XVFB_DISPLAY.
# Xvfb chooses the display itself, taking its lock file atomically, and writes the number only once it accepts
# connections: the socket we then use can belong to no other server. It does not reset when its last program
# leaves, so a test that starts the game again at once finds it ready.
start_xvfb() {
    local number_file pid number=""
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$number_file" >/dev/null 2>&1 &
    pid=$!
    display_pids+=("$pid")
    for _ in $(seq 200); do
        if [ "$(wc -l <"$number_file")" -ge 1 ]; then number="$(sed -n 1p "$number_file")"; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$number_file"
    if [ -z "$number" ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    XVFB_DISPLAY=":$number"
}

# start_sway: starts a headless sway for the Wayland tests and exports the two variables that name it to them,
# ZANDREL_E2E_WAYLAND (its socket) and ZANDREL_E2E_WAYLAND_USER (the user it and the game run as; sway refuses
# root, so as root that is a system user created when missing).
start_sway() {
    local info pid
    info="$(mktemp)"
    python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/wayland.py" serve >"$info" &
    pid=$!
    display_pids+=("$pid")
    for _ in $(seq 400); do
        [ "$(wc -l <"$info")" -ge 2 ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ "$(wc -l <"$info")" -lt 2 ]; then
        echo "sway did not start" >&2
        rm -f "$info"
        return 1
    fi
    export "$(sed -n 1p "$info")" "$(sed -n 2p "$info")"
    rm -f "$info"
}
