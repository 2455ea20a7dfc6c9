# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The whole game on one of the desktops players use (GNOME or KDE, on Wayland or on X11, named after the program):
Play clicked and the warning, owned by the story window; the instructions, owned by the options; a slow speed, two
players and Do Battle clicked; the arena has the keyboard and the paddle moves; a lost life's message belongs to the
arena, and once answered the keys reach the arena again (each box opens over its window); Do Battle clicked once
more while the arena is open gives the arena the keyboard again; a fast battle to its victory and the closing text;
where Qt draws the decorations (GNOME Wayland), the maximise button leaves the window in place; Exit, with status 0.

No key is sent to a chosen window: keys go where the desktop put the keyboard, so each step shows where the game's
windows took it. Places come from the desktop's window list or, on GNOME Wayland, from the screen's pixels."""

import sys
import time

from desktops import DESKTOPS, DesktopGame
from harness import DO_BATTLE, INSTRUCTIONS, OPTIONS_EXIT, PLAY, TWO_PLAYER, Failure, at, check, run_session
from test_battle_flow import RED, check_first_moves, paddle_top
from test_victory import LABELS, wait_for_victory_text

STORY = "The Story So Far..."
ARENA = "Zandrel Torvak Vs Melzin"
BOX = "Zandrel"
SPEED = at(1440, 480, 1455, 285)


def check_box_of(game, owner_title):
    """The open message box has the keyboard, belongs to the window owner_title and lies over it. Gives back the
    box."""
    box = game.find(BOX, active=True)
    windows = game.windows()
    owner = [w for w in windows if w.title == owner_title]
    check(owner, f"'{owner_title}' is not on screen under its box: {windows}")
    check(box.parent == owner_title, f"the box belongs to '{box.parent}', not to '{owner_title}'")
    check(owner[0].contains(*box.centre()), f"the box {box} is not over its window {owner[0]}")
    print(f"box over {owner[0]}: {box}")
    return box


def drawn_arena(game):
    """The arena with the keyboard, once its paddles show on the screen (a busy compositor may show a window's
    frame before its content)."""
    deadline = time.time() + 60
    while True:
        arena = game.find(ARENA, active=True)
        shot = game.screenshot(arena)
        if shot.find(RED, region=(0, 0, 70, shot.height)) or time.time() > deadline:
            return arena
        time.sleep(0.5)


def check_keys_reach_arena(game):
    """The arena has the keyboard again: three Z releases move Torvak's paddle 40 px down."""
    arena = drawn_arena(game)
    before = paddle_top(game.screenshot(arena))
    game.key(None, "z", "z", "z")
    time.sleep(0.5)
    after = paddle_top(game.screenshot(arena))
    check(abs(after - before - 40) <= 1.5, f"three Z releases moved the paddle {after - before} px, not 40")
    return arena


def lose_a_life(game):
    """Waits for the first lost life's message: it belongs to the arena and is over it; Return answers it and the
    keyboard goes back to the arena."""
    deadline = time.time() + 300
    while time.time() < deadline and not [w for w in game.windows() if w.title == BOX]:
        time.sleep(0.5)
    box = check_box_of(game, ARENA)
    game.key(box, "Return")
    check(game.gone(BOX), f"the lost life's message stays open after Return: {game.windows()}")
    check_keys_reach_arena(game)


def play_to_victory(game, desktop, options):
    """Speed 1 typed into the options, Do Battle clicked; every message answered until a victory window shows its
    closing text."""
    desktop.bring_forward(game, options)
    options = game.find("Options", active=True)
    game.click(options, *SPEED)
    game.key(options, "ctrl+a")
    game.type_text(options, "1")
    game.click(options, *DO_BATTLE)
    deadline = time.time() + 150
    answered = 0
    winner = None
    while winner is None and time.time() < deadline:
        titles = {w.title: w for w in game.windows()}
        winner = next((t for t in LABELS if t in titles), None)
        if winner is None and BOX in titles and titles[BOX].active:
            game.key(titles[BOX], "Return")
            answered += 1
        time.sleep(0.2)
    check(winner is not None, f"no victory window within 150 s ({answered} messages answered); windows: "
                              f"{game.windows()}")
    window = game.find(winner)
    wait_for_victory_text(lambda: game.screenshot(window), winner, 30)
    print(f"{winner} after {answered} messages; its text shows")


def test(start, desktop):
    game = start()
    story = game.find(STORY, active=True)
    game.click(story, *PLAY)
    check_box_of(game, STORY)
    game.key(None, "Return")
    options = game.find("Options", active=True)
    check(game.gone(STORY), "the story window stays on screen after Play")
    game.click(options, *INSTRUCTIONS)
    check_box_of(game, "Options")
    game.key(None, "Return")
    check(game.gone(BOX), f"the instructions stay open after Return: {game.windows()}")
    options = game.find("Options", active=True)

    # A slow speed of 600 ms a tick: between two lost lives there is time for the steps in between.
    game.click(options, *SPEED)
    game.key(options, "ctrl+a")
    game.type_text(options, "600")
    game.click(options, *TWO_PLAYER)
    game.click(options, *DO_BATTLE)
    check_first_moves(game, drawn_arena(game))
    lose_a_life(game)

    # Do Battle clicked again while the arena is open: the arena takes the keyboard again.
    options = game.find("Options")
    desktop.bring_forward(game, options)
    options = game.find("Options", active=True)
    game.click(options, *DO_BATTLE)
    check_keys_reach_arena(game)

    play_to_victory(game, desktop, game.find("Options"))
    options = game.find("Options")
    desktop.bring_forward(game, options)
    options = game.find("Options", active=True)
    if desktop.maximise_button:
        # Qt's own decorations draw a maximise button on every window: pressing it leaves the window as it was.
        game.click(options, *desktop.maximise_button(options))
        time.sleep(2)
        after = game.find("Options")
        check((after.x, after.y, after.width, after.height) == (options.x, options.y, options.width, options.height),
              f"the maximise button moved the options window from {options} to {after}")
    game.click(options, *OPTIONS_EXIT)
    status = game.wait_exit(30)
    check(status == 0, f"Exit ended the game with status {status}")


def main():
    program, name = sys.argv[1], sys.argv[2]
    try:
        desktop = DESKTOPS[name]()
    except Failure as failure:
        print(f"FAIL: {failure}\n0 passed, 1 failed")
        return 1
    return run_session(test, desktop, lambda: DesktopGame(desktop, program), desktop)


if __name__ == "__main__":
    sys.exit(main())
