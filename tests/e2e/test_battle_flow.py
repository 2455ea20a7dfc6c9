# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A player opens the game, goes from the story to the options, types a slow speed, picks two players, starts the
battle, moves Torvak's paddle with Z, a held A and quick taps, watches the Earth move, and leaves with Exit."""

import sys
import time

from harness import OPTIONS_EXIT, TWIPS_PER_PIXEL, check, run

RED = (255, 0, 0)
EARTH_BLUE = (4, 4, 252)


def paddle_top(shot):
    """The top of Torvak's red shirt, which moves with his paddle."""
    box = shot.find(RED, region=(0, 0, 70, shot.height))
    check(box is not None, "Torvak's paddle is not on screen")
    return box[1]


def earth(shot):
    box = shot.find(EARTH_BLUE)
    check(box is not None, "the Earth is not on screen")
    return box[0], box[1]


def check_first_moves(game, arena):
    """Three Z releases move Torvak's paddle 40 px down, A held 1.2 s moves it once back up (13 px), four Z taps at
    machine speed move it four times (53 px), and the Earth leaves its start down and to the left."""
    time.sleep(0.5)
    start_top = paddle_top(game.screenshot(arena))

    game.key(arena, "z", "z", "z")
    time.sleep(0.4)
    after_z = paddle_top(game.screenshot(arena))
    print(f"three Z releases: {after_z - start_top} px")
    check(abs((after_z - start_top) - 600 / TWIPS_PER_PIXEL) <= 1.5,
          f"three Z releases moved the paddle {after_z - start_top} px, not 40")

    game.hold(arena, "a", 1.2)
    after_hold = paddle_top(game.screenshot(arena))
    print(f"A held 1.2 s: {after_z - after_hold} px")
    check(abs((after_z - after_hold) - 200 / TWIPS_PER_PIXEL) <= 1.5,
          f"holding A moved the paddle {after_z - after_hold} px, not once (13 px)")

    # Taps at machine speed: each release comes in the millisecond of the next press, and every tap is a move. Only
    # the X server's test input presses and releases that fast; the other back ends type at their own pace.
    if hasattr(game, "xdotool"):
        game.focus(arena)
        game.xdotool("key", "--delay", "0", "z", "z", "z", "z")
        time.sleep(0.4)
        after_taps = paddle_top(game.screenshot(arena))
        print(f"four Z taps at machine speed: {after_taps - after_hold} px")
        check(abs((after_taps - after_hold) - 800 / TWIPS_PER_PIXEL) <= 1.5,
              f"four quick Z taps moved the paddle {after_taps - after_hold} px, not four times (53 px)")

    first = earth(game.screenshot(arena))
    time.sleep(1.0)
    second = earth(game.screenshot(arena))
    check(second[0] < first[0] and second[1] > first[1],
          f"the Earth did not move down and to the left: {first} then {second}")


def test(start):
    game = start()
    options = game.open_options()
    check(game.window_gone("The Story So Far..."), "the story window stays on screen after Play")
    # The speed box has the focus: a slow speed of 200 ms a tick keeps the Earth in the field long enough.
    game.do_battle(options, "200", two_players=True)

    arena = game.find_window("Zandrel Torvak Vs Melzin")
    check_first_moves(game, arena)

    game.click(options, *OPTIONS_EXIT)
    status = game.wait_exit()
    check(status == 0, f"Exit ended the game with status {status}")


if __name__ == "__main__":
    sys.exit(run(test))
