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
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Display, Game, start_xvfb  # noqa: E402

TWIPS_PER_PIXEL = 15


def centre(left, top, width, height):
    return (left + width // 2) // TWIPS_PER_PIXEL, (top + height // 2) // TWIPS_PER_PIXEL


def game_windows(display, program, out):
    game = Game(display, program)
    try:
        story = game.find_window("The Story So Far...")
        time.sleep(1.0)
        game.save_png(story, os.path.join(out, "story.png"))

        game.click(story, *centre(4800, 3120, 1575, 615))  # Play
        game.key(game.find_window("Zandrel"), "Return")
        options = game.find_window("Options")
        game.key(options, "ctrl+a")
        game.type_text(options, "0")
        time.sleep(0.5)
        game.save_png(options, os.path.join(out, "options.png"))

        game.click(options, *centre(120 + 120, 960 + 720, 2535, 255))  # Two player
        game.click(options, *centre(120, 2160, 1215, 375))  # Do Battle
        arena = game.find_window("Zandrel Torvak Vs Melzin")
        time.sleep(1.0)
        game.save_png(arena, os.path.join(out, "arena.png"))

        game.click(options, *centre(120 + 120, 960 + 360, 2535, 255))  # One player
        game.click(options, *centre(120, 2160, 1215, 375))
        practice = game.find_window("Zandrel Torvak Practice Arena")
        time.sleep(1.0)
        game.save_png(practice, os.path.join(out, "practice.png"))

        game.click(options, *centre(3600, 2160, 975, 375))  # Exit
        game.wait_exit()
    finally:
        err = game.close()
        if err.strip():
            print(err, file=sys.stderr)


def victory_window(display, tool, form, title, seconds, out, name):
    game = Game(display, tool, args=[form])
    try:
        window = game.find_window(title)
        time.sleep(seconds)
        game.save_png(window, os.path.join(out, name))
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
    # Our own server, kept from resetting between the programs that come and go.
    server, name = start_xvfb()
    os.environ["ZANDREL_E2E_DISPLAY"] = name
    display = Display()
    try:
        game_windows(display, program, out)
        # The whole animation takes 18.75 s and 14.29 s; the closing line stays.
        victory_window(display, tool, "Form5", "Torvak Wins!", 19.5, out, "torvak_wins.png")
        victory_window(display, tool, "Form6", "Melzin wins!", 15.0, out, "melzin_wins.png")
    finally:
        server.terminate()
        server.wait()
    print("screenshots in " + out)


if __name__ == "__main__":
    main()
