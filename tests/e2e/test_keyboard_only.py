# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A player without a mouse: Space on the focused Play button, Return on the warning, the speed typed into the box
that holds the focus, Tab to the choice of players, an arrow and Space to choose "Two player", Tab to Do Battle and
Space; the two-player arena opens, and the practice arena does not."""

import sys

from driver import check, run
from flow import Checks, open_options, start_battle
from xserver import XServer


def test(start, driver):
    game = start()
    start_battle(game, open_options(game, True, Checks()), "300", by_keys=True)
    check(game.gone(game.layout.practice, timeout=1.0), "the practice arena opened as well")


if __name__ == "__main__":
    sys.exit(run(XServer, test))
