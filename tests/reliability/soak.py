# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Soak: the real game on a real X server for several minutes of two-player battles at a 1 ms tick, with random
paddle keys, every message answered, every finished battle's victory window and arena closed with their close
boxes and a fresh battle started. It must not crash, and its resident memory after the first minute must grow by
less than 1 MB.

    python3 tests/reliability/soak.py build/release/game/zandrel [seconds]   (scripts/soak runs it)"""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from driver import Failure, Game, check  # noqa: E402
from flow import Checks, open_options, start_battle  # noqa: E402
from layout import Layout  # noqa: E402
from xserver import XServer  # noqa: E402
from xwindow import close_box  # noqa: E402


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("no VmRSS")


def answer_boxes(game, windows):
    """Return for every open message box among the windows: whether there was one."""
    boxes = [w for w in windows if w.title == game.layout.box]
    for box in boxes:
        game.driver.focus(box)
        game.driver.press("Return")
    return bool(boxes)


def main():
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(20240611)
    server = XServer()
    server.layout = layout = Layout.of(program)
    game = Game(server, program)
    samples = []
    counts = {"keys": 0, "messages": 0, "battles": 1, "victories": 0}
    try:
        options = open_options(game, False, Checks())
        arena = start_battle(game, options, "1", by_keys=False)

        start = time.monotonic()
        next_sample = start
        while time.monotonic() - start < seconds:
            check(game.proc.poll() is None, f"the game ended with status {game.proc.returncode}")
            now = time.monotonic()
            if now >= next_sample:
                samples.append((now - start, resident_kib(game.proc.pid)))
                next_sample = now + 10
            windows = game.windows()
            if answer_boxes(game, windows):
                counts["messages"] += 1
                continue
            won = [w for w in windows if w.title in layout.victories]
            if won:
                # Let the sequence run a while (it loads its picture files as it goes), then close it and the arena.
                time.sleep(rng.uniform(0.5, 8.0))
                for window in won + game.all(layout.arena):
                    close_box(server.display, window.handle)
                counts["victories"] += 1
                time.sleep(0.3)
                # The two-player option stays chosen: Do Battle alone starts the next battle.
                game.click(options, "cmdOk")
                arena = game.find(layout.arena)
                counts["battles"] += 1
                continue
            server.focus(arena)
            server.press(rng.choice(["a", "z", "Up", "Down", "space"]))
            counts["keys"] += 1
        samples.append((time.monotonic() - start, resident_kib(game.proc.pid)))

        # A message box may be open, and it blocks the other windows: answer it before pressing Exit.
        for _ in range(20):
            answer_boxes(game, game.windows())
            game.click(options, "cmdExit")
            if game.proc.poll() is not None:
                break
            time.sleep(0.5)
        status = game.wait_exit()
        check(status == 0, f"Exit ended the game with status {status}")

        print("seconds  resident KiB")
        for t, kib in samples:
            print(f"{t:7.0f}  {kib}")
        after_minute = next(kib for t, kib in samples if t >= 60) if seconds >= 70 else samples[0][1]
        highest_later = max(kib for t, kib in samples if t >= 60) if seconds >= 70 else samples[-1][1]
        growth = highest_later - after_minute
        print(f"{counts['keys']} keys, {counts['messages']} messages answered, {counts['battles']} battles, "
              f"{counts['victories']} victory windows closed")
        print(f"resident at 1 min {after_minute} KiB, highest after {highest_later} KiB, growth {growth} KiB")
        check(growth < 1024, f"resident memory grew by {growth} KiB after the first minute")
        print("soak passed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        for t, kib in samples:
            print(f"{t:7.0f}  {kib}")
        return 1
    finally:
        err = game.close()
        if err.strip():
            print("--- the game's standard error (last lines) ---\n" + "\n".join(err.splitlines()[-10:]))
        server.close()


if __name__ == "__main__":
    sys.exit(main())
