# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game on a bare X server, by the mouse (flow.py): Play and the warning; the options, a slow speed, two
players and Do Battle; Torvak's paddle moved with Z, a held A and four taps at machine speed; the Earth moving; the
fastest speed and Do Battle again, every lost life's message answered and the winner's too; then the winner's window
plays its animation to the closing text, which changes once, about four seconds after the winner's first text; Exit,
with status 0."""

import sys
import time

from driver import check, run
from flow import Checks, closing_label, play, shows_text
from xserver import XServer


class VictoryTimes(Checks):
    def victory(self, game, window, opened):
        """The closing label appears when the winner has risen, and changes its text once, four seconds later."""
        label = closing_label(game, window.title)
        first_shown = None
        last_change = None
        previous = None
        while time.monotonic() - opened < 24:
            pixels = label(game.screenshot(window))
            now = time.monotonic() - opened
            if shows_text(pixels):
                if first_shown is None:
                    first_shown = now
                elif pixels != previous:
                    last_change = now
            previous = pixels
            time.sleep(0.25)
        check(first_shown is not None, "the victory text never showed")
        check(last_change is not None, "the victory text never changed to its closing line")
        check(3.0 <= last_change - first_shown <= 5.5,
              f"the closing line came {last_change - first_shown:.2f} s after the first text, not about 4 s")
        print(f"{window.title}: first text at {first_shown:.2f} s, closing line at {last_change:.2f} s after the "
              f"window opened")
        closing_at = 18.75 if window.title == game.layout.victories[0] else 14.29
        check(abs(last_change - closing_at) <= 2.0,
              f"the closing line came {last_change:.2f} s after the window opened, not about {closing_at} s")


def test(start, driver):
    play(start(), checks=VictoryTimes())


if __name__ == "__main__":
    sys.exit(run(XServer, test))
