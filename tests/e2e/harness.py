# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real game under an X server as a person would: windows found by title, keys and clicks from
xdotool, screenshots read back as pixels."""

import os
import shutil
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


TWIPS_PER_PIXEL = 15
VICTORY_TITLES = ("Torvak Wins!", "Melzin wins!")


def at(left, top, width, height):
    """The middle of a control given in twips, as a point of its window in pixels."""
    return (left + width // 2) // TWIPS_PER_PIXEL, (top + height // 2) // TWIPS_PER_PIXEL


# Where a person clicks.
PLAY = at(4800, 3120, 1575, 615)
STORY_EXIT = at(2040, 3120, 1575, 615)
TWO_PLAYER = (240 + 200) // TWIPS_PER_PIXEL, (1680 + 127) // TWIPS_PER_PIXEL  # on the option's caption
DO_BATTLE = at(120, 2160, 1215, 375)
INSTRUCTIONS = at(1680, 2160, 1215, 375)
OPTIONS_EXIT = at(3600, 2160, 975, 375)


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_xvfb(*options):
    """An Xvfb of our own: (its process, its display ":N"). Xvfb chooses the display itself, taking its lock file
    atomically, and writes the number only once it accepts connections, so the display is ours alone. It does not
    reset when its last program leaves, so a test that starts the game again at once finds it ready."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset", *options], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number.isdigit():
        proc.kill()
        proc.wait()
        raise Failure(f"Xvfb did not start (status {proc.poll()})")
    return proc, f":{number}"


class Display:
    """The X server the tests use: the one scripts/test started, or our own Xvfb; with a window manager, always our
    own Xvfb with that window manager running on it."""

    def __init__(self, *xvfb_options, window_manager=None):
        self.proc = None
        self.wm = None
        self.name = "" if window_manager else os.environ.get("ZANDREL_E2E_DISPLAY", "")
        if not self.name:
            self.proc, self.name = start_xvfb(*xvfb_options)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        if window_manager:
            self.wm = subprocess.Popen(window_manager, env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            for _ in range(100):
                root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                      capture_output=True, text=True).stdout
                if "window id" in root:
                    break
                time.sleep(0.05)
            else:
                self.close()
                raise Failure(f"{window_manager[0]} did not start on {self.name}")

    def close(self):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


def copy_pictures(source, folder):
    """Copies the picture files of the folder source into folder."""
    for name in os.listdir(source):
        if name.endswith(".gif"):
            shutil.copy(os.path.join(source, name), folder)


class GameProcess:
    """What every started game has: its process (proc), its standard error (stderr) and a folder of its own
    (workdir), all given up by close()."""

    def wait_exit(self, timeout=10.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s")

    def close(self):
        """Ends the game if it still runs, removes its folder and gives back what it wrote on standard error (once:
        a second close gives back nothing)."""
        if self.stderr.closed:
            return ""
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr.seek(0)
        text = self.stderr.read()
        self.stderr.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
        return text


class Game(GameProcess):
    """The program started in a folder of its own that holds its picture files."""

    def __init__(self, display, program, pictures_dir=None, cwd=None, env=None, args=()):
        self.display = display
        self.workdir = tempfile.mkdtemp(prefix="zandrel-e2e-")
        if cwd is None:
            copy_pictures(pictures_dir or os.path.dirname(program), self.workdir)
        self.stderr = open(os.path.join(self.workdir, "stderr.txt"), "w+")
        self.proc = subprocess.Popen([program, *args], cwd=cwd or self.workdir, env=dict(display.env, **(env or {})),
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)

    def xdotool(self, *args, check_rc=True):
        result = subprocess.run(["xdotool", *args], env=self.display.env, capture_output=True, text=True)
        if check_rc and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def find_window(self, title, timeout=15.0):
        """The window id of the visible window with exactly this title."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            check(self.proc.poll() is None, f"the game ended (status {self.proc.returncode}) before '{title}' showed")
            out = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check_rc=False)
            ids = [line for line in out.splitlines() if line.strip()]
            if ids:
                return ids[-1]
            time.sleep(0.1)
        raise Failure(f"no window '{title}' within {timeout} s")

    def window_gone(self, title, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check_rc=False)
            if not out.strip():
                return True
            time.sleep(0.1)
        return False

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window, check_rc=False)
        time.sleep(0.15)

    def key(self, window, *keys):
        self.focus(window)
        for k in keys:
            self.xdotool("key", k)
            time.sleep(0.12)

    def hold(self, window, key, seconds):
        self.focus(window)
        self.xdotool("keydown", key)
        time.sleep(seconds)
        self.xdotool("keyup", key)
        time.sleep(0.3)

    def type_text(self, window, text):
        self.focus(window)
        self.xdotool("type", "--delay", "60", text)

    def visible(self, title):
        """The ids of the visible windows with exactly this title."""
        out = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check_rc=False)
        return [w for w in out.split() if w.strip()]

    def open_options(self, timeout=15.0):
        """Play on the story window, the warning answered: the options window's id."""
        story = self.find_window("The Story So Far...", timeout)
        self.click(story, *PLAY)
        self.key(self.find_window("Zandrel"), "Return")
        return self.find_window("Options")

    def do_battle(self, options, speed, two_players=True):
        """The speed typed over the proposed one, the number of players chosen, Do Battle pressed."""
        self.key(options, "ctrl+a")
        self.type_text(options, speed)
        if two_players:
            self.click(options, *TWO_PLAYER)
        self.click(options, *DO_BATTLE)

    def answer_until_won(self, timeout):
        """Answers every message box until a victory window shows: (its title or None, messages answered)."""
        answered = 0
        deadline = time.time() + timeout
        while time.time() < deadline:
            for title in VICTORY_TITLES:
                if self.visible(title):
                    return title, answered
            boxes = self.visible("Zandrel")
            if boxes:
                self.key(boxes[-1], "Return")
                answered += 1
            time.sleep(0.1)
        return None, answered

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, window, x, y):
        """A click at a point of the window's client area, in pixels; the window comes to the front first, as a
        person brings a covered window forward before clicking in it."""
        self.xdotool("windowraise", window, check_rc=False)
        time.sleep(0.1)
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.1)
        self.xdotool("click", "1")
        time.sleep(0.2)

    def screenshot(self, window):
        """The window's pixels as a Picture."""
        _, _, width, height = self.geometry(window)
        raw = subprocess.run(["import", "-silent", "-window", window, "-depth", "8", "rgb:-"],
                             env=self.display.env, capture_output=True, check=True).stdout
        check(len(raw) == width * height * 3, f"screenshot of {len(raw)} bytes for {width} x {height}")
        return Picture(width, height, raw)

    def save_png(self, window, path):
        subprocess.run(["import", "-silent", "-window", window, path], env=self.display.env, check=True)



class Picture:
    def __init__(self, width, height, raw):
        self.width = width
        self.height = height
        self.raw = raw

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]

    def find(self, colour, region=None, tolerance=0):
        """The bounding box (left, top, right, bottom) of the pixels of one colour, or None."""
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        r, g, b = colour
        left = top = 1 << 30
        right = bottom = -1
        for y in range(max(0, y0), min(self.height, y1)):
            row = y * self.width * 3
            for x in range(max(0, x0), min(self.width, x1)):
                i = row + x * 3
                if (abs(self.raw[i] - r) <= tolerance and abs(self.raw[i + 1] - g) <= tolerance
                        and abs(self.raw[i + 2] - b) <= tolerance):
                    left, top = min(left, x), min(top, y)
                    right, bottom = max(right, x), max(bottom, y)
        return None if right < 0 else (left, top, right, bottom)

    def count(self, colour, region=None):
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        n = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                if self.pixel(x, y) == colour:
                    n += 1
        return n


def keys_to_two_player_arena(game, speed):
    """The way a player without a mouse goes from the story to a battle: Space on the focused Play button, Return on
    the warning, the speed typed into the box that holds the focus, Tab to the choice of players, Down and Space to
    choose "Two player", Tab to Do Battle and Space. Gives back the options window."""
    story = game.find_window("The Story So Far...")
    time.sleep(0.3)
    game.key(story, "space")
    game.key(game.find_window("Zandrel"), "Return")
    options = game.find_window("Options")
    game.key(options, "ctrl+a")
    game.type_text(options, speed)
    game.key(options, "Tab", "Down", "space", "Tab", "space")
    return options


def end_game(game):
    """Ends a started game and prints what it wrote on standard error, and the signal that killed it, if any."""
    status = game.proc.poll()
    err = game.close()
    if err.strip():
        print("--- the game's standard error ---\n" + err)
    if status is not None and status < 0:
        print(f"the game died of signal {-status}")


def run_session(test, place, new_game, *test_args):
    """Runs one test function on a place to show windows (a display or a compositor, given up by its close()): the
    test gets start(...), which ends the game it started before and starts new_game(...). Prints the verdict and
    the last game's standard error, gives back the exit status."""
    game = None

    def start(*args, **kwargs):
        nonlocal game
        if game:
            end_game(game)
            game = None
        game = new_game(*args, **kwargs)
        return game

    try:
        test(start, *test_args)
        print("1 passed, 0 failed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        print("0 passed, 1 failed")
        return 1
    finally:
        try:
            if game:
                end_game(game)
        finally:
            place.close()


def run(test, window_manager=None):
    """Runs one test function with a display and the program named on the command line; prints and exits."""
    program = os.path.abspath(sys.argv[1])
    display = Display(window_manager=window_manager)

    def new_game(pictures_dir=None, program_path=None, cwd=None, env=None):
        return Game(display, program_path or program, pictures_dir, cwd, env)

    return run_session(test, display, new_game)
