#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Takes the screenshots in docs/screenshots/ from the real program under Xvfb: the story, the options, both
arenas, and the two victory windows at the end of their animations.

    tools/screenshots.py [build folder, default build/release] [output folder, default docs/screenshots]

The arenas are shown at the game speed 0, so the Earth waits at its start place. The victory windows are opened
alone by zandrel_show_window and photographed once their closing line is shown."""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from driver import Game  # noqa: E402
from flow import Checks, open_options, start_battle, victory_painted, wait_for_closing_line  # noqa: E402
from layout import Layout  # noqa: E402
from xserver import XServer  # noqa: E402


def still(game, window):
    """The window once it has painted and nothing in it moves."""
    game.screenshot(window)
    return window


def game_windows(server, program, out):
    game = Game(server, program)
    try:
        layout = game.layout
        server.save_png(still(game, game.find(layout.story)), os.path.join(out, "story.png"))

        options = open_options(game, False, Checks())
        game.click(options, "txtProcessorSpeed")
        game.key(options, "ctrl+a")
        game.type_text(options, "0")
        server.save_png(still(game, options), os.path.join(out, "options.png"))

        arena = start_battle(game, options, "0", by_keys=False)
        server.save_png(still(game, arena), os.path.join(out, "arena.png"))

        game.click(options, "optOne")
        game.click(options, "cmdOk")
        practice = game.find(layout.practice)
        server.save_png(still(game, practice), os.path.join(out, "practice.png"))

        game.click(options, "cmdExit")
        game.wait_exit()
    finally:
        err = game.close()
        if err.strip():
            print(err, file=sys.stderr)


def victory_window(server, tool, form, out, name):
    game = Game(server, tool, args=[form])
    try:
        window = game.find(game.layout.title(form))
        victory_painted(game, window)
        # The closing line stays once it shows.
        wait_for_closing_line(game, window, 60)
        server.save_png(window, os.path.join(out, name))
    finally:
        err = game.close()
        if err.strip():
            print(err, file=sys.stderr)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "screenshots"))
    os.makedirs(out, exist_ok=True)
    program = os.path.join(build, "game", "zandrel")
    tool = os.path.join(build, "game", "zandrel_show_window")
    layout = Layout.of(program)
    server = XServer()
    server.layout = layout
    try:
        game_windows(server, program, out)
        victory_window(server, tool, "Form5", out, "torvak_wins.png")
        victory_window(server, tool, "Form6", out, "melzin_wins.png")
    finally:
        server.close()
    print("screenshots in " + out)


if __name__ == "__main__":
    main()
