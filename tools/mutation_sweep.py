#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A mutation sweep of the game's code: does a test notice when one design value or one comparison changes?

Each candidate change alters one token of the committed code (HEAD): a numeric literal becomes one more (off by one)
and a plausible other value (its last significant digit one higher, 2160 -> 2170, 13.5 -> 13.6; where that equals
the first, one less), and a comparison swaps strict for non-strict (< and <=, > and >=). The changes are applied one
at a time to a clean copy of HEAD in the tool's own folder (never the working tree), the unit tests' programs are
rebuilt with the debug preset (its layers are shared libraries, so most changes relink one library), and the tests
labelled `unit` run: first those of the changed folder's area, then the rest, each run stopping at the first failure.

Outcomes: caught (a test failed or timed out), survived (every unit test passed), did not build, and equivalent (the
change is in KNOWN_EQUIVALENTS below, with the reason no player or rule could tell it apart; it is not run).

Left out, as plainly not design values (the game's code is formatted with blanks around binary operators and none
inside template brackets, which is what tells them apart):
- literals inside template brackets (`std::array<Place, 9>`): the size of a table, which the compiler checks;
- literals inside subscripts (`holeThrows[r - 1]`): indices;
- literals 0 and 1 and every comparison in the head of a `for` loop: counters and bounds of a walk over a table
  (a wrong bound reads past the table, which is a crash to find with the sanitizers, not a design value);
- `<` and `>` without a blank on each side: template brackets, not comparisons; also `<<`, `>>`, `->` and `<=>`;
- literals in comments, strings, characters and preprocessor lines.

Resumable: each result is one JSON line appended to the results file, and a later run skips every candidate that has
a result (a candidate is known by its file, the text of its line and its place on that line, so it keeps its result
when lines above it move). `--retry-survivors` runs the survivors again, after a test was added for them.

A tool for people: a full sweep of the arena, screens and victory folders takes hours on two cores. Run it in the
background with nohup; it is no part of scripts/test and nothing counts its figures.

    tools/mutation_sweep.py --list                      # the candidates, and how many
    tools/mutation_sweep.py --sample 40 --seed 1        # a quick look
    nohup tools/mutation_sweep.py > sweep.log 2>&1 &    # the full sweep of arena, screens and victory
    tools/mutation_sweep.py --summary                   # what the results file says
    tools/mutation_sweep.py --retry-survivors           # after pinning
"""

import argparse
import dataclasses
import datetime
import fcntl
import hashlib
import io
import json
import os
import random
import re
import signal
import subprocess
import sys
import tarfile
import time
from pathlib import Path

DEFAULT_FOLDERS = ("arena", "screens", "victory")
SOURCE_SUFFIXES = (".cpp", ".h")

# Changes no player or rule could ever tell apart from the design. Each names the file (relative to the game's source
# root, so either layout), the text of the line (stripped), the change as `--list` shows it, and the reason in one
# line; the change `*` stands for every change on the line. The line's text is its key: it must stand on exactly one
# line of that file, and the change must be one the tool makes there, or every run stops and names the entry (a line
# that was edited or moved would otherwise drop its entry in silence, and the change would run as a survivor).
KNOWN_EQUIVALENTS = [
    # (file, line text, change, reason)
    # Placeholders of members that the window's Form_Load sets before anything reads them.
    ("arena/Arena.h", "std::int16_t livesP1 = 0; // only where the left side is an exit", "*",
     "the arenas' Form_Load sets it before anything reads it, where the left side is an exit as in both arenas"),
    ("arena/Arena.h", "std::int16_t livesP2 = 0; // only where the right side is an exit", "*",
     "the two-player arena's Form_Load sets it before anything reads it, and the practice arena never reads it"),
    ("arena/Arena.h", "std::int16_t ballSpeedX = 0;", "*", "Form_Load sets it before anything reads it"),
    ("arena/Arena.h", "std::int16_t ballSpeedY = 0;", "*", "Form_Load sets it before anything reads it"),
    ("victory/VictoryForms.h", "std::int16_t moveStep = 0;", "*", "Form_Load sets it before anything reads it"),
    ("screens/Module1.h", "double calibrationStart = 0; // seconds since midnight", "*",
     "the options window's Form_Load sets it before it reads it, and nothing else reads it"),
    # Tests of values that never reach the boundary: a heading's x and y are -1 or +1, never 0.
    ("arena/Arena.cpp", "if (imgBall.Top() >= Height() - bottomWallMargin && headingOf(ballDir).y > 0)", "> -> >=",
     "a heading's y is -1 or +1, never 0"),
    ("arena/Arena.cpp", "if (imgBall.Top() >= Height() - bottomWallMargin && headingOf(ballDir).y > 0)", "0 -> -1",
     "a heading's y is -1 or +1: above -1 is above 0"),
    ("arena/Arena.cpp", "if (imgBall.Top() <= 0 && headingOf(ballDir).y < 0)", "< -> <=",
     "a heading's y is -1 or +1, never 0"),
    ("arena/Arena.cpp", "if (imgBall.Top() <= 0 && headingOf(ballDir).y < 0)", "0 -> 1 #2",
     "a heading's y is -1 or +1: below 1 is below 0"),
    # A side's or a paddle's sign is -1 or +1, never 0.
    ("arena/Arena.cpp", "if (ballReaches(side.towards, side.towards < 0 ? leftExitLine : Width() - rightExitMargin))",
     "< -> <=", "a side's sign is -1 or +1, never 0"),
    ("arena/Arena.cpp", "if (ballReaches(side.towards, side.towards < 0 ? leftExitLine : Width() - rightExitMargin))",
     "0 -> 1", "a side's sign is -1 or +1: below 1 is below 0"),
    ("arena/Arena.cpp", "return towards < 0 ? imgBall.Left() <= line : imgBall.Left() >= line;", "< -> <=",
     "a side's sign is -1 or +1, never 0"),
    ("arena/Arena.cpp", "return towards < 0 ? imgBall.Left() <= line : imgBall.Left() >= line;", "0 -> 1",
     "a side's sign is -1 or +1: below 1 is below 0"),
    # The hole's draw: d is in [0, 1), so r = 1 + floor(4 d) is 1 to 4.
    ("arena/Arena.cpp", "if (r >= 1 && r <= int(holeThrows.size())) {", "1 -> 0",
     "the generator draws d from [0, 1), so r is never below 1"),
    ("arena/BallDir.h", "return BallDir((y > 0 ? 2 : 0) + (x > 0 ? 1 : 0));", "> -> >= #1",
     "a heading's y is -1 or +1, never 0"),
    ("arena/BallDir.h", "return BallDir((y > 0 ? 2 : 0) + (x > 0 ? 1 : 0));", "> -> >= #2",
     "a heading's x is -1 or +1, never 0"),
    ("arena/BallDir.h", "return BallDir((y > 0 ? 2 : 0) + (x > 0 ? 1 : 0));", "0 -> -1 #1",
     "a heading's y is -1 or +1: above -1 is above 0"),
    ("arena/BallDir.h", "return BallDir((y > 0 ? 2 : 0) + (x > 0 ? 1 : 0));", "0 -> -1 #3",
     "a heading's x is -1 or +1: above -1 is above 0"),
    # The computer's path: whole-twip Tops in steps of 20, turned at the walls. Turning a Top of exactly 0 or of the
    # bottom wall gives that same Top and the same next step; a Top of -1 left unturned is faced at the highest
    # place, as 1 is.
    ("arena/ComputerPlayer.cpp", "if (top < 0) {", "< -> <=", "a Top of 0 turned is 0, and the next step is the same"),
    ("arena/ComputerPlayer.cpp", "if (top < 0) {", "0 -> 1",
     "Tops are whole twips: below 1 is 0 or below, and a Top of 0 turned is 0"),
    ("arena/ComputerPlayer.cpp", "if (top < 0) {", "0 -> -1",
     "a path that ends at Top -1, not 1, is faced at the highest place either way, and the next step is the same"),
    ("arena/ComputerPlayer.cpp", "} else if (top > seat.bottomWall) {", "> -> >=",
     "a Top at the bottom wall turned is that same Top, and the next step is the same"),
    ("arena/ComputerPlayer.cpp", "for (int steps = 0; steps < 2000; ++steps) {", "*",
     "a path across the arena ends within 400 steps of 20 twips: the bound is never reached"),
    # Where a throw meets the paddle: the hole's Top plus or less the run to the paddle, within (-400, 5100) in the
    # two-player arena, so only the top wall turns it.
    ("arena/ComputerPlayer.cpp", "const float period = 2 * bottom;", "2 -> 3",
     "a throw's Top is above -bottom: folded over 3 bottoms it comes back as over 2"),
    ("arena/ComputerPlayer.cpp", "if (folded < 0)", "< -> <=", "a Top of exactly 0 folds to 0 either way"),
    ("arena/ComputerPlayer.cpp", "if (folded < 0)", "0 -> 1",
     "a Top within a twip of the top wall is faced at the highest place either way"),
    ("arena/ComputerPlayer.cpp", "if (folded < 0)", "0 -> -1",
     "a Top within a twip of the top wall is faced at the highest place either way"),
    ("arena/ComputerPlayer.cpp", "return folded > bottom ? period - folded : folded;", "> -> >=",
     "a Top at the bottom wall folds to itself"),
    ("arena/ComputerPlayer.cpp",
     "const float edge = seat.towards > 0 ? hole.Left() + hole.Width() + seat.ball.Width() / 2", "> -> >=",
     "a paddle's sign is -1 or +1, never 0"),
    ("arena/ComputerPlayer.cpp",
     "const float edge = seat.towards > 0 ? hole.Left() + hole.Width() + seat.ball.Width() / 2", "0 -> -1",
     "a paddle's sign is -1 or +1: above -1 is above 0"),
    ("arena/ComputerPlayer.cpp", "const float run = std::max(0.f, float(seat.towards) * (reachOf(seat) - edge));",
     "*", "each paddle's reach lies over 2000 twips beyond the hole: the run is never near 0"),
    ("arena/ComputerPlayer.cpp", "return std::abs(up - now) <= std::abs(down - now) ? up : down;", "<= -> <",
     "on a tie the throws up and down are equally near: neither is the nearer"),
    # The pace's guards and round-ups, for the one pace the game has: 75, 150 and 450 ms (pinned), whole looks.
    ("arena/ComputerPlayer.cpp", "m_look(std::max(pace.look, 1)),", "*",
     "the guard against a look of 0 ms: the game's look is 75 ms"),
    ("arena/ComputerPlayer.cpp", "m_delay((std::max(pace.reaction, 0) + m_look - 1) / m_look),", "0 -> 1",
     "the guard against a negative reaction: the game's is 450 ms"),
    ("arena/ComputerPlayer.cpp", "m_delay((std::max(pace.reaction, 0) + m_look - 1) / m_look),", "0 -> -1",
     "the guard against a negative reaction: the game's is 450 ms"),
    ("arena/ComputerPlayer.cpp", "m_delay((std::max(pace.reaction, 0) + m_look - 1) / m_look),", "1 -> 2",
     "450 ms is six whole looks of 75: rounded up either way it stays six"),
    ("arena/ComputerPlayer.cpp", "m_pace(std::max((pace.moveEvery + m_look - 1) / m_look, 1)),", "1 -> 2 #1",
     "150 ms is two whole looks of 75: rounded up either way it stays two"),
    ("arena/ComputerPlayer.cpp", "m_pace(std::max((pace.moveEvery + m_look - 1) / m_look, 1)),", "1 -> 2 #2",
     "the guard against a pace below one look: the game's is two"),
    ("arena/ComputerPlayer.cpp", "m_pace(std::max((pace.moveEvery + m_look - 1) / m_look, 1)),", "1 -> 0 #2",
     "the guard against a pace below one look: the game's is two"),
    # A move needs the paddle over half a step (100 twips) from where it is wanted, so the sign is never read at 0.
    ("arena/ComputerPlayer.cpp", "m_seat.step(off < 0 ? -1 : +1);", "< -> <=",
     "no move is made within half a step, so off is never 0 here"),
    ("arena/ComputerPlayer.cpp", "m_seat.step(off < 0 ? -1 : +1);", "0 -> 1",
     "no move is made within half a step, so off is never within a twip of 0 here"),
    ("arena/ComputerPlayer.cpp", "m_seat.step(off < 0 ? -1 : +1);", "0 -> -1",
     "no move is made within half a step, so off is never within a twip of 0 here"),
    # Melzin's shot: designed at 3840, 2880, moved by Form_Load to 3240, 2880 before the window shows or ticks.
    ("victory/VictoryForms.cpp", ".shotRect = {3840, 2880, 375, 255},", "3840 -> 3841",
     "Form_Load moves the shot to 3240 before anything shows or reads it"),
    ("victory/VictoryForms.cpp", ".shotRect = {3840, 2880, 375, 255},", "3840 -> 3850",
     "Form_Load moves the shot to 3240 before anything shows or reads it"),
    ("victory/VictoryForms.cpp", ".shotRect = {3840, 2880, 375, 255},", "2880 -> 2881",
     "Form_Load moves the shot to Top 2880 (shotStart) before anything shows or reads it"),
    ("victory/VictoryForms.cpp", ".shotRect = {3840, 2880, 375, 255},", "2880 -> 2890",
     "Form_Load moves the shot to Top 2880 (shotStart) before anything shows or reads it"),
    # The counting loop's start: one turn more or fewer of a million; the loop's only use is its running time, and a
    # turn (a nanosecond or two) is far below the clock's reading and the jitter of any run. The end value is pinned.
    ("screens/Calibration.cpp", "volatile double counter = 1;", "*",
     "one turn in a million of a loop that is only timed: below any clock's reading"),
]


@dataclasses.dataclass
class Candidate:
    path: str  # relative to the game's source root: arena/Arena.cpp
    line: int
    offset: int  # of the token in the file
    original: str
    replacement: str
    kind: str  # literal or comparison
    line_text: str
    key: str = ""
    equivalent: str = ""  # the reason, when it is a known equivalent

    token_index: int = 1  # which of the same changes on its line
    same_count: int = 1

    @property
    def change(self):
        return f"{self.original} -> {self.replacement}"

    @property
    def named_change(self):
        """The change as the known equivalents name it: `700 -> 701`, or `0 -> 1 #2` for the second on the line."""
        return self.change + (f" #{self.token_index}" if self.same_count > 1 else "")

    def describe(self):
        return f"{self.path}:{self.line}: {self.named_change}    {self.line_text}"


# --- Finding the candidates ---------------------------------------------------------------------------------------

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<number>(?:0[xX][0-9a-fA-F']+|\d[\d']*\.?[\d']*(?:[eE][+-]?\d+)?|\.\d[\d']*(?:[eE][+-]?\d+)?)[fFlLuU]*)
  | (?P<char>'(?:\\.|[^'\\\n])*')
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<op><=>|<<=|>>=|<=|>=|<<|>>|->|::|[<>\[\](){};,=])
  | (?P<space>\s+)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL)


def tokens(text):
    """The tokens of a C++ file, without comments, strings and preprocessor lines: (kind, text, offset)."""
    pos = 0
    at_line_start = True
    while pos < len(text):
        if at_line_start:
            stripped = len(text[pos:]) - len(text[pos:].lstrip(" \t"))
            if text.startswith("#", pos + stripped):
                end = pos
                while True:  # a preprocessor line, with its continuations
                    end = text.find("\n", end)
                    if end < 0 or text[end - 1] != "\\":
                        break
                    end += 1
                pos = len(text) if end < 0 else end
                continue
        m = TOKEN.match(text, pos)
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        at_line_start = kind == "space" and "\n" in m.group()
        if kind not in ("comment", "raw", "string", "char", "space"):
            yield kind, m.group(), m.start()
        pos = m.end()


def other_value(text):
    """The literal one higher, and the plausible other value: its last significant digit one higher, else one less."""
    body = re.match(r"0[xX][0-9a-fA-F']+|[0-9.'eE+-]*[0-9.]", text).group()
    suffix = text[len(body):]
    plain = body.replace("'", "")
    if plain.lower().startswith("0x"):
        value = int(plain, 16)
        return [f"{value + 1:#x}{suffix}", f"{value - 1:#x}{suffix}"]
    if re.fullmatch(r"\d+", plain):
        value = int(plain)
        digits = plain.rstrip("0")
        step = 10 ** (len(plain) - len(digits)) if value else 1
        others = [value + 1, value + step if step != 1 else value - 1]
        return [f"{v}{suffix}" for v in others]
    value = float(plain)
    if "e" in plain.lower():
        return [f"{value + 1!r}{suffix}", f"{value - 1!r}{suffix}"]
    decimals = len(plain.split(".")[1]) if "." in plain else 0
    mantissa = plain.split(".")[1] if decimals else ""
    last = len(mantissa.rstrip("0"))
    step = 10.0 ** -last if last else 1.0
    if step == 1.0:
        others = [value + 1, value - 1]
    else:
        others = [value + 1, value + step]
    width = max(decimals, last, 1 if "." in plain else 0)
    return [f"{v:.{width}f}{suffix}" for v in others]


def candidates_in(path_label, text):
    """Every candidate change of one file."""
    found = []
    depth_template = 0   # open template brackets
    depth_subscript = 0  # open subscripts
    for_paren = None     # parenthesis depth at which a for head closes
    paren = 0
    for kind, tok, offset in tokens(text):
        before = text[offset - 1] if offset else " "
        after = text[offset + len(tok)] if offset + len(tok) < len(text) else " "
        if kind == "ident" and tok == "for":
            for_paren = paren
        elif tok == "(":
            paren += 1
        elif tok == ")":
            paren -= 1
            if for_paren is not None and paren == for_paren:
                for_paren = None
        elif tok == "[":
            depth_subscript += 1
        elif tok == "]":
            depth_subscript = max(0, depth_subscript - 1)
        elif tok == "<" and not before.isspace():
            depth_template += 1
        elif tok == ">" and depth_template and not before.isspace():
            depth_template -= 1
        elif tok == ">>" and depth_template and not before.isspace():
            depth_template = max(0, depth_template - 2)
        elif tok in (";", "{", "}"):
            depth_template = 0  # no template bracket spans these: a stray `<` closes here
        in_for = for_paren is not None
        if kind == "number":
            if depth_template or depth_subscript:
                continue
            if in_for and tok.rstrip("uUlL") in ("0", "1"):
                continue
            for replacement in other_value(tok):
                found.append((offset, tok, replacement, "literal"))
        elif tok in ("<=", ">=") or (tok in ("<", ">") and before.isspace() and after.isspace()):
            if in_for or (tok in ("<", ">") and depth_template):
                continue
            swapped = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}[tok]
            found.append((offset, tok, swapped, "comparison"))
    result = []
    for offset, original, replacement, kind in found:
        line = text.count("\n", 0, offset) + 1
        start = text.rfind("\n", 0, offset) + 1
        end = text.find("\n", offset)
        line_text = text[start:end if end >= 0 else len(text)].strip()
        result.append(Candidate(path_label, line, offset, original, replacement, kind, line_text))
    return result


def name_candidates(cands):
    """Keys that survive a shift of lines: file, line text, which of the identical lines, which same token in it."""
    seen_lines = {}
    per_line = {}
    for c in cands:
        per_line.setdefault((c.path, c.line), []).append(c)
    line_occurrence = {}
    for (path, line), group in sorted(per_line.items()):
        text = group[0].line_text
        nth_line = seen_lines.setdefault((path, text), 0)
        seen_lines[(path, text)] += 1
        line_occurrence[(path, line)] = nth_line
        for c in group:
            same = [o for o in group if o.original == c.original and o.replacement == c.replacement]
            c.token_index = same.index(c) + 1
            c.same_count = len(same)
    for c in cands:
        raw = f"{c.path}\0{c.line_text}\0{line_occurrence[(c.path, c.line)]}\0{c.token_index}\0{c.change}"
        c.key = hashlib.sha1(raw.encode()).hexdigest()[:16]
    return cands


def equivalents_in(folders):
    return [entry for entry in KNOWN_EQUIVALENTS if entry[0].split("/")[0] in folders]


def stale_equivalents(repo, folders):
    """The known equivalents whose line no longer stands exactly once in its file, each with what is wrong."""
    stale = []
    for path, line_text, change, _ in equivalents_in(folders):
        folder = path.split("/")[0]
        try:
            source = game_root(repo, folder) / path
        except SystemExit:
            source = None
        lines = source.read_text(encoding="utf-8").splitlines() if source and source.is_file() else None
        found = 0 if lines is None else sum(line.strip() == line_text for line in lines)
        if found != 1:
            where = "no such file" if lines is None else f"on {found} lines"
            stale.append(f"{path}: \"{line_text}\" ({change}): {where}")
    return stale


def unmatched_equivalents(cands, folders):
    """The known equivalents whose line stands in its file but whose change the tool does not make there."""
    unmatched = []
    for path, line_text, change, _ in equivalents_in(folders):
        wanted_change, _, nth = change.partition(" #")
        if not any(c.path == path and c.line_text == line_text and wanted_change in ("*", c.change)
                   and (not nth or int(nth) == c.token_index) for c in cands):
            unmatched.append(f"{path}: \"{line_text}\" ({change}): no such change on the line")
    return unmatched


def check_equivalents(repo, folders, cands):
    """Stops the run, naming each entry, when a known equivalent of the folders no longer matches the code exactly
    once."""
    wrong = stale_equivalents(repo, folders)
    wrong += [w for w in unmatched_equivalents(cands, folders) if w.split(" (")[0] not in {s.split(" (")[0] for s in wrong}]
    if wrong:
        raise SystemExit("mutation_sweep: known equivalents that no longer match the code (edit or remove them):\n  "
                         + "\n  ".join(wrong))


def mark_equivalents(cands):
    for c in cands:
        for path, line_text, change, reason in KNOWN_EQUIVALENTS:
            wanted_change, _, nth = change.partition(" #")
            if path != c.path or line_text != c.line_text or wanted_change not in ("*", c.change):
                continue
            if nth and int(nth) != c.token_index:
                continue
            c.equivalent = reason


def game_root(repo, folder):
    """The folder's source root in either layout: src/game/<name> when it exists, else src/<name>."""
    for root in (repo / "src" / "game", repo / "src"):
        if (root / folder).is_dir():
            return root
    raise SystemExit(f"mutation_sweep: no folder {folder} under src/game or src")


def list_candidates(repo, folders):
    cands = []
    for folder in folders:
        root = game_root(repo, folder)
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                label = path.relative_to(root).as_posix()
                cands += candidates_in(label, path.read_text(encoding="utf-8"))
    name_candidates(cands)
    check_equivalents(repo, folders, cands)
    mark_equivalents(cands)
    return cands


# --- The clean copy and its build ---------------------------------------------------------------------------------

class Tree:
    """A copy of HEAD in the tool's folder, built with the debug preset."""

    def __init__(self, repo, work, jobs, log):
        self.repo = repo
        self.source = work / "tree"
        self.build = self.source / "build" / "debug"
        self.manifest = work / "tree-files.json"
        self.jobs = jobs
        self.log = log
        self.commit = ""

    def sync(self):
        """Makes the copy equal HEAD. Only changed files are written, so the build redoes only what changed."""
        self.commit = git(self.repo, "rev-parse", "HEAD").strip()
        data = subprocess.run(["git", "-C", str(self.repo), "archive", "--format=tar", "HEAD"], check=True,
                              stdout=subprocess.PIPE).stdout
        written = 0
        names = []
        with tarfile.open(fileobj=io.BytesIO(data)) as tar:
            for member in tar:
                target = self.source / member.name
                if member.isdir():
                    target.mkdir(parents=True, exist_ok=True)
                    continue
                names.append(member.name)
                if member.issym():
                    if not target.is_symlink() or os.readlink(target) != member.linkname:
                        target.unlink(missing_ok=True)
                        target.parent.mkdir(parents=True, exist_ok=True)
                        target.symlink_to(member.linkname)
                        written += 1
                    continue
                content = tar.extractfile(member).read()
                if target.is_file() and not target.is_symlink() and target.read_bytes() == content:
                    continue
                target.parent.mkdir(parents=True, exist_ok=True)
                target.unlink(missing_ok=True)
                target.write_bytes(content)
                target.chmod(0o755 if member.mode & 0o111 else 0o644)
                written += 1
        if self.manifest.exists():
            for old in set(json.loads(self.manifest.read_text())) - set(names):
                (self.source / old).unlink(missing_ok=True)
        self.manifest.write_text(json.dumps(names))
        self.log(f"copy of {self.commit[:12]} in {self.source}: {written} files written")

    def configure(self):
        if not (self.build / "build.ninja").exists():
            run_logged(["cmake", "--preset", "debug"], self.source, self.log, check=True)

    def build_targets(self, targets):
        """Builds the given outputs (paths relative to the build folder); False when it does not build."""
        result = run_logged(["cmake", "--build", str(self.build), f"-j{self.jobs}", "--target", *targets],
                            self.source, self.log)
        return result.returncode == 0


def git(repo, *args):
    return subprocess.run(["git", "-C", str(repo), *args], check=True, stdout=subprocess.PIPE, text=True).stdout


def run_logged(command, cwd, log, check=False, timeout=None):
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=timeout)
    if result.returncode != 0:
        log(f"$ {' '.join(command)}  (exit {result.returncode})\n" + tail(result.stdout, 40))
        if check:
            raise SystemExit(f"mutation_sweep: {command[0]} failed")
    return result


def tail(text, lines):
    return "\n".join(text.splitlines()[-lines:])


# --- The unit tests -----------------------------------------------------------------------------------------------

@dataclasses.dataclass
class UnitTest:
    name: str
    area: str
    outputs: list  # what must be built for it, relative to the build folder


def unit_tests(tree):
    """The tests labelled unit, each with its area (the tests/<area> folder that declares it) and what it runs."""
    listing = subprocess.run(["ctest", "--test-dir", str(tree.build), "--show-only=json-v1", "-L", "^unit$"],
                             check=True, stdout=subprocess.PIPE, text=True).stdout
    build = tree.build.resolve()
    tests = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        workdir = Path(properties.get("WORKING_DIRECTORY", build))
        parts = workdir.resolve().relative_to(build).parts if workdir.resolve().is_relative_to(build) else ()
        area = parts[1] if len(parts) > 1 and parts[0] == "tests" else ""
        if "." in test["name"]:
            area = test["name"].split(".")[0]
        outputs = []
        for argument in test.get("command", []):
            value = argument.split("=", 1)[1] if argument.startswith("-D") and "=" in argument else argument
            path = Path(value)
            if path.is_absolute() and path.resolve().is_relative_to(build) and path.resolve() != build:
                outputs.append(path.resolve().relative_to(build).as_posix())
        tests.append(UnitTest(test["name"], area, outputs))
    return tests


def run_tests(tree, tests, jobs, timeout):
    """Runs the tests, stopping at the first failure; returns the name of the first that failed, or ''."""
    if not tests:
        return ""
    pattern = "^(" + "|".join(re.escape(t.name) for t in tests) + ")$"
    result = subprocess.run(["ctest", "--test-dir", str(tree.build), "-L", "^unit$", "-R", pattern,
                             "--stop-on-failure", "--timeout", str(timeout), f"-j{jobs}"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode == 0:
        return ""
    for line in result.stdout.splitlines():
        m = re.match(r"\s*\d+/\d+ Test\s+#\d+: (\S+) \.+\**(.*?)\s+[\d.]+ sec", line)
        if m and "Passed" not in m.group(2):
            status = m.group(2).strip()
            return m.group(1) + ("" if status == "Failed" else f" ({status})")
    return "ctest: " + tail(result.stdout, 1)


# --- The sweep ----------------------------------------------------------------------------------------------------

class Results:
    """The results file: one JSON line a result, appended; the latest for a candidate counts."""

    def __init__(self, path):
        self.path = path
        self.latest = {}
        if path.exists():
            for line in path.read_text().splitlines():
                if line.strip():
                    record = json.loads(line)
                    self.latest[record["key"]] = record

    def add(self, record):
        self.path.parent.mkdir(parents=True, exist_ok=True)
        with self.path.open("a") as f:
            f.write(json.dumps(record) + "\n")
        self.latest[record["key"]] = record


def try_candidate(c, tree, tests, args, log):
    """Applies one change to the copy, rebuilds, tests, and puts the file back."""
    root = game_root(tree.source, c.path.split("/")[0])
    path = root / c.path
    original = path.read_text(encoding="utf-8")
    if original[c.offset:c.offset + len(c.original)] != c.original:
        raise SystemExit(f"mutation_sweep: the copy of {c.path} differs from the candidate list")
    started = time.monotonic()
    area = c.path.split("/")[0]
    first = [t for t in tests if t.area == area]
    rest = [t for t in tests if t.area != area]
    outcome, failed = "survived", ""
    try:
        path.write_text(original[:c.offset] + c.replacement + original[c.offset + len(c.original):],
                        encoding="utf-8")
        for stage in (first, rest):
            outputs = sorted({o for t in stage for o in t.outputs})
            if not stage:
                continue
            if not tree.build_targets(outputs):
                outcome = "did not build"
                break
            failed = run_tests(tree, stage, args.jobs, args.timeout)
            if failed:
                outcome = "caught"
                break
    finally:
        path.write_text(original, encoding="utf-8")
    return {"key": c.key, "file": c.path, "line": c.line, "change": c.change, "kind": c.kind,
            "text": c.line_text, "outcome": outcome, "test": failed, "commit": tree.commit[:12],
            "seconds": round(time.monotonic() - started, 1),
            "when": datetime.datetime.now().isoformat(timespec="seconds")}


def chosen(cands, args, results):
    todo = cands
    if args.grep:
        todo = [c for c in todo if re.search(args.grep, c.describe())]
    if args.sample:
        drawn = random.Random(args.seed).sample(todo, min(args.sample, len(todo)))
        todo = sorted(drawn, key=lambda c: (c.path, c.offset))
    if args.retry_survivors:
        return [c for c in todo if results.latest.get(c.key, {}).get("outcome") == "survived" and not c.equivalent]
    return [c for c in todo if c.key not in results.latest]


def sweep(repo, cands, args):
    work = args.work
    work.mkdir(parents=True, exist_ok=True)
    lock = open(work / "lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        raise SystemExit(f"mutation_sweep: another sweep is using {work}")
    results = Results(args.results)
    todo = chosen(cands, args, results)
    log = make_log()
    log(f"{len(todo)} candidates to try of {len(cands)}; results in {args.results}")
    if not todo:
        return results

    tree = Tree(repo, work, args.jobs, log)
    tree.sync()
    tree.configure()
    if not tree.build_targets(["all"]):
        raise SystemExit("mutation_sweep: the unmodified copy does not build")
    tests = unit_tests(tree)  # ctest names a test's program only once it is built
    failed = run_tests(tree, tests, args.jobs, args.timeout)
    if failed:
        raise SystemExit(f"mutation_sweep: {failed} fails on the unmodified copy; fix it first")
    log(f"the unmodified copy passes its {len(tests)} unit tests")
    tree_cands = {c.key: c for c in list_candidates(tree.source, args.folders)}

    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    for n, c in enumerate(todo, 1):
        if c.equivalent:
            record = {"key": c.key, "file": c.path, "line": c.line, "change": c.change, "kind": c.kind,
                      "text": c.line_text, "outcome": "equivalent", "test": c.equivalent,
                      "commit": tree.commit[:12], "seconds": 0,
                      "when": datetime.datetime.now().isoformat(timespec="seconds")}
        elif c.key not in tree_cands:
            log(f"[{n}/{len(todo)}] not in HEAD (uncommitted?): {c.describe()}")
            continue
        else:
            record = try_candidate(tree_cands[c.key], tree, tests, args, log)
        results.add(record)
        log(f"[{n}/{len(todo)}] {record['outcome']:<13} {c.path}:{c.line}: {c.change}  {record['test']}"
            f"  ({record['seconds']} s)")
    return results


def make_log():
    def log(message):
        print(f"{datetime.datetime.now():%H:%M:%S} {message}", flush=True)
    return log


def summary(cands, results):
    counts = {"caught": 0, "survived": 0, "did not build": 0, "equivalent": 0, "not run": 0}
    listed = {"survived": [], "did not build": []}
    for c in cands:
        record = results.latest.get(c.key)
        outcome = "equivalent" if c.equivalent else (record["outcome"] if record else "not run")
        counts[outcome] = counts.get(outcome, 0) + 1
        if outcome in listed:
            listed[outcome].append(c)
    print(f"{len(cands)} candidates: " + ", ".join(f"{v} {k}" for k, v in counts.items()))
    for outcome, items in listed.items():
        if items:
            print(f"\n{outcome}:")
            for c in items:
                print("  " + c.describe())


def main():
    repo = Path(git(Path(__file__).resolve().parent, "rev-parse", "--show-toplevel").strip())
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folders", nargs="*", default=list(DEFAULT_FOLDERS),
                        help="folders of the game's code (src/game/<name> or src/<name>); default: %(default)s")
    parser.add_argument("--list", action="store_true", help="list the candidates and stop")
    parser.add_argument("--summary", action="store_true", help="sum up the results file and stop")
    parser.add_argument("--sample", type=int, default=0, help="try only N candidates drawn at random")
    parser.add_argument("--seed", type=int, default=1, help="the seed of the draw (default 1)")
    parser.add_argument("--grep", help="try only candidates whose line in --list matches this expression")
    parser.add_argument("--retry-survivors", action="store_true", help="try again the candidates that survived")
    parser.add_argument("--work", type=Path, default=repo / "build" / "mutation",
                        help="the tool's folder: the copy, its build and the lock (default: %(default)s)")
    parser.add_argument("--results", type=Path, help="the results file (default: WORK/results.jsonl)")
    parser.add_argument("--jobs", type=int, default=2, help="build and test jobs (default 2)")
    parser.add_argument("--timeout", type=int, default=120, help="seconds before a test counts as hung")
    args = parser.parse_args()
    args.work = args.work.resolve()
    args.results = (args.results or args.work / "results.jsonl").resolve()
    if args.work == repo or repo.is_relative_to(args.work):
        parser.error("--work must be a folder of its own")

    cands = list_candidates(repo, args.folders)
    if args.list:
        for c in cands:
            print(("equivalent  " if c.equivalent else "") + c.describe())
        kinds = {k: sum(c.kind == k for c in cands) for k in ("literal", "comparison")}
        print(f"{len(cands)} candidates: {kinds['literal']} literal changes, {kinds['comparison']} comparisons, "
              f"{sum(bool(c.equivalent) for c in cands)} known equivalents")
        return
    if not args.summary:
        try:
            sweep(repo, cands, args)
        except KeyboardInterrupt:
            print("mutation_sweep: stopped; the results so far are kept", file=sys.stderr)
    summary(cands, Results(args.results))


if __name__ == "__main__":
    main()
