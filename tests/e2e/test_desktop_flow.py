# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game (flow.py) on one of the desktops players use (GNOME or KDE, on Wayland or on X11, named after the
program): Play clicked and the warning, owned by the story window; the instructions, owned by the options; a slow
speed, two players and Do Battle clicked; the arena has the keyboard and the paddle moves; a lost life's message
belongs to the arena, and once answered the keys reach the arena again (each box opens over its window); Do Battle
clicked once more while the arena is open gives the arena the keyboard again; a fast battle to its victory and the
closing text; where Qt draws the decorations (GNOME Wayland), the maximise button leaves the window in place; Exit,
with status 0.

No key is sent to a chosen window: keys go where the desktop put the keyboard, so each step shows where the game's
windows took it. Places come from the desktop's window list or, on GNOME Wayland, from the screen's pixels."""

import sys
import time

from desktops import DESKTOPS
from driver import check, run, wait_until
from flow import Checks, check_keys_move, play


def check_keys_reach_arena(game):
    """The arena has the keyboard again: three Z releases move Torvak's paddle 40 px down."""
    arena = game.find_given(game.layout.arena)
    moved, expected = check_keys_move(game, arena, lambda: game.key(None, "z", "z", "z"), 3)
    check(abs(moved - expected) <= 1.5, f"three Z releases moved the paddle {moved} px, not 40")


class OnDesktop(Checks):
    # 600 ms a tick until the first lost life: between two lost lives there is time for the steps in between.
    slow_speed = "600"
    # One life is lost before the fast battle.
    least_messages = 2

    def shown(self, game, window):
        """The instructions, opened from the options window, belong to it and lie over it; Return closes them and
        the options window has the keyboard again."""
        layout = game.layout
        if window.title != layout.options:
            return
        game.click(window, "cmdControls")
        self.box(game, game.find_given(layout.box), layout.options)
        game.key(None, "Return")
        check(game.gone(layout.box), f"the instructions stay open after Return: {game.windows()}")
        game.find_given(layout.options)

    def before_victory(self, game, options, arena, by_keys):
        """The first lost life's message belongs to the arena and lies over it; Return answers it and the keyboard
        goes back to the arena. Do Battle clicked again while the arena is open: the arena takes the keyboard
        again."""
        layout = game.layout
        # Torvak's paddle two steps up, out of the Earth's way: the Earth, which started down and to the left, leaves
        # the field on his side at its first pass.
        game.key(None, "a", "a")
        wait_until(lambda: game.all(layout.box), 300, 0.5)
        game.note("a life lost")
        box = game.find_given(layout.box)
        self.box(game, box, layout.arena)
        game.key(box, "Return")
        check(game.gone(layout.box), f"the lost life's message stays open after Return: {game.windows()}")
        check_keys_reach_arena(game)
        game.note("the keys reach the arena after the box")

        options = game.bring_forward(game.find(layout.options))
        game.click(options, "cmdOk")
        check_keys_reach_arena(game)
        game.note("the keys reach the arena after Do Battle")

    def before_exit(self, game, options):
        maximise = game.driver.maximise_button
        if maximise:
            # Qt's own decorations draw a maximise button on every window: pressing it leaves the window as it was.
            game.click(options, maximise(options))
            time.sleep(2)
            after = game.find(options.title)
            check(after.rect() == options.rect(), f"the maximise button moved the options window from {options} to "
                                                  f"{after}")


def test(start, driver):
    play(start(), checks=OnDesktop())


if __name__ == "__main__":
    sys.exit(run(DESKTOPS[sys.argv[2]], test))
