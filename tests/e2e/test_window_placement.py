# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game (flow.py) under a window manager that frames its windows (Openbox): the story window, the options
window and the arena each open with the whole window, frame included, centred in the screen's work area, to the
pixel."""

import sys

from driver import check, run, wait_until
from flow import Checks, play
from xserver import XServer


def xprop_numbers(driver, *args):
    out = driver.run("xprop", *args)
    check("=" in out, f"xprop {' '.join(args)}: {out.strip()}")
    return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]


def margins(game, window):
    """(left, right, top, bottom): the space between the framed window and the edges of the work area."""
    driver = game.driver
    area_x, area_y, area_w, area_h = xprop_numbers(driver, "-root", "_NET_WORKAREA")[:4]
    left, right, top, bottom = xprop_numbers(driver, "-id", str(window.handle), "_NET_FRAME_EXTENTS")
    check(top > 0, f"window {window} has no title bar: frame extents {left} {right} {top} {bottom}")
    x, y, w, h = game.find(window.title).rect()
    outer_x, outer_y, outer_w, outer_h = x - left, y - top, w + left + right, h + top + bottom
    return (outer_x - area_x, area_x + area_w - (outer_x + outer_w),
            outer_y - area_y, area_y + area_h - (outer_y + outer_h))


class Centred(Checks):
    def shown(self, game, window):
        # The frame is known only once the window manager has framed the window, so the window is placed again then.
        def centred():
            found = margins(game, window)
            return (abs(found[0] - found[1]) <= 1 and abs(found[2] - found[3]) <= 1, found)
        wait_until(lambda: centred()[0], 3)
        ok, (left, right, top, bottom) = centred()
        check(ok, f"'{window.title}' is off centre: {left} px left, {right} px right, {top} px above, {bottom} px "
                  f"below")
        print(f"'{window.title}': {left} | {right} px across, {top} | {bottom} px down")


def test(start, driver):
    play(start(), checks=Centred())


if __name__ == "__main__":
    sys.exit(run(lambda: XServer(window_manager=["openbox", "--sm-disable"]), test))
