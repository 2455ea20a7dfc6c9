# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A battle played to its end at a fast speed: every lost life's message is answered, the winner's message too, and
the winner's window plays its animation to the closing text, about four seconds after the winner's first text."""

import sys
import time

from harness import check, run

YELLOW = (255, 255, 0)

# The closing text's label in each victory window, in pixels.
LABELS = {
    "Torvak Wins!": (600 // 15, 1200 // 15, (600 + 3735) // 15, (1200 + 975) // 15),
    "Melzin wins!": (480 // 15, 1320 // 15, (480 + 3735) // 15, (1320 + 975) // 15),
}


def label_pixels(shot, box):
    x0, y0, x1, y1 = box
    return b"".join(shot.raw[(y * shot.width + x0) * 3:(y * shot.width + x1) * 3] for y in range(y0, y1))


def shows_text(pixels):
    """Whether a label's pixels show its text: the rising shot crosses the label's place too, but only the text gives
    hundreds of yellow pixels."""
    return sum(1 for i in range(0, len(pixels), 3) if (pixels[i], pixels[i + 1], pixels[i + 2]) == YELLOW) >= 400


def wait_for_victory_text(screenshot, winner, seconds, pause=0.0):
    """Takes screenshots of the winner's window until its closing label shows text, for at most `seconds`."""
    deadline = time.time() + seconds
    while not shows_text(label_pixels(screenshot(), LABELS[winner])):
        check(time.time() < deadline, f"{winner}: the victory text never showed")
        time.sleep(pause)


def test(start):
    game = start()
    game.do_battle(game.open_options(), "1", two_players=True)
    game.find_window("Zandrel Torvak Vs Melzin")

    winner, answered = game.answer_until_won(90)
    check(winner is not None, f"no victory window within 90 s ({answered} messages answered)")
    check(answered >= 3, f"the battle ended after only {answered} messages")
    opened = time.time()
    window = game.find_window(winner)

    # Watch the closing label: it appears when the winner has risen, and changes its text once, four seconds later.
    first_shown = None
    last_change = None
    previous = None
    while time.time() - opened < 24:
        shot = game.screenshot(window)
        pixels = label_pixels(shot, LABELS[winner])
        now = time.time() - opened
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
    print(f"{winner}: first text at {first_shown:.2f} s, closing line at {last_change:.2f} s after the window opened")
    closing_at = 18.75 if winner == "Torvak Wins!" else 14.29
    check(abs(last_change - closing_at) <= 2.0,
          f"the closing line came {last_change:.2f} s after the window opened, not about {closing_at} s")


if __name__ == "__main__":
    sys.exit(run(test))
