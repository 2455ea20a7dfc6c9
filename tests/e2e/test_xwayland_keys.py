# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game as an X11 program on a Wayland desktop (Qt's X11 plugin on sway's Xwayland), by keys from the
compositor's keyboard: three Z releases move Torvak's paddle 40 px, an A held 1.2 s, which Xwayland repeats, moves it
once (13 px), and the Earth moves."""

import os
import sys

from harness import keys_to_two_player_arena, run_session
from test_battle_flow import check_first_moves
from wayland import Compositor, Game


def test(start):
    game = start()
    keys_to_two_player_arena(game, "200")
    check_first_moves(game, game.find_window("Zandrel Torvak Vs Melzin"))


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    compositor = Compositor(xwayland=True)
    x11 = {"QT_QPA_PLATFORM": "xcb", "DISPLAY": compositor.x_display(), "WAYLAND_DISPLAY": ""}
    sys.exit(run_session(test, compositor, lambda: Game(compositor, program, x11)))
