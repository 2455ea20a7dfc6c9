# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A network battle between two real games, each on an X server of its own, the joiner reaching the host through a
relay on the loopback that delays and loses datagrams (relay.py, seeded, so every run meets the same network). The
host prints its port and join code, goes through the story and the options and presses Do Battle: the arena opens on
both games. Torvak's keys at the host and Melzin's at the joiner each move his own paddle, on both screens, and the
other player's keys move nothing there. Every box opens on both games and looks the same on both; in the game that
answers first the Earth waits where it is until the other has answered too, and then both play on. The battle ends
with the same victory window on both, and both print the same last confirmed tick and checksum. Then a second pair
of games: the joiner killed mid-battle, the host shows its box within 5 s and is back on its options window; and a
third: the relay cuts the link mid-battle, and both games show their box within 5 s. Skipped (status 77) when the
game offers no network battle (no --host in its --help). Run as: test_network_battle.py PROGRAM"""

import contextlib
import re
import subprocess
import sys
import time

from driver import Failure, Game, check, end_game, run, wait_until
from flow import EARTH_BLUE, Checks, measure, open_options, paddle_tops, start_battle
from relay import Relay
from xserver import XServer

HOST_LINE = re.compile(r"^Network battle: port (\d+), join code ([A-Z0-9-]+)$", re.MULTILINE)
OVER_LINE = re.compile(r"^Network battle over: tick (\d+), checksum ([0-9a-f]{16})$", re.MULTILINE)
# The battle's speed: the Earth takes about 5 s to its first exit, time enough for the keys.
SPEED = "60"
# A poor network, the same in every run.
LINK = {"delay": 0.03, "jitter": 0.02, "loss": 0.05, "seed": 20261218}
KEY_STEP = 200
# The most the Earth moves in a tick, in pixels: 150 twips, beyond its start speed of 40 and its 65 after the hole.
STEP_PIXELS = 10
# What the rules allow a player who has left: the other game says so within this time.
LEFT_WITHIN = 5.0


def offered(program):
    """Whether the game offers a network battle: its --help names --host."""
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30).stdout
    return "--host" in help_text


class Pair:
    """A host on the test's X server and a joiner on a second one, joined through a relay: started with the host's
    printed line, ended as the test ends."""

    def __init__(self, start, second, stack):
        self.host = start(args=["--host", "0"])
        printed = wait_until(lambda: HOST_LINE.search(self.host.output()), 30)
        check(printed, f"the host printed no line of its port and join code: {self.host.output()!r}")
        port, self.code = int(printed.group(1)), printed.group(2)
        self.host.note(f"the host listens on port {port}, join code {self.code}")
        self.relay = Relay(port, **LINK)
        stack.callback(self.relay.close)
        self.joiner = Game(second, self.host.program, args=["--join", f"127.0.0.1:{self.relay.port}", self.code])
        stack.callback(end_game, self.joiner)
        self.layout = self.host.layout
        self.host_arena = self.joiner_arena = None

    def games(self):
        return (self.host, self.host_arena), (self.joiner, self.joiner_arena)

    def open_arenas(self):
        """The story, the options, the speed, two players and Do Battle at the host: the arena on both games."""
        options = open_options(self.host, False, Checks())
        reached = wait_until(lambda: self.relay.passed("in") >= 2 and self.relay.passed("out") >= 2, 30)
        check(reached, f"the joiner never reached the host through the relay: {dict(self.relay.counts)}")
        self.host_arena = start_battle(self.host, options, SPEED, by_keys=False)
        self.joiner_arena = self.joiner.find(self.layout.arena)
        self.joiner.note("the arena opened at the joiner")

    def boxes(self):
        return [game.all(self.layout.box) for game in (self.host, self.joiner)]

    def won(self):
        return [[w.title for w in game.windows() if w.title in self.layout.victories] for game in (self.host,
                                                                                                    self.joiner)]


def earth_box(game, arena):
    """Where the Earth's blue shows in the arena (a part of it, where a star or a paddle covers the rest): in the next
    picture that shows any within 2 s, else None (behind the black hole, say)."""
    return game.screenshot(arena, shows=lambda shot: shot.find(EARTH_BLUE), timeout=2).find(EARTH_BLUE)


def earth_waits(game, arena, place, seconds=1.5):
    """Whether every picture of the arena for `seconds` shows the Earth at place, or at one other place within a
    step of it: the tick whose exit opened the box ends, once the box is answered, with the Earth's move from there."""
    moved = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        now = earth_box(game, arena)
        if now != place:
            if now is None or max(abs(a - b) for a, b in zip(now, place)) > STEP_PIXELS:
                return False
            moved.add(now)
        time.sleep(0.1)
    return len(moved) <= 1


def answer_on_both(pair, number):
    """A box that has opened on one game opens on the other too, and looks the same there, the Earth at the same place
    on both; the one answered first (the host's for even numbers, the joiner's for odd ones) leaves its Earth there
    until the other is answered too: then both play on, or both show the winner's window. Gives the winner's title,
    or None."""
    layout = pair.layout
    shown = []
    for game, arena in pair.games():
        box = game.find(layout.box, timeout=15)
        # In front (a key for the arena may have raised the arena over it), focused, and the pointer away from its
        # button: a box drawn as the other's.
        game.driver.focus(box)
        game.driver.run("xdotool", "mousemove", "0", "0")
        box = game.ready(box)
        shown.append((game, arena, box, game.screenshot(box).raw, earth_box(game, arena)))
    check(shown[0][3] == shown[1][3], f"box {number}: the two games show different boxes")
    check(shown[0][4] == shown[1][4], f"box {number}: the Earth waits at {shown[0][4]} at the host, at "
                                      f"{shown[1][4]} at the joiner")
    first, second = shown if number % 2 == 0 else shown[::-1]
    first[0].key(first[2], "Return")
    check(first[0].gone(layout.box), f"box {number}: the box stays open after Return")
    # After the last box the Earth is parked and the winner's window opens (over the arena, a moment later): only an
    # arena with no winner's window keeps the Earth where the box found it.
    waits = earth_waits(first[0], first[1], first[4])
    check(waits or wait_until(lambda: pair.won()[first is not shown[0]], 5),
          f"box {number}: the arena that answered first played on while the other game's box was open")
    second[0].key(second[2], "Return")
    check(second[0].gone(layout.box), f"box {number}: the box stays open after Return")

    def outcome():
        won = pair.won()
        if any(won):
            return all(won) and ("won", won)
        moved = [earth_box(game, arena) != place for game, arena, _, _, place in shown]
        return all(moved) and ("on", None)
    result = wait_until(outcome, 20)
    check(result, f"box {number}: neither both arenas played on nor both games showed a winner: {pair.won()}")
    if result[0] == "on":
        pair.host.note(f"box {number}: seen on both, answered first at the {'host' if first is shown[0] else 'joiner'}"
                       f", and both play on")
        return None
    check(result[1][0] == result[1][1], f"the host shows {result[1][0]}, the joiner {result[1][1]}")
    return result[1][0][0]


def agreed_tops(pair):
    """The paddles' tops once both screens show them at the same places."""
    tops = []

    def agree():
        tops[:] = [measure(game, arena, paddle_tops, "the paddles") for game, arena in pair.games()]
        return tops[0] == tops[1]
    check(wait_until(agree, 10), f"the screens never agreed on the paddles: {tops}")
    return tops[0]


def each_his_own_paddle(pair, boxes):
    """Z twice and Up at the host, Up and A at the joiner: on both screens Torvak's paddle two steps down and
    Melzin's one step up (the host's Up and the joiner's A move nothing). A life lost meanwhile resets the paddles:
    its box is answered on both and the keys are tried again. Gives the number of boxes answered."""
    step = pair.layout.pixels(KEY_STEP)
    for _ in range(5):
        torvak, melzin = agreed_tops(pair)
        pair.host.key(pair.host_arena, "z", "z", "Up")
        pair.joiner.key(pair.joiner_arena, "Up", "a")
        expected = (torvak + 2 * step, melzin - step)

        def arrived():
            if any(pair.boxes()):
                return "a box"
            tops = [paddle_tops(game.screenshot(arena)) for game, arena in pair.games()]
            return all(t and all(abs(v - e) <= 1.5 for v, e in zip(t, expected)) for t in tops) and "there"
        # Keys reach a busy game late: for at most 10 s; and a little later, so that a move too many shows too.
        came = wait_until(arrived, 10)
        time.sleep(0.3)
        after = [measure(game, arena, paddle_tops, "the paddles") for game, arena in pair.games()]
        if came == "a box" or any(pair.boxes()):
            pair.host.note("a life was lost while the keys were checked: again")
            check(answer_on_both(pair, boxes) is None, "the battle ended while the keys were checked")
            boxes += 1
            continue
        for where, tops in zip(("host", "joiner"), after):
            check(all(abs(v - e) <= 1.5 for v, e in zip(tops, expected)),
                  f"at the {where} the paddles went from {(torvak, melzin)} to {tops}, not to {expected}: Torvak two "
                  f"steps down at the host's Z, Melzin one step up at the joiner's Up, nothing for the other keys")
        pair.host.note(f"the paddles went from {(torvak, melzin)} to {after[0]} on both screens")
        return boxes
    raise Failure("a life was lost every time the keys were checked")


def to_the_end(pair, boxes, timeout=240):
    """Every box answered on both games until the winner's window shows on both: its title, and the boxes."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if any(pair.boxes()):
            winner = answer_on_both(pair, boxes)
            boxes += 1
            if winner:
                return winner, boxes
        time.sleep(0.1)
    raise Failure(f"no winner within {timeout} s ({boxes} boxes answered)")


def battle_to_victory(start, second, stack):
    pair = Pair(start, second, stack)
    pair.open_arenas()
    boxes = each_his_own_paddle(pair, 0)
    winner, boxes = to_the_end(pair, boxes)
    check(boxes >= 3, f"the battle ended after only {boxes} boxes")
    pair.host.note(f"{winner} on both games after {boxes} boxes")
    ends = [wait_until(lambda g=game: OVER_LINE.search(g.output()), 10) for game in (pair.host, pair.joiner)]
    check(all(ends), f"a game printed no line of the battle's end: {pair.host.output()!r}, {pair.joiner.output()!r}")
    check(ends[0].groups() == ends[1].groups(),
          f"the games ended on other states: host {ends[0].group(0)!r}, joiner {ends[1].group(0)!r}")
    pair.host.note(f"both: {ends[0].group(0)}; the relay lost {pair.relay.counts['lost', 'in']} of "
                   f"{pair.relay.counts['seen', 'in']} datagrams in, {pair.relay.counts['lost', 'out']} of "
                   f"{pair.relay.counts['seen', 'out']} out")
    return pair


def battle_on(start, second, stack):
    """A new pair of games whose battle is on: the Earth moves at the joiner, and no box is open."""
    pair = Pair(start, second, stack)
    pair.open_arenas()
    place = earth_box(pair.joiner, pair.joiner_arena)
    check(wait_until(lambda: earth_box(pair.joiner, pair.joiner_arena) != place, 10),
          "the Earth never moved at the joiner")
    check(not any(pair.boxes()), "a box opened before the battle was cut short")
    return pair


def box_within(game, since, what):
    """A box shows on the game within 5 s of since; each look is one quick question to its X server, so that the time
    measured is the game's and not the asking's."""
    title = f"^{re.escape(game.layout.box)}$"
    ask = ("xdotool", "search", "--all", "--onlyvisible", "--pid", str(game.pid), "--name", title)
    check(wait_until(lambda: game.driver.run(*ask).split(), 15, 0.02), f"no box within 15 s of {what}")
    took = time.monotonic() - since
    game.note(f"a box {took:.2f} s after {what}")
    check(took <= LEFT_WITHIN, f"the box came {took:.2f} s after {what}, not within {LEFT_WITHIN} s")


def host_back_on_options(pair):
    """The host's arena has gone; its box answered, the host is on its options window."""
    check(pair.host.gone(pair.layout.arena), "the host's arena stays on screen after the joiner left")
    pair.host.key(pair.host.find(pair.layout.box), "Return")
    check(pair.host.gone(pair.layout.box), "the host's box stays open after Return")
    pair.host.find(pair.layout.options)
    pair.host.note("the host is back on its options window")


def joiner_killed(start, second, stack):
    """Mid-battle the joiner's process is killed: within 5 s the host shows its box, and its options window."""
    pair = battle_on(start, second, stack)
    pair.joiner.proc.kill()
    box_within(pair.host, time.monotonic(), "the joiner was killed, at the host")
    host_back_on_options(pair)
    return pair


def link_cut(start, second, stack):
    """Mid-battle the relay cuts the link: within 5 s each game shows its box, and the host its options window."""
    pair = battle_on(start, second, stack)
    pair.relay.cut()
    cut = time.monotonic()
    box_within(pair.host, cut, "the link was cut, at the host")
    box_within(pair.joiner, cut, "the link was cut, at the joiner")
    host_back_on_options(pair)
    return pair


def test(start, driver):
    with contextlib.ExitStack() as stack:
        second = XServer(name="a second Xvfb")
        stack.callback(second.close)
        second.layout = driver.layout
        end_game(battle_to_victory(start, second, stack).joiner)
        end_game(joiner_killed(start, second, stack).joiner)
        link_cut(start, second, stack)


if __name__ == "__main__":
    if not offered(sys.argv[1]):
        print(f"SKIP: {sys.argv[1]} offers no network battle (no --host in its --help)")
        sys.exit(77)
    sys.exit(run(XServer, test))
