# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A keyboard that comes and goes: the game is driven only by short wtype runs, each of which adds a virtual keyboard
and takes it away as soon as its keys are sent, so most of the time the seat has no keyboard at all. Many times over,
Play and the warning's OK open the options window; then a whole battle is played to its victory window while another
thread adds and removes keyboards without pause; every round ends, when the options window is closed, with status 0
and no round crashes."""

import random
import subprocess
import sys
import threading
import time

from harness import check
from test_victory import LABELS
from wayland import run

WARNING_ROUNDS = 12
rng = random.Random(7)


def wtype(compositor, *args):
    subprocess.run(["wtype", *args], env=compositor.env, capture_output=True, timeout=20)


class Churn(threading.Thread):
    """Keyboards added and removed at random gaps, each pressing F13, which no window of the game uses."""

    def __init__(self, compositor):
        super().__init__(daemon=True)
        self.compositor = compositor
        self.stopping = threading.Event()
        self.runs = 0

    def run(self):
        gaps = random.Random(11)
        while not self.stopping.is_set():
            wtype(self.compositor, "-k", "F13")
            self.runs += 1
            time.sleep(gaps.choice((0.0, 0.05, 0.2)))


def until(game, compositor, target, key, done, what, seconds=20):
    """Runs of one key to the target window (brought to the front when it shows), a fifth of a second apart, until
    done() holds. The first runs send their key at once: often before the game has bound the new keyboard, and the
    key is lost; later runs wait a little longer each time (up to 300 ms), so a busy machine gets there too. Runs go
    on while the window asked for is still opening."""
    deadline = time.time() + seconds
    attempt = 0
    while time.time() < deadline:
        check(game.proc.poll() is None, f"the game ended (status {game.proc.returncode}) waiting for {what}")
        if done():
            return
        shown = game.views(target)
        if shown and not shown[0]["focused"]:
            game.focus(shown[0])
        attempt += 1
        lead = [] if attempt <= 5 else ["-s", str(min(300, 25 * (attempt - 5)))]
        wtype(compositor, *lead, "-k", key)
        time.sleep(0.2)
    shown = [(v["name"], "focused" if v["focused"] else "") for v in game.compositor.views()]
    check(False, f"{what} never happened within {seconds} s; the windows shown: {shown}")


def open_options(game, compositor):
    game.find_window("The Story So Far...")
    until(game, compositor, "The Story So Far...", "space", lambda: game.views("Zandrel") or game.views("Options"),
          "the warning")
    until(game, compositor, "Zandrel", "Return", lambda: game.views("Options") and not game.views("Zandrel"),
          "the options window")
    return game.find_window("Options")


def leave(game, compositor, options):
    """The options window's close box, from the compositor: the game ends with status 0."""
    compositor.swaymsg(f"[con_id={options['id']}]", "kill")
    status = game.wait_exit()
    check(status == 0, f"closing the options window ended the game with status {status}")


def battle(game, compositor, options):
    """The fastest speed and "Two player" from the speed box, Do Battle, every message answered by a run of its own
    until a victory window shows."""
    game.focus(options)
    wtype(compositor, "-s", "300", "-M", "ctrl", "-k", "a", "-m", "ctrl", "1", "-k", "Tab", "-k", "Down", "-k", "space",
          "-k", "Tab", "-k", "space")
    game.find_window("Zandrel Torvak Vs Melzin")
    answered = 0
    deadline = time.time() + 90
    while not any(game.views(t) for t in LABELS) and time.time() < deadline:
        check(game.proc.poll() is None, f"the game ended (status {game.proc.returncode}) during the battle")
        boxes = game.views("Zandrel")
        if boxes:
            game.focus(boxes[0])
            wtype(compositor, *rng.choice((["-k", "Return"], ["-s", "100", "-k", "Return"])))
            answered += 1
        time.sleep(0.1)
    check(any(game.views(t) for t in LABELS), f"no victory window within 90 s ({answered} answers sent)")
    time.sleep(1.0)
    return answered


def test(start, compositor):
    for _ in range(WARNING_ROUNDS):
        game = start(keyboard=False)
        leave(game, compositor, open_options(game, compositor))
    print(f"{WARNING_ROUNDS} rounds of Play, the warning and the options window closed")

    churn = Churn(compositor)
    churn.start()
    try:
        game = start(keyboard=False)
        answered = battle(game, compositor, open_options(game, compositor))
        leave(game, compositor, game.find_window("Options"))
    finally:
        churn.stopping.set()
        churn.join()
    print(f"a battle to its victory: {answered} answers sent while {churn.runs} keyboards came and went")


if __name__ == "__main__":
    sys.exit(run(test))
