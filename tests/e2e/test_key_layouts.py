# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The players switch the keyboard layout of the running window system and play on: under US, French AZERTY and
German QWERTZ the key that types A or Z moves Torvak; under Russian, Ukrainian and Greek, which type no Latin
letters, the keys at the places of A and Z do; the arrows move Melzin under every layout. On X11 the layout is the
server's (setxkbmap), on Wayland the compositor's (swaymsg input type:keyboard xkb_layout); run with "wayland" after
the program for the second."""

import sys

from driver import check, run
from flow import Checks, measure, open_options, paddle_tops, settled, start_battle
from sway import Sway
from xserver import XServer

# Each layout: the keys pressed, named by the US letter at their place, and how many steps each moves Torvak and
# Melzin (minus is up).
ARROWS = [("Up", 0, -1), ("Down", 0, 1)]
LAYOUTS = [
    ("us", [("a", -1, 0), ("z", 1, 0)] + ARROWS),
    # AZERTY types A and Z at the places of Q and W; the place of A types Q, which is no key of the game.
    ("fr", [("q", -1, 0), ("w", 1, 0), ("a", 0, 0)] + ARROWS),
    # QWERTZ types Z at the place of Y, and Y at the place of Z.
    ("de", [("a", -1, 0), ("y", 1, 0), ("z", 0, 0)] + ARROWS),
    ("ru", [("a", -1, 0), ("z", 1, 0), ("q", 0, 0)] + ARROWS),
    ("ua", [("a", -1, 0), ("z", 1, 0)] + ARROWS),
    ("gr", [("a", -1, 0), ("z", 1, 0)] + ARROWS),
]


def moves(game, arena, keys, steps):
    """Keys for the arena, and how far they moved the two paddles; steps, the moves expected of each."""
    step = game.layout.pixels(200)
    before = measure(game, arena, paddle_tops, "a paddle")
    keys()
    after = settled(game, arena, paddle_tops, "a paddle", tuple(b + s * step for b, s in zip(before, steps)))
    return after[0] - before[0], after[1] - before[1]


def play(game, set_layout):
    """To the two-player arena by keys, at 2 s a tick so that the Earth stays in the field and no message box takes
    the keys; then every layout's keys, the paddles measured before and after each; last, under Russian, the key at
    the place of Z held for 1.2 s while the keyboard repeats it: one move."""
    arena = start_battle(game, open_options(game, True, Checks()), "2000", by_keys=True)
    step = game.layout.pixels(200)
    failures = []
    try:
        for layout, presses in LAYOUTS:
            set_layout(layout)
            for place, torvak_steps, melzin_steps in presses:
                moved = moves(game, arena, lambda: game.key(arena, place), (torvak_steps, melzin_steps))
                print(f"{layout}: the key at US {place} moved Torvak {moved[0]} px and Melzin {moved[1]} px")
                if abs(moved[0] - torvak_steps * step) > 1.5 or abs(moved[1] - melzin_steps * step) > 1.5:
                    failures.append(f"{layout} {place}: moved {moved}, not ({torvak_steps * step:.0f}, "
                                    f"{melzin_steps * step:.0f}) px")
        set_layout("ru")
        moved = moves(game, arena, lambda: game.hold(arena, "z", 1.2), (1, 0))[0]
        print(f"ru: the key at US z held 1.2 s moved Torvak {moved} px")
        if abs(moved - step) > 1.5:
            failures.append(f"ru z held: moved {moved} px, not once ({step:.0f} px)")
    finally:
        set_layout("us")
    check(not failures, "; ".join(failures))


def test_x11(start, driver):
    game = start()
    # Keys go by their place (the XKB keycode): by keysym, xdotool would put a letter the layout lacks on a spare key.
    play(game, lambda layout: driver.run("setxkbmap", "-display", driver.display, layout))


def test_wayland(start, driver):
    play(start(), lambda layout: driver.swaymsg("input", "type:keyboard", "xkb_layout", layout))


if __name__ == "__main__":
    if sys.argv[2:] == ["wayland"]:
        sys.exit(run(Sway, test_wayland))
    sys.exit(run(XServer, test_x11))
