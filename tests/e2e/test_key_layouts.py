# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The players switch the keyboard layout of the running window system and play on: under US, French AZERTY and
German QWERTZ the key that types A or Z moves Torvak; under Russian, Ukrainian and Greek, which type no Latin
letters, the keys at the places of A and Z do; the arrows move Melzin under every layout. On X11 the layout is the
server's (setxkbmap), on Wayland the compositor's (swaymsg input type:keyboard xkb_layout); run with "wayland" after
the program for the second."""

import subprocess
import sys
import time

import harness
import wayland
from harness import TWIPS_PER_PIXEL, check

TORVAK_RED = (255, 0, 0)
MELZIN_PURPLE = (128, 0, 128)
STEP = 200 / TWIPS_PER_PIXEL  # one release moves a paddle 200 twips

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


def paddle_tops(shot):
    """The tops of Torvak's red shirt and of Melzin's purple ears, which move with the paddles."""
    torvak = shot.find(TORVAK_RED, region=(0, 0, 70, shot.height))
    melzin = shot.find(MELZIN_PURPLE, region=(shot.width - 90, 0, shot.width, shot.height))
    check(torvak is not None and melzin is not None, "a paddle is not on screen")
    return torvak[1], melzin[1]


def play(game, set_layout, press, hold):
    """To the two-player arena by keys, at 2 s a tick so that the Earth stays in the field and no message box takes
    the keys; then every layout's keys, the paddles measured before and after each; last, under Russian, the key at
    the place of Z held for 1.2 s while the keyboard repeats it: one move."""
    harness.keys_to_two_player_arena(game, "2000")
    arena = game.find_window("Zandrel Torvak Vs Melzin")
    time.sleep(0.5)
    failures = []
    try:
        for layout, presses in LAYOUTS:
            set_layout(layout)
            time.sleep(0.5)
            for place, torvak_steps, melzin_steps in presses:
                before = paddle_tops(game.screenshot(arena))
                press(arena, place)
                time.sleep(0.2)
                after = paddle_tops(game.screenshot(arena))
                moved = (after[0] - before[0], after[1] - before[1])
                print(f"{layout}: the key at US {place} moved Torvak {moved[0]} px and Melzin {moved[1]} px")
                if abs(moved[0] - torvak_steps * STEP) > 1.5 or abs(moved[1] - melzin_steps * STEP) > 1.5:
                    failures.append(f"{layout} {place}: moved {moved}, not ({torvak_steps * STEP:.0f}, "
                                    f"{melzin_steps * STEP:.0f}) px")
        set_layout("ru")
        time.sleep(0.5)
        before = paddle_tops(game.screenshot(arena))[0]
        hold(arena, "z", 1.2)
        moved = paddle_tops(game.screenshot(arena))[0] - before
        print(f"ru: the key at US z held 1.2 s moved Torvak {moved} px")
        if abs(moved - STEP) > 1.5:
            failures.append(f"ru z held: moved {moved} px, not once ({STEP:.0f} px)")
    finally:
        set_layout("us")
    check(not failures, "; ".join(failures))


def test_x11(start):
    game = start()

    def set_layout(layout):
        subprocess.run(["setxkbmap", "-display", game.display.name, layout], check=True)

    def keycode(place):
        # By XKB keycode (evdev + 8): by keysym, xdotool would put a letter the layout lacks on some spare key.
        return str(wayland.KEY_CODES[place] + 8)

    play(game, set_layout, lambda arena, place: game.key(arena, keycode(place)),
         lambda arena, place, seconds: game.hold(arena, keycode(place), seconds))


def test_wayland(start, compositor):
    game = start()
    play(game, lambda layout: compositor.swaymsg("input", "type:keyboard", "xkb_layout", layout), game.key, game.hold)


if __name__ == "__main__":
    if sys.argv[2:] == ["wayland"]:
        sys.exit(wayland.run(test_wayland))
    sys.exit(harness.run(test_x11))
