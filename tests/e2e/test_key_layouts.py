"""The players switch the keyboard layout of the running X server and play on: under US, French AZERTY and German
QWERTZ the key that types A or Z moves Torvak; under Russian, Ukrainian and Greek, which type no Latin letters, the
keys at the places of A and Z do; the arrows move Melzin under every layout."""

import subprocess
import sys
import time

from harness import TWIPS_PER_PIXEL, check, run

TORVAK_RED = (255, 0, 0)
MELZIN_PURPLE = (128, 0, 128)
STEP = 200 / TWIPS_PER_PIXEL  # one release moves a paddle 200 twips

# The XKB keycodes (evdev code + 8) of the keys at these places of a US keyboard.
PLACE = {"a": 38, "q": 24, "w": 25, "y": 29, "z": 52, "Up": 111, "Down": 116}

# Each layout: the places pressed, and how many steps each moves Torvak and Melzin (minus is up).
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


def set_layout(game, layout):
    subprocess.run(["setxkbmap", "-display", game.display.name, layout], check=True)
    time.sleep(0.5)


def test(start):
    game = start()
    options = game.open_options()
    # At 2 s a tick the Earth stays in the field for the whole test, so no message box takes the keys.
    game.do_battle(options, "2000", two_players=True)
    arena = game.find_window("Zandrel Torvak Vs Melzin")
    time.sleep(0.5)
    failures = []
    try:
        for layout, presses in LAYOUTS:
            set_layout(game, layout)
            for place, torvak_steps, melzin_steps in presses:
                before = paddle_tops(game.screenshot(arena))
                # By keycode: xdotool would map a keysym the layout lacks onto some spare key.
                game.key(arena, str(PLACE[place]))
                time.sleep(0.2)
                after = paddle_tops(game.screenshot(arena))
                moved = (after[0] - before[0], after[1] - before[1])
                print(f"{layout}: the key at US {place} moved Torvak {moved[0]} px and Melzin {moved[1]} px")
                if abs(moved[0] - torvak_steps * STEP) > 1.5 or abs(moved[1] - melzin_steps * STEP) > 1.5:
                    failures.append(f"{layout} {place}: moved {moved}, not ({torvak_steps * STEP:.0f}, "
                                    f"{melzin_steps * STEP:.0f}) px")
    finally:
        set_layout(game, "us")
    check(not failures, "; ".join(failures))


if __name__ == "__main__":
    sys.exit(run(test))
