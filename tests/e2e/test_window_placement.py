# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under X with a window manager that frames its windows (Openbox): the story window, the
options window and the arena each open with the whole window, frame included, centred in the screen's work area,
to the pixel."""

import subprocess
import time

from harness import check, run


def xprop_numbers(game, *args):
    out = subprocess.run(["xprop", *args], env=game.display.env, capture_output=True, text=True).stdout
    check("=" in out, f"xprop {' '.join(args)}: {out.strip()}")
    return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]


def client_rect(game, window):
    """The client area's place on the screen and its size, in pixels."""
    out = subprocess.run(["xwininfo", "-id", window], env=game.display.env, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def margins(game, window):
    """(left, right, top, bottom): the space between the framed window and the edges of the work area."""
    area_x, area_y, area_w, area_h = xprop_numbers(game, "-root", "_NET_WORKAREA")[:4]
    left, right, top, bottom = xprop_numbers(game, "-id", window, "_NET_FRAME_EXTENTS")
    check(top > 0, f"window {window} has no title bar: frame extents {left} {right} {top} {bottom}")
    x, y, w, h = client_rect(game, window)
    outer_x, outer_y, outer_w, outer_h = x - left, y - top, w + left + right, h + top + bottom
    return (outer_x - area_x, area_x + area_w - (outer_x + outer_w),
            outer_y - area_y, area_y + area_h - (outer_y + outer_h))


def check_centred(game, window, what):
    # The frame is known only once the window manager has framed the window, so the window is placed again then.
    deadline = time.time() + 3
    while True:
        left, right, top, bottom = margins(game, window)
        if (abs(left - right) <= 1 and abs(top - bottom) <= 1) or time.time() > deadline:
            break
        time.sleep(0.1)
    check(abs(left - right) <= 1 and abs(top - bottom) <= 1,
          f"{what} is off centre: {left} px left, {right} px right, {top} px above, {bottom} px below")
    print(f"{what}: {left} | {right} px across, {top} | {bottom} px down")


def test(start):
    game = start()
    check_centred(game, game.find_window("The Story So Far..."), "the story window")
    options = game.open_options()
    check_centred(game, options, "the options window")
    game.do_battle(options, "0")
    check_centred(game, game.find_window("Zandrel Torvak Vs Melzin"), "the two-player arena")


if __name__ == "__main__":
    raise SystemExit(run(test, window_manager=["openbox", "--sm-disable"]))
