# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A player without a mouse: Space on the focused Play button, Return on the warning, the speed typed into the box
that holds the focus, Tab to the choice of players, an arrow and Space to choose "Two player", Tab to Do Battle and
Space; the two-player arena opens."""

import sys

from harness import check, keys_to_two_player_arena, run


def test(start):
    game = start()
    keys_to_two_player_arena(game, "300")
    game.find_window("Zandrel Torvak Vs Melzin")
    check(game.window_gone("Zandrel Torvak Practice Arena", timeout=1.0), "the practice arena opened as well")


if __name__ == "__main__":
    sys.exit(run(test))
