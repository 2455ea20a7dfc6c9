# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Melzin played by the computer, on a bare X server: the game started with the arguments of its launcher's action
"Play Against the Computer", the speed 20, two players and Do Battle, and no key pressed for the arena: Melzin's
paddle moves by itself, only to where the arena puts it or a whole number of key steps from there; every lost
life's message comes and is answered; Melzin's victory window plays to its closing line; then the Up arrow moves
nothing. Started without the option, the same battle: Melzin's paddle stays where the arena puts it (its start, and
after a lost life Top 2280) until the Up arrow moves it a key step. Started with --computer=easy and with
--computer=hard, a battle at speed 100 where Torvak returns the Earth's first way: the Instructions box of the options
window, opened while the Earth is on its way, holds both paddles still (a Z for Torvak goes nowhere, and Melzin waits)
though the Earth moves on; once it is closed, Melzin goes for the Earth. Run as: test_computer_flow.py PROGRAM
DESKTOP_FILE"""

import configparser
import shlex
import sys

import time

from driver import check, run, wait_until
from flow import (EARTH_BLUE, Checks, answer_until_won, measure, open_options, paddle_tops, settled, start_battle,
                  victory_painted, wait_for_closing_line)
from xserver import XServer

DESKTOP_FILE = sys.argv[2]
ACTION_NAME = "Play Against the Computer"
KEY_STEP = 200
# Where the arena puts Melzin's paddle: its start, and where a lost life resets it (twips).
START_TOP, RESET_TOP = 2400, 2280


def action_arguments():
    """The words of the launcher's action's Exec line after the program, its field codes left out."""
    launcher = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    launcher.optionxform = str
    with open(DESKTOP_FILE, encoding="utf-8") as file:
        launcher.read_file(file)
    actions = [s for s in launcher.sections() if launcher.get(s, "Name", fallback="") == ACTION_NAME]
    check(len(actions) == 1, f"no single action named {ACTION_NAME!r} in {DESKTOP_FILE}")
    words = shlex.split(launcher[actions[0]]["Exec"])
    return [word for word in words[1:] if not (len(word) == 2 and word.startswith("%"))]


def melzin_top(shot):
    tops = paddle_tops(shot)
    return tops and (tops[1],)


def battle_untouched(game, arena, timeout=120):
    """Every message answered until a victory window shows, and Melzin's paddle measured between them, in twips from
    the place it has before the first message is answered (its start): (the victory window, the Tops measured, the
    messages answered)."""
    layout = game.layout
    start = measure(game, arena, melzin_top, "Melzin's paddle")[0]
    tops = []

    def watch_paddle():
        top = melzin_top(game.screenshot(arena, shows=melzin_top, timeout=1))
        if top:
            tops.append(START_TOP + round((top[0] - start) * layout.twips_per_pixel))

    window, answered = answer_until_won(game, timeout, between=watch_paddle)
    check(window is not None,
          f"no victory window within {timeout} s ({answered} messages answered); windows: {game.windows()}")
    return window, tops, answered


def on_a_step(top, origins, tolerance):
    """Whether a Top lies a whole number of key steps from one of the origins."""
    return any(abs((top - origin + KEY_STEP / 2) % KEY_STEP - KEY_STEP / 2) <= tolerance for origin in origins)


def play(start, args, computer):
    game = start(args=args)
    layout = game.layout
    mode = f"started with {args}" if args else "started without the option"
    arena = start_battle(game, open_options(game, False, Checks()), "20", by_keys=False)
    window, tops, answered = battle_untouched(game, arena)
    game.note(f"{mode}: {window.title} after {answered} messages; Melzin's paddle at Tops {sorted(set(tops))}")
    check(window.title == layout.victories[1], f"{mode}: {window.title} won, not Melzin against an idle Torvak")
    check(answered >= 2, f"{mode}: only {answered} messages came before the victory")
    tolerance = 1.5 * layout.twips_per_pixel
    placed = [top for top in tops if min(abs(top - START_TOP), abs(top - RESET_TOP)) <= tolerance]
    if computer:
        check(all(on_a_step(top, (START_TOP, RESET_TOP), tolerance) for top in tops),
              f"{mode}: Melzin's paddle stood off the key steps: {tops}")
        check(len(placed) < len(tops), f"{mode}: Melzin's paddle never moved by itself: {tops}")
    else:
        check(len(placed) == len(tops), f"{mode}: Melzin's paddle moved with no key: {tops}")

    victory_painted(game, window)
    wait_for_closing_line(game, window, 30)
    game.note(f"{mode}: the victory's closing line")

    # The battle is over and the paddles still take their keys: the arrows move Melzin only without the option.
    arena = game.bring_forward(arena)
    before = measure(game, arena, melzin_top, "Melzin's paddle")[0]
    game.key(arena, "Up")
    expected = before - (0 if computer else layout.pixels(KEY_STEP))
    after = settled(game, arena, melzin_top, "Melzin's paddle", (expected,))[0]
    game.note(f"{mode}: Up moved Melzin's paddle {before - after} px")
    check(abs(after - expected) <= 1.5, f"{mode}: Up moved Melzin's paddle {before - after} px, not "
                                        f"{before - expected:.1f}")


def held_by_the_instructions(start, level):
    """At speed 100 the Earth leaves its start down and to the left and, 7.7 s on, meets Torvak's paddle two key
    steps below its start (Top 2680), which sends it back towards Melzin for about 13 s more; the Instructions box is
    opened before that and kept open 8 s."""
    game = start(args=[f"--computer={level}"])
    layout = game.layout
    mode = f"--computer={level}"
    options = open_options(game, False, Checks())
    arena = start_battle(game, options, "100", by_keys=False)
    game.key(arena, "z", "z")
    time.sleep(2)
    game.click(game.find(layout.options), "cmdControls")
    box = game.find(layout.box)
    arena = game.bring_forward(arena)
    held = measure(game, arena, paddle_tops, "the paddles")
    game.key(arena, "z")
    earths = set()
    deadline = time.monotonic() + 8
    while time.monotonic() < deadline:
        shot = game.screenshot(arena)
        tops = paddle_tops(shot)
        check(tops == held, f"{mode}: a paddle moved while the Instructions box was open: {held} then {tops}")
        earth = shot.find(EARTH_BLUE)
        if earth:
            earths.add(earth[:2])
        time.sleep(0.2)
    check(len(earths) >= 2, f"{mode}: the Earth stood still while the box was open: {earths}")
    check(len(game.all(layout.box)) == 1, f"{mode}: the Instructions box closed by itself")
    game.note(f"{mode}: the paddles held at {held} for 8 s of the box, the Earth at {len(earths)} places")

    game.key(box, "Return")
    check(game.gone(layout.box), f"{mode}: the Instructions box stays open after Return")
    moved = wait_until(lambda: (tops := paddle_tops(game.screenshot(arena))) and tops[1] != held[1] and tops, 8)
    check(moved, f"{mode}: Melzin's paddle did not move once the box closed")
    check(moved[0] == held[0], f"{mode}: Torvak's paddle moved with no key: {held} then {moved}")
    game.note(f"{mode}: the box closed, Melzin's paddle went from {held[1]} to {moved[1]}")


def test(start, driver):
    play(start, action_arguments(), computer=True)
    play(start, [], computer=False)
    for level in ("easy", "hard"):
        held_by_the_instructions(start, level)


if __name__ == "__main__":
    sys.exit(run(XServer, test))
