# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Crisp at an output scale of 2 on Wayland: the two-player arena, at the game speed 0 so nothing moves, keeps its
size of 527 x 375 and, once the compositor's output turns to scale 2, grim reads every pixel it showed at scale 1 back
as a uniform 2 x 2 block of that very colour: the pictures are enlarged by whole pixels, never smoothed."""

import sys

from driver import check, run, wait_until
from flow import Checks, open_options, start_battle
from sway import Sway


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


def test(start, sway):
    game = start()
    # The speed 0, "Two player", Do Battle: the arena opens and its Earth waits at its start place.
    arena = start_battle(game, open_options(game, True, Checks()), "0", by_keys=True)
    size = game.layout.size(arena.title)
    small = game.screenshot(arena)
    check((small.width, small.height) == size, f"the arena shows {small.width} x {small.height} at scale 1")

    try:
        sway.swaymsg("output", "HEADLESS-1", "scale", "2")
        # The output is now 640 x 512 logical pixels: the window goes back to its middle, wholly on it.
        sway.swaymsg(f"[con_id={arena.handle}]", "move", "position", "center")
        # The game draws anew at scale 2 once the compositor has told it.
        def crisp():
            shot = sway.grab(game, arena)
            return (shot.width, shot.height) == (2 * size[0], 2 * size[1]) and block_fault(small, shot, 2) is None
        wait_until(crisp, 10)
        arena = game.find(arena.title)
        check((arena.width, arena.height) == size, f"the arena is {arena.width} x {arena.height} at scale 2")
        large = sway.grab(game, arena)
        check((large.width, large.height) == (2 * size[0], 2 * size[1]),
              f"grim read {large.width} x {large.height} at scale 2")
        fault = block_fault(small, large, 2)
        check(fault is None, f"not crisp at scale 2: {fault}")
    finally:
        sway.swaymsg("output", "HEADLESS-1", "scale", "1")
    print("every pixel of the arena is a 2 x 2 block of its colour at scale 2")


if __name__ == "__main__":
    sys.exit(run(Sway, test))
