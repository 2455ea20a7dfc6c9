# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Crisp at an output scale of 2 on Wayland: the two-player arena, at the game speed 0 so nothing moves, keeps its
size of 527 x 375 and, once the compositor's output turns to scale 2, grim reads every pixel it showed at scale 1 back
as a uniform 2 x 2 block of that very colour: the pictures are enlarged by whole pixels, never smoothed."""

import sys
import time

from harness import check, keys_to_two_player_arena
from wayland import content_box, run

ARENA = "Zandrel Torvak Vs Melzin"


def block_fault(small, large, scale):
    """The first logical pixel whose block in the larger shot is not all of its colour, described, or None."""
    for y in range(small.height):
        for x in range(small.width):
            expected = small.pixel(x, y)
            for dy in range(scale):
                for dx in range(scale):
                    seen = large.pixel(x * scale + dx, y * scale + dy)
                    if seen != expected:
                        return f"({x}, {y}) is {expected} at scale 1 but {seen} at ({dx}, {dy}) of its block"
    return None


def test(start, compositor):
    game = start()
    # The speed 0, "Two player", Do Battle: the arena opens and its Earth waits at its start place.
    keys_to_two_player_arena(game, "0")
    arena = game.find_window(ARENA)
    time.sleep(0.5)
    small = game.screenshot(arena)
    check((small.width, small.height) == (527, 375), f"the arena shows {small.width} x {small.height} at scale 1")

    try:
        compositor.swaymsg("output", "HEADLESS-1", "scale", "2")
        # The output is now 640 x 512 logical pixels: the window goes back to its middle, wholly on it.
        compositor.swaymsg(f"[con_id={arena['id']}]", "move", "position", "center")
        time.sleep(1.0)
        arena = game.refresh(arena)
        check(content_box(arena)[2:] == (527, 375), f"the arena is {content_box(arena)[2:]} at scale 2")
        large = game.screenshot(arena)
        check((large.width, large.height) == (1054, 750), f"grim read {large.width} x {large.height} at scale 2")
        fault = block_fault(small, large, 2)
        check(fault is None, f"not crisp at scale 2: {fault}")
    finally:
        compositor.swaymsg("output", "HEADLESS-1", "scale", "1")
    print("every pixel of the arena is a 2 x 2 block of its colour at scale 2")


if __name__ == "__main__":
    sys.exit(run(test))
