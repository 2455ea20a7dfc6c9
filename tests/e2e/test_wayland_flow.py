# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game on a Wayland compositor, by keys alone: Play, the warning above the story window and modal, the
options, Do Battle, three Z releases (40 px), an A held 1.2 s that the compositor repeats (one move, 13 px), the
Earth moving, a fast battle played to its victory and the closing text, then Exit with status 0; the windows float
at their fixed size."""

import sys
import time

from harness import check
from test_battle_flow import check_first_moves
from test_victory import LABELS, wait_for_victory_text
from wayland import content_box, run

STORY = "The Story So Far..."
ARENA = "Zandrel Torvak Vs Melzin"
# Client sizes in pixels: the story window and the two-player arena (7905 x 5625 twips).
SIZES = {STORY: (456, 275), ARENA: (527, 375)}


def check_fixed_size(game, compositor, window):
    """The window floats with a frame of its own size, and a bigger frame asked of the compositor leaves its surface
    at that size (sway centres it in the frame); the frame is then set back."""
    title = window["name"]
    check(window["type"] == "floating_con", f"'{title}' is {window['type']}, not floating")
    inner = window["window_rect"]
    check((inner["width"], inner["height"]) == SIZES[title], f"'{title}' has a frame of {inner}, not {SIZES[title]}")
    frame = window["rect"]["width"], window["rect"]["height"] + window["deco_rect"]["height"]
    compositor.swaymsg(f"[con_id={window['id']}]", "resize", "set", "900", "700")
    time.sleep(0.3)
    resized = game.refresh(window)
    check(resized["window_rect"]["width"] > SIZES[title][0], "the compositor did not resize the frame")
    size = content_box(resized)[2:]
    check(size == SIZES[title], f"'{title}' took the size {size} the compositor asked for")
    compositor.swaymsg(f"[con_id={window['id']}]", "resize", "set", str(frame[0]), str(frame[1]))
    time.sleep(0.3)


def check_modal_box(game, compositor, story):
    """The warning is in front of the story window, over it, and the story window takes no key while it is open."""
    box = game.find_window("Zandrel")
    check(box["focused"], "the warning does not have the keyboard")
    order = [v["id"] for v in compositor.views()]
    check(order.index(box["id"]) < order.index(story["id"]), "the warning is behind the story window")
    bx, by, bw, bh = content_box(box)
    sx, sy, sw, sh = content_box(game.refresh(story))
    check(sx <= bx + bw // 2 <= sx + sw and sy <= by + bh // 2 <= sy + sh, "the warning is not over the story window")
    game.key(story, "space")  # Play again, if the story window took keys
    time.sleep(0.5)
    check(len(game.views("Zandrel")) == 1, "the story window took a key while its warning was open")
    return box


def play_to_victory(game, options):
    """Do Battle again at the fastest speed; every message answered until a victory window shows its closing text."""
    # From Do Battle past Instructions, Exit and the window's own stop in the chain to the speed box.
    game.key(options, "Tab", "Tab", "Tab", "Tab", "ctrl+a")
    game.type_text(options, "1")
    game.key(options, "Tab", "Tab", "space")  # past the chosen "Two player" to Do Battle
    deadline = time.time() + 90
    answered = 0
    winner = None
    while winner is None and time.time() < deadline:
        winner = next((t for t in LABELS if game.views(t)), None)
        boxes = game.views("Zandrel")
        if winner is None and boxes:
            game.key(boxes[0], "Return")
            answered += 1
        time.sleep(0.1)
    check(winner is not None, f"no victory window within 90 s ({answered} messages answered)")
    check(answered >= 3, f"the battle ended after only {answered} messages")
    window = game.find_window(winner)
    wait_for_victory_text(lambda: game.screenshot(window), winner, 22, 0.5)
    print(f"{winner} after {answered} messages; its text shows")


def test(start, compositor):
    game = start()
    story = game.find_window(STORY)
    check_fixed_size(game, compositor, story)
    time.sleep(0.3)
    game.key(story, "space")  # Play has the focus
    box = check_modal_box(game, compositor, story)
    game.key(box, "Return")
    options = game.find_window("Options")
    check(game.window_gone(STORY), "the story window stays on screen after Play")

    # A slow speed; Tab to "One player", Down and Space for "Two player", Tab to Do Battle and Space.
    game.key(options, "ctrl+a")
    game.type_text(options, "200")
    game.key(options, "Tab", "Down", "space", "Tab", "space")
    arena = game.find_window(ARENA)
    check_fixed_size(game, compositor, arena)
    check_first_moves(game, arena)

    play_to_victory(game, options)
    game.key(options, "Tab", "Tab", "space")  # from Do Battle past Instructions to Exit
    status = game.wait_exit()
    check(status == 0, f"Exit ended the game with status {status}")


if __name__ == "__main__":
    sys.exit(run(test))
