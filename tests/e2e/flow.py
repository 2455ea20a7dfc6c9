# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game played through as a person plays it, written once for every back end: Play on the story window and its
warning answered; the options, a slow speed, two players and Do Battle; the Earth on its way, and Torvak's paddle
moved by released and held keys and by taps at machine speed; the fastest speed and Do Battle again, every message
answered until a victory window shows its closing text; Exit, with status 0. By the mouse, or by keys alone (Space
and Tab, as a player without a mouse). A back end's test adds its own checks at the steps of the flow (Checks)."""

import time

from driver import NotOffered, check

TORVAK_RED = (255, 0, 0)
MELZIN_PURPLE = (128, 0, 128)
EARTH_BLUE = (4, 4, 252)
YELLOW = (255, 255, 0)


def torvak_top(shot):
    """The top of Torvak's red shirt, which moves with his paddle: (top,), or None."""
    box = shot.find(TORVAK_RED, region=(0, 0, 70, shot.height))
    return box and (box[1],)


def paddle_tops(shot):
    """The tops of Torvak's red shirt and of Melzin's purple ears, which move with the paddles, or None."""
    torvak = shot.find(TORVAK_RED, region=(0, 0, 70, shot.height))
    melzin = shot.find(MELZIN_PURPLE, region=(shot.width - 90, 0, shot.width, shot.height))
    return torvak and melzin and (torvak[1], melzin[1])


def measure(game, window, what, name):
    """what(picture of the window) once the window shows it (until then, what gives nothing true)."""
    value = what(game.screenshot(window, shows=what))
    check(value, f"{name} is not on screen")
    return value


def earth_whole(game):
    """A function that gives the Earth's top left corner in a picture of the arena that shows it whole, else None.
    The Earth's seas reach each edge of its picture, so whole, its blue spans the picture (imgBall). A picture taken
    while the game sends a move to the X server, band by band, can show rows of the Earth at its old place and rows at
    its new one, and the black hole or a paddle can cover a part of it: its blue then spans another size."""
    layout = game.layout
    size = tuple(round(layout.pixels(v)) for v in layout.twips(layout.arena, "imgBall")[2:])

    def whole(shot):
        box = shot.find(EARTH_BLUE)
        return box and (box[2] - box[0] + 1, box[3] - box[1] + 1) == size and (box[0], box[1])
    return whole


def check_earth_leaves(game, arena):
    """The Earth leaves its start down and to the left: read as soon as the arena opens, while it is on its first
    way, however slow the machine."""
    whole = earth_whole(game)
    first = measure(game, arena, whole, "the Earth")
    second = measure(game, arena, lambda shot: (place := whole(shot)) != first and place, "the Earth, moving,")
    check(second[0] < first[0] and second[1] > first[1],
          f"the Earth did not move down and to the left: {first} then {second}")
    game.note(f"the Earth moved from {first} to {second}")


def settled(game, window, what, name, expected, tolerance=1.5):
    """what(picture) once it has come within tolerance of the expected values (for at most 10 s, as keys reach a
    busy game late), and again a little later, so that a move too many shows too: that last value."""
    def near(shot):
        value = what(shot)
        return value is not None and all(abs(v - e) <= tolerance for v, e in zip(value, expected))
    game.screenshot(window, shows=near, timeout=10)
    time.sleep(0.3)
    return measure(game, window, what, name)


def check_keys_move(game, arena, keys, steps):
    """Keys for the arena move Torvak's paddle by steps (200 twips each; down is plus): the distance it moved."""
    before = measure(game, arena, torvak_top, "Torvak's paddle")[0]
    keys()
    expected = steps * game.layout.pixels(200)
    after = settled(game, arena, torvak_top, "Torvak's paddle", (before + expected,))[0]
    return after - before, expected


def check_quick_taps(game, arena):
    """Four Z taps at machine speed, each release in the same instant as the next press, move Torvak's paddle four
    times (53 px down), and four A taps as quick bring it back (53 px up). Where the back end cannot send taps so,
    a line says so and the flow goes on."""
    try:
        for key, steps, way in (("z", 4, "down"), ("a", -4, "up")):
            moved, expected = check_keys_move(game, arena, lambda: game.taps(arena, key, 4), steps)
            game.note(f"four {key.upper()} taps at machine speed: {abs(moved)} px {way}")
            check(abs(moved - expected) <= 1.5,
                  f"four quick {key.upper()} taps moved the paddle {moved} px, not four times (53 px {way})")
    except NotOffered as why:
        game.note(f"four Z taps at machine speed: not checked here ({why})")


def check_first_moves(game, arena):
    """The Earth leaves its start down and to the left (check_earth_leaves); three Z releases move Torvak's paddle
    40 px down, A held 1.2 s moves it once back up (13 px), quick taps move it once a tap (check_quick_taps)."""
    check_earth_leaves(game, arena)
    moved, expected = check_keys_move(game, arena, lambda: game.key(arena, "z", "z", "z"), 3)
    game.note(f"three Z releases: {moved} px")
    check(abs(moved - expected) <= 1.5, f"three Z releases moved the paddle {moved} px, not 40")

    moved, expected = check_keys_move(game, arena, lambda: game.hold(arena, "a", 1.2), -1)
    game.note(f"A held 1.2 s: {-moved} px")
    check(abs(moved - expected) <= 1.5, f"holding A moved the paddle {-moved} px, not once (13 px)")

    check_quick_taps(game, arena)


def label_pixels(shot, box):
    x0, y0, x1, y1 = box
    return b"".join(shot.raw[(y * shot.width + x0) * 3:(y * shot.width + x1) * 3] for y in range(y0, y1))


def shows_text(pixels):
    """Whether a label's pixels show its text: the rising shot crosses the label's place too, but only the text gives
    hundreds of yellow pixels."""
    return sum(1 for i in range(0, len(pixels), 3) if (pixels[i], pixels[i + 1], pixels[i + 2]) == YELLOW) >= 400


def closing_label(game, winner):
    """The pixels of the winner's closing label, for a picture of its window."""
    box = game.layout.rect(winner, "Label1")
    return lambda shot: label_pixels(shot, box)


def victory_painted(game, window):
    """The winner's window once it has painted: its closing label shows no text yet (until then the place may still
    show what was on the screen before, another window's yellow text perhaps)."""
    label = closing_label(game, window.title)
    game.screenshot(window, shows=lambda shot: not shows_text(label(shot)))


def wait_for_victory_text(game, window, seconds):
    """Pictures of the winner's window until its closing label shows text, for at most `seconds`."""
    label = closing_label(game, window.title)
    shot = game.screenshot(window, shows=lambda shot: shows_text(label(shot)), timeout=seconds)
    check(shows_text(label(shot)), f"{window.title}: the victory text never showed")


def wait_for_closing_line(game, window, seconds):
    """Pictures of the winner's window until its closing label has changed from its first text to its closing line,
    for at most `seconds`: the window's last step, which loads its last picture just before."""
    label = closing_label(game, window.title)
    first = []

    def closing(shot):
        pixels = label(shot)
        if shows_text(pixels) and not first:
            first.append(pixels)
        return shows_text(pixels) and pixels != first[0]
    shot = game.screenshot(window, shows=closing, timeout=seconds)
    check(first, f"{window.title}: the victory text never showed")
    check(label(shot) != first[0], f"{window.title}: the victory text never changed to its closing line")


def answer_until_won(game, timeout, between=None):
    """Answers every message box until a victory window shows: (its window or None, the messages answered). A box
    is answered where it has the keyboard, or where the back end gives it the keyboard itself. The victory window
    may not have painted yet (victory_painted). `between`, if given, is called while no box is open (to watch the
    arena between the messages)."""
    layout = game.layout
    answered = 0
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        windows = game.windows()
        won = [w for w in windows if w.title in layout.victories]
        if won:
            return won[-1], answered
        boxes = [w for w in windows if w.title == layout.box and (w.active or not game.driver.gives_keyboard)]
        if boxes:
            game.key(max(boxes, key=lambda w: w.active), "Return")
            answered += 1
        elif between:
            between()
        time.sleep(0.1)
    return None, answered


class Checks:
    """What a back end's test checks at the steps of the flow, beyond the flow's own checks. By default: a message
    box has the keyboard, belongs to its window and lies over it, where the back end knows owners; the victory text
    shows."""

    # The first battle's speed: slow enough that the Earth stays in the field for the first moves.
    slow_speed = "200"
    # The messages the battle to the victory brings at the least.
    least_messages = 3

    def shown(self, game, window):
        """The story, options or arena window has just shown."""

    def box(self, game, box, owner):
        """The box that has just shown, opened by the window titled owner (the story window's warning, a lost
        life's message). Its place is read once it has painted and stands still."""
        if not game.driver.knows_owners:
            return
        shown, box = box, game.ready(box)
        if box.rect() != shown.rect():
            game.note(f"the box showed at {shown} first")
        windows = game.windows()
        owners = [w for w in windows if w.title == owner]
        check(owners, f"'{owner}' is not on screen under its box: {windows}")
        check(box.parent == owner, f"the box belongs to '{box.parent}', not to '{owner}'")
        check(owners[0].contains(*box.centre()), f"the box {box} is not over its window {owners[0]}")
        game.note(f"box over {owners[0]}: {box}")

    def before_victory(self, game, options, arena, by_keys):
        """The first battle runs, its first moves made."""

    def victory(self, game, window, opened):
        """The winner's window has shown (at the time opened)."""
        wait_for_victory_text(game, window, 30)

    def before_exit(self, game, options):
        """The options window has the keyboard, Exit is next."""


def open_options(game, by_keys, checks):
    """Play on the story window (Space on the focused button, or a click) and Return on the warning: the options
    window; the story window has gone."""
    layout = game.layout
    story = game.find_given(layout.story)
    game.screenshot(story)
    checks.shown(game, story)
    if by_keys:
        game.key(story, "space")
    else:
        game.click(story, "Command1")
    box = game.find_given(layout.box)
    checks.box(game, box, layout.story)
    game.key(box, "Return")
    options = game.find_given(layout.options)
    check(game.gone(layout.story), "the story window stays on screen after Play")
    game.note("the options window")
    checks.shown(game, options)
    return options


def start_battle(game, options, speed, by_keys, two_players=True):
    """The speed typed over the proposed one in its box (which holds the focus when the window opens, or is
    clicked), the number of players chosen (by Tab to the choice, an arrow and Space, or a click), Do Battle (Tab
    and Space, or a click): the arena's window."""
    layout = game.layout
    if not by_keys:
        game.click(options, "txtProcessorSpeed")
    game.key(options, "ctrl+a")
    game.type_text(options, speed)
    if by_keys:
        game.key(options, "Tab", *(("Down", "space") if two_players else ()), "Tab", "space")
    else:
        if two_players:
            game.click(options, "optTwo")
        game.click(options, "cmdOk")
    arena = game.find_given(layout.arena if two_players else layout.practice)
    game.note(f"the arena at the speed {speed}")
    return arena


def battle_again(game, options, speed, by_keys):
    """The speed typed again and Do Battle pressed again, "Two player" still chosen."""
    if by_keys:
        # From Do Battle past Instructions, Exit and the window's own stop in the chain to the speed box.
        game.key(options, "Tab", "Tab", "Tab", "Tab", "ctrl+a")
        game.type_text(options, speed)
        game.key(options, "Tab", "Tab", "space")  # past the chosen "Two player" to Do Battle
    else:
        game.click(options, "txtProcessorSpeed")
        game.key(options, "ctrl+a")
        game.type_text(options, speed)
        game.click(options, "cmdOk")


def to_victory(game, options, by_keys, least_messages=3, timeout=150):
    """The fastest speed and Do Battle, every message answered until a victory window shows: its window, shown at
    the time given second."""
    battle_again(game, options, "1", by_keys)
    window, answered = answer_until_won(game, timeout)
    opened = time.monotonic()
    check(window is not None, f"no victory window within {timeout} s ({answered} messages answered); windows: "
                              f"{game.windows()}")
    victory_painted(game, window)
    check(answered >= least_messages, f"the battle ended after only {answered} messages")
    game.note(f"{window.title} after {answered} messages")
    return window, opened


def leave(game, options, by_keys):
    """Exit (Tab past Instructions from Do Battle and Space, or a click): the game ends with status 0."""
    if by_keys:
        game.key(options, "Tab", "Tab", "space")
    else:
        game.click(options, "cmdExit")
    status = game.wait_exit()
    check(status == 0, f"Exit ended the game with status {status}")


def play(game, by_keys=False, checks=Checks()):
    """The whole game, from the story to Exit."""
    options = open_options(game, by_keys, checks)
    arena = start_battle(game, options, checks.slow_speed, by_keys)
    checks.shown(game, arena)
    check_first_moves(game, arena)
    checks.before_victory(game, options, arena, by_keys)
    options = game.bring_forward(game.find(game.layout.options))
    window, opened = to_victory(game, options, by_keys, checks.least_messages)
    checks.victory(game, window, opened)
    game.note("the victory's text")
    options = game.bring_forward(game.find(game.layout.options))
    checks.before_exit(game, options)
    leave(game, options, by_keys)
