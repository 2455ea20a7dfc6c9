"""A player opens the game, goes from the story to the options, types a slow speed, picks two players, starts the
battle, moves Torvak's paddle with Z and a held A, watches the Earth move, and leaves with Exit."""

import sys
import time

from harness import check, run

TWIPS_PER_PIXEL = 15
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


def test(start):
    game = start()
    story = game.find_window("The Story So Far...")
    # Play: the picture button at 4800, 3120 twips, 1575 x 615.
    game.click(story, (4800 + 1575 // 2) // TWIPS_PER_PIXEL, (3120 + 615 // 2) // TWIPS_PER_PIXEL)

    warning = game.find_window("Zandrel")
    game.key(warning, "Return")
    options = game.find_window("Options")
    check(game.window_gone("The Story So Far..."), "the story window stays on screen after Play")

    # The speed box has the focus: a slow speed of 200 ms a tick keeps the Earth in the field long enough.
    game.key(options, "ctrl+a")
    game.type_text(options, "200")
    # "Two player" inside the frame (frame at 120, 960; option at 120, 720 within it), then Do Battle.
    game.click(options, (240 + 200) // TWIPS_PER_PIXEL, (1680 + 127) // TWIPS_PER_PIXEL)
    game.click(options, (120 + 607) // TWIPS_PER_PIXEL, (2160 + 187) // TWIPS_PER_PIXEL)

    arena = game.find_window("Zandrel Torvak Vs Melzin")
    time.sleep(0.5)
    start_top = paddle_top(game.screenshot(arena))

    game.key(arena, "z", "z", "z")
    time.sleep(0.4)
    after_z = paddle_top(game.screenshot(arena))
    check(abs((after_z - start_top) - 600 / TWIPS_PER_PIXEL) <= 1.5,
          f"three Z releases moved the paddle {after_z - start_top} px, not 40")

    game.hold(arena, "a", 1.2)
    after_hold = paddle_top(game.screenshot(arena))
    check(abs((after_z - after_hold) - 200 / TWIPS_PER_PIXEL) <= 1.5,
          f"holding A moved the paddle {after_z - after_hold} px, not once (13 px)")

    first = earth(game.screenshot(arena))
    time.sleep(1.0)
    second = earth(game.screenshot(arena))
    check(second[0] < first[0] and second[1] > first[1],
          f"the Earth did not move down and to the left: {first} then {second}")

    game.click(options, (3600 + 487) // TWIPS_PER_PIXEL, (2160 + 187) // TWIPS_PER_PIXEL)
    status = game.wait_exit()
    check(status == 0, f"Exit ended the game with status {status}")


if __name__ == "__main__":
    sys.exit(run(test))
