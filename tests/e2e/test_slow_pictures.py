# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""With the nine picture files on a file system whose every open and read takes 300 ms (a FUSE mirror,
slow_mirror.py), Melzin wins and the victory window answers every _NET_WM_PING sent each 5 ms, none of them held by
a read: an answer's delay less the time the game's thread waited for a processor stays under nine tenths of one slow
call (a read on the window thread holds it for a whole open and a whole read at least, 965 ms at worst before the
reads moved off it; on a busy machine the X server's own waits alone have held an answer over 100 ms). The answers over 20 ms
are printed: on a busy machine the X server's own waits show there too. Every picture is read without a line on
standard error. Run as: test_slow_pictures.py PROGRAM PING_PROBE"""

import os
import subprocess
import sys
import time

from driver import check, run
from flow import Checks, answer_until_won, open_options, start_battle
from slow_folder import slow_mirror
from xserver import XServer

DELAY_MS = 300
BAR_MS = 20.0
HELD_BAR_MS = DELAY_MS * 0.9
# Melzin's window from its opening to a little past its closing text at 14.29 s.
PING_SECONDS = 15.5
ATTEMPTS = 4


def melzin_wins(start, mount):
    """A battle at 10 ms a tick with Torvak idle against the computer, every box answered: the victory window, or None
    when Torvak won after all (the black hole can throw the Earth past the computer)."""
    game = start(cwd=mount, args=["--computer"])
    options = open_options(game, False, Checks())
    start_battle(game, options, "10", by_keys=False)
    window, _ = answer_until_won(game, 150)
    check(window is not None, "no victory window within 150 s")
    return game, window if window.title == game.layout.victories[1] else None


def ping(driver, probe, game, window):
    """bench_ping's figures for the window; late holds (delay, own, waited in ms, sent at s) for each answer over
    the bar."""
    out = subprocess.run([probe, str(window.handle), str(PING_SECONDS), "5", str(game.pid)], env=driver.env,
                         capture_output=True, text=True, check=True).stdout
    figures, late = {}, []
    for line in out.splitlines():
        if line.startswith("late="):
            at, delay, own, waited = line[5:].split(":")
            late.append((float(delay), float(own), float(waited), float(at)))
        else:
            figures.update(part.split("=", 1) for part in line.split())
    return figures, late


def test(start, driver):
    program, probe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with slow_mirror(os.path.dirname(program), DELAY_MS) as mount:
        for _ in range(ATTEMPTS):
            game, window = melzin_wins(start, mount)
            if window:
                break
        check(window is not None, f"Melzin did not win in {ATTEMPTS} battles")
        began = time.monotonic()
        figures, late = ping(driver, probe, game, window)
        check(game.proc.poll() is None, f"the game ended during the victory (status {game.proc.returncode})")
        held = max((delay - waited for delay, _, waited, _ in late), default=0.0)
        print(f"pings {figures['pings']}, answered {figures['answered']}, latest {figures['max_ms']} ms, "
              f"over {BAR_MS:g} ms {figures['over_20ms']}, most held by the game {held:.2f} ms, "
              f"latest answers (delay, own, waited, at s): {sorted(late, reverse=True)[:5]}", flush=True)
        check(int(figures["answered"]) == int(figures["pings"]), "a ping was never answered")
        check(held < HELD_BAR_MS, f"an answer was held {held:.2f} ms, as by a read on the window thread")
        check(time.monotonic() - began >= PING_SECONDS - 1, "the probe ended early")
        said = [line for line in game.error_output().splitlines() if "picture" in line]
        check(not said, f"the game said of its pictures: {said}")


if __name__ == "__main__":
    sys.exit(run(XServer, test))
