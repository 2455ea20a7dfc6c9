# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A keyboard that comes and goes: the game is driven only by short wtype runs, each of which adds a virtual keyboard
and takes it away as soon as its keys are sent, so most of the time the seat has no keyboard at all. Many times over,
Play and the warning's OK open the options window; then a whole battle is played to its victory window while another
thread adds and removes keyboards without pause; every round ends, when the options window is closed, with status 0
and no round crashes."""

import random
import sys
import threading
import time

from driver import check, run
from flow import answer_until_won
from sway import WtypeSway

WARNING_ROUNDS = 12


class Churn(threading.Thread):
    """Keyboards added and removed at random gaps, each pressing F13, which no window of the game uses."""

    def __init__(self, sway):
        super().__init__(daemon=True)
        self.sway = sway
        self.stopping = threading.Event()
        self.runs = 0

    def run(self):
        gaps = random.Random(11)
        while not self.stopping.is_set():
            self.sway.wtype("-k", "F13")
            self.runs += 1
            time.sleep(gaps.choice((0.0, 0.05, 0.2)))


def until(game, target, key, done, what, seconds=20):
    """Runs of one key to the target window (brought to the front when it shows), a fifth of a second apart, until
    done() holds. The first runs send their key at once: often before the game has bound the new keyboard, and the
    key is lost; later runs wait a little longer each time (up to 300 ms), so a busy machine gets there too. Runs go
    on while the window asked for is still opening."""
    deadline = time.monotonic() + seconds
    attempt = 0
    while time.monotonic() < deadline:
        if done():
            return
        shown = game.all(target)
        if shown and not shown[0].active:
            game.driver.focus(shown[0])
        attempt += 1
        game.driver.press_run(key, 0 if attempt <= 5 else min(300, 25 * (attempt - 5)))
        time.sleep(0.2)
    check(False, f"{what} never happened within {seconds} s; the windows shown: {game.windows()}")


def open_options(game):
    layout = game.layout
    game.find(layout.story)
    until(game, layout.story, "space", lambda: game.all(layout.box) or game.all(layout.options), "the warning")
    until(game, layout.box, "Return", lambda: game.all(layout.options) and not game.all(layout.box),
          "the options window")
    return game.find(layout.options)


def leave(game, options):
    """The options window's close box, from the compositor: the game ends with status 0."""
    game.driver.swaymsg(f"[con_id={options.handle}]", "kill")
    status = game.wait_exit()
    check(status == 0, f"closing the options window ended the game with status {status}")


def battle(game, options):
    """The fastest speed and "Two player" from the speed box, Do Battle, every message answered by a run of its own
    (sent at once or after 100 ms, at random) until a victory window shows."""
    sway = game.driver
    sway.focus(options)
    sway.wtype("-s", "300", "-M", "ctrl", "-k", "a", "-m", "ctrl", "1", "-k", "Tab", "-k", "Down", "-k", "space",
               "-k", "Tab", "-k", "space")
    game.find(game.layout.arena)
    won, answered = answer_until_won(game, 90)
    check(won, f"no victory window within 90 s ({answered} answers sent)")
    time.sleep(1.0)
    return answered


def test(start, sway):
    for _ in range(WARNING_ROUNDS):
        game = start()
        leave(game, open_options(game))
    print(f"{WARNING_ROUNDS} rounds of Play, the warning and the options window closed")

    churn = Churn(sway)
    churn.start()
    try:
        game = start()
        answered = battle(game, open_options(game))
        leave(game, game.find(game.layout.options))
    finally:
        churn.stopping.set()
        churn.join()
    print(f"a battle to its victory: {answered} answers sent while {churn.runs} keyboards came and went")


if __name__ == "__main__":
    sys.exit(run(WtypeSway, test))
