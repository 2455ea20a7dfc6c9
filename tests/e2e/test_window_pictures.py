# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under X: every window and the message box carry the game's 32 x 32 icon, and the story
window's picture buttons show their pictures pixel for pixel, centred on the red face."""

import os
import subprocess
import sys

from driver import check, run
from xserver import XServer


def picture_pixels(path):
    """A picture file's pixels as (width, height, RGBA bytes), decoded by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = map(int, size.stdout.split()[:2])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    return width, height, raw


def window_icons(game, window):
    """The icons in the window's _NET_WM_ICON: {(width, height): [ARGB, ...]}."""
    out = game.driver.run("xprop", "-id", str(window.handle), "-notype", "32c", "_NET_WM_ICON")
    check("=" in out, f"window {window} has no icon: {out.strip()}")
    values = [int(v) for v in out.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]
    icons = {}
    while len(values) >= 2:
        w, h = values[0], values[1]
        icons[(w, h)] = values[2:2 + w * h]
        values = values[2 + w * h:]
    return icons


def check_icon(game, window, expected, what):
    icons = window_icons(game, window)
    check((32, 32) in icons, f"{what}: no 32 x 32 icon among {sorted(icons)}")
    width, height, raw = expected
    for i, argb in enumerate(icons[(32, 32)]):
        r, g, b, a = raw[i * 4:i * 4 + 4]
        check(argb == (a << 24 | r << 16 | g << 8 | b),
              f"{what}: icon pixel ({i % 32}, {i // 32}) is {argb:08x}, expected {a:02x}{r:02x}{g:02x}{b:02x}")


def test(start, driver):
    pictures = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "..", "src", "game", "assets", "pictures")
    icon = picture_pixels(os.path.join(pictures, "window_icon.ico"))
    check(icon[:2] == (32, 32), f"the icon file is {icon[0]} x {icon[1]}")

    game = start()
    layout = game.layout
    story = game.find(layout.story)
    check_icon(game, story, icon, "the story window")

    shot = game.screenshot(story)
    for name, button in (("exit_button.bmp", "cmdExit"), ("play_button.bmp", "Command1")):
        width, height, raw = picture_pixels(os.path.join(pictures, name))
        face_left, face_top, face_right, face_bottom = layout.rect(layout.story, button)
        x0 = face_left + (face_right - face_left - width) // 2
        y0 = face_top + (face_bottom - face_top - height) // 2
        # Inside the button's edge and its focus rectangle.
        for y in range(4, height - 4):
            for x in range(4, width - 4):
                expected = tuple(raw[(y * width + x) * 4:(y * width + x) * 4 + 3])
                seen = shot.pixel(x0 + x, y0 + y)
                check(seen == expected, f"{name} at ({x}, {y}) shows {seen}, expected {expected}")
        check(shot.pixel(face_left + 5, face_top + 20) == (255, 0, 0), f"the face around {name} is not red")

    game.click(story, "Command1")
    warning = game.find(layout.box)
    check_icon(game, warning, icon, "the message box")
    game.key(warning, "Return")
    options = game.find(layout.options)
    check_icon(game, options, icon, "the options window")
    game.click(options, "cmdExit")
    check(game.wait_exit() == 0, "Exit did not end the game cleanly")


if __name__ == "__main__":
    sys.exit(run(XServer, test))
