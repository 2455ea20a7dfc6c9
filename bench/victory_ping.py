# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The victory ping check: the real game on its own Xvfb, one family of hostile picture files under all nine names,
a battle at 10 ms a tick played to its victory, and during the victory a _NET_WM_PING every 5 ms to the victory
window, each answer's delay measured by bench_ping. Both victory windows are played, each in a game of its own.
Prints a table row a victory: the answers, the latest, how many came later than 20 ms (the bar), and of the
latest ones how long the game's own thread ran on its own work and how long it waited for a processor while
other programs ran (on a busy machine a late answer can be all waiting). Fails when an answer is missing, or when
the game's own work kept one waiting over 20 ms (for the slow files, also when any answer came 270 ms, nine tenths of
one slow call, later than its wait for a processor explains); a late answer that is the machine's is printed, not failed.
One family is not of hostile files: "slow files" are the game's own nine files on a file system whose every open and
read takes 300 ms (the FUSE mirror of the end-to-end tests, which needs Debian's python3-fusepy and fuse3).
Run as: victory_ping.py PROGRAM_FOLDER [FAMILY...]   (the folder holding zandrel, zandrel_show_window, bench_ping
and bench_hostile_gif; no family: all of them, the game's own files first and the slow files last)"""

import contextlib
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from driver import Failure, Game, check  # noqa: E402
from flow import Checks, open_options, start_battle  # noqa: E402
from layout import Layout  # noqa: E402
from slow_folder import NINE, slow_mirror  # noqa: E402
from xserver import XServer  # noqa: E402

OWN_FILES = "the game's own files"
SLOW_FILES = "slow files"
SLOW_MS = 300
# Each window from its opening to a little past its closing text (18.75 s and 14.29 s): Torvak's, then Melzin's.
PING_SECONDS = (20.0, 15.5)
BAR_MS = 20.0
# Battles for one winner before the check gives up: the black hole may still decide otherwise.
ATTEMPTS = 8


def play_to_victory(game, wanted):
    """A battle at 10 ms a tick, nobody playing, so the Earth leaves on Torvak's side and Melzin wins; for a Torvak
    win, three quick Z taps after each new ball put Torvak's paddle where it sends the Earth back. The winner."""
    layout = game.layout
    arena = start_battle(game, open_options(game, False, Checks()), "10", by_keys=False)

    def place_torvak():
        if wanted == layout.victories[0]:
            game.taps(arena, "z", 3)

    place_torvak()
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        for title in layout.victories:
            if game.all(title):
                return title
        boxes = game.all(layout.box)
        if boxes:
            game.key(boxes[-1], "Return")
            place_torvak()
        time.sleep(0.05)
    raise Failure("no victory window within 120 s")


def one_victory(display, folder, family, wanted, slow_folder=None):
    """One game to the wanted victory with the family's file under the nine names (or in the slow folder, its working
    folder): (bench_ping's figures, the lines the game wrote on standard error), or None when the other side won."""
    # Its steps apart from the table.
    game = Game(display, os.path.join(folder, "zandrel"), cwd=slow_folder, log=sys.stderr)
    seconds = PING_SECONDS[game.layout.victories.index(wanted)]
    try:
        if family not in (OWN_FILES, SLOW_FILES):
            for name in NINE:
                subprocess.run([os.path.join(folder, "bench_hostile_gif"), family, os.path.join(game.workdir, name)],
                               check=True)
        winner = play_to_victory(game, wanted)
        if winner != wanted:
            return None
        window = game.find(winner)
        probe = subprocess.run([os.path.join(folder, "bench_ping"), str(window.handle), str(seconds), "5",
                                str(game.pid)],
                               env=display.env, capture_output=True, text=True, check=True)
        figures = {}
        late = []
        for line in probe.stdout.splitlines():
            if line.startswith("late="):
                late.append(line[5:])
            else:
                figures.update(part.split("=", 1) for part in line.split())
        figures["late"] = late
        check(game.proc.poll() is None, f"the game ended during the victory (status {game.proc.returncode})")
        return figures, game.close()
    finally:
        game.close()


def main():
    folder = os.path.abspath(sys.argv[1])
    families = sys.argv[2:] or [OWN_FILES] + subprocess.run(
        [os.path.join(folder, "bench_hostile_gif")], capture_output=True, text=True, check=True).stdout.split() + [
        SLOW_FILES]
    display = XServer()
    display.layout = Layout.of(os.path.join(folder, "zandrel"))
    failed = 0
    print("| Family under all nine names | Victory | Pings | Answered | Max ms | p99 ms | Over 20 ms "
          "| Late answers: delay ms (own, waited) | Most own ms in one answer | Lines said |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    try:
        for family in families:
            with (slow_mirror(folder, SLOW_MS) if family == SLOW_FILES else contextlib.nullcontext()) as slow:
                results = []
                for wanted in display.layout.victories:
                    result = None
                    for _ in range(ATTEMPTS):
                        result = one_victory(display, folder, family, wanted, slow)
                        if result:
                            break
                    results.append((wanted, result))
            for wanted, result in results:
                check(result is not None, f"{family}: no {wanted} in {ATTEMPTS} battles")
                f, stderr = result
                said = sum(1 for line in stderr.splitlines() if line.startswith("zandrel: cannot load picture"))
                # A read that holds the window thread costs it no processor time: for the slow files, an answer
                # kept nine tenths of one slow call longer than its wait for a processor explains fails too (the X
                # server's own waits on a loaded machine have held answers over 100 ms; a read holds one 300 ms).
                held = max((float(delay) - float(waited) for _, delay, _, waited in (e.split(":") for e in f["late"])),
                           default=0.0)
                failed += (float(f["most_own_ms"]) > BAR_MS or int(f["answered"]) != int(f["pings"])
                           or (family == SLOW_FILES and held > 0.9 * SLOW_MS))
                # Pings sent together (the probe itself kept waiting) are one late answer: the latest of each tenth
                # of a second; the three latest are shown.
                late = {}
                for entry in f["late"]:
                    at, delay, own, waited = entry.split(":")
                    key = at[:-1]
                    if key not in late or float(delay) > float(late[key][0]):
                        late[key] = (delay, own, waited)
                latest = sorted(late.values(), key=lambda entry: -float(entry[0]))[:3]
                shown = ", ".join(f"{d} ({o}, {w})" for d, o, w in latest) or "none"
                if len(late) > 3:
                    shown += f" and {len(late) - 3} more"
                print(f"| {family} | {wanted} | {f['pings']} | {f['answered']} | {f['max_ms']} | {f['p99_ms']} "
                      f"| {f['over_20ms']} | {shown} | {f['most_own_ms']} | {said} |", flush=True)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        display.close()
    print(f"{failed} victories with an answer missing or kept over {BAR_MS:g} ms by the game's own work")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
