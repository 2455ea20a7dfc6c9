# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game on a Wayland compositor (a headless sway), by keys alone (flow.py): Play, the warning above the
story window and modal, the options, Do Battle, three Z releases (40 px), an A held 1.2 s that the compositor repeats
(one move, 13 px), the Earth moving, a fast battle played to its victory and the closing text, then Exit with status
0; the windows float at their fixed size."""

import sys
import time

from driver import check, run
from flow import Checks, play
from sway import Sway, content_box


class OnSway(Checks):
    def shown(self, game, window):
        """The story window and the arena float with a frame of their own size, and a bigger frame asked of the
        compositor leaves the surface at that size (sway centres it in the frame); the frame is then set back."""
        if window.title not in (game.layout.story, game.layout.arena):
            return
        sway = game.driver
        size = game.layout.size(window.title)
        view = sway.view(window)
        check(view["type"] == "floating_con", f"'{window.title}' is {view['type']}, not floating")
        inner = view["window_rect"]
        check((inner["width"], inner["height"]) == size, f"'{window.title}' has a frame of {inner}, not {size}")
        frame = view["rect"]["width"], view["rect"]["height"] + view["deco_rect"]["height"]
        sway.swaymsg(f"[con_id={window.handle}]", "resize", "set", "900", "700")
        time.sleep(0.3)
        resized = sway.view(window)
        check(resized["window_rect"]["width"] > size[0], "the compositor did not resize the frame")
        check(content_box(resized)[2:] == size, f"'{window.title}' took the size {content_box(resized)[2:]} the "
                                                f"compositor asked for")
        sway.swaymsg(f"[con_id={window.handle}]", "resize", "set", str(frame[0]), str(frame[1]))
        time.sleep(0.3)

    def box(self, game, box, owner):
        """The warning has the keyboard, is in front of the story window and over it, and the story window takes no
        key while it is open."""
        story = game.find(owner)
        check(box.active, "the warning does not have the keyboard")
        order = [v["id"] for v in game.driver.views()]
        check(order.index(box.handle) < order.index(story.handle), "the warning is behind the story window")
        check(story.contains(*box.centre()), "the warning is not over the story window")
        game.key(story, "space")  # Play again, if the story window took keys
        time.sleep(0.5)
        check(len(game.all(game.layout.box)) == 1, "the story window took a key while its warning was open")


def test(start, driver):
    play(start(), by_keys=True, checks=OnSway())


if __name__ == "__main__":
    sys.exit(run(Sway, test))
