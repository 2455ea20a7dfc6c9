# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A player without a mouse: Space on the focused Play button, Return on the warning, the speed typed into the box
that holds the focus, Tab to the choice of players, an arrow and Space to choose "Two player", Tab to Do Battle and
Space; the two-player arena opens."""

import subprocess
import sys
import time

from harness import check, run


def test(start):
    game = start()
    story = game.find_window("The Story So Far...")
    time.sleep(0.3)
    game.key(story, "space")
    game.key(game.find_window("Zandrel"), "Return")
    options = game.find_window("Options")
    game.key(options, "ctrl+a")
    game.type_text(options, "300")
    # Tab from the speed box to "One player", Down and Space to choose "Two player", Tab to Do Battle.
    game.key(options, "Tab", "Down", "space", "Tab", "space")
    game.find_window("Zandrel Torvak Vs Melzin")
    check(game.window_gone("Zandrel Torvak Practice Arena", timeout=1.0), "the practice arena opened as well")


if __name__ == "__main__":
    sys.exit(run(test))
