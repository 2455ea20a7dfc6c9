# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game as an X11 program on a Wayland desktop (Qt's X11 plugin on sway's Xwayland), by keys from the
compositor's keyboard, the whole way (flow.py): three Z releases move Torvak's paddle 40 px, an A held 1.2 s, which
Xwayland repeats, moves it once (13 px), the Earth moves, a fast battle ends in its victory and the closing text, and
Exit ends the game with status 0."""

import sys

from driver import run
from flow import play
from sway import Sway


def test(start, driver):
    play(start(), by_keys=True)


if __name__ == "__main__":
    sys.exit(run(lambda: Sway(xwayland=True), test))
