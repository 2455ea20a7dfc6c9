# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""One way to drive the real game, whatever shows its windows. A new test is one file: a function test(start,
driver) that starts the game and drives it through the verbs below, and a line that runs it on a back end:

    import sys
    from driver import check, run
    from flow import Checks, open_options, start_battle
    from xserver import XServer

    def test(start, driver):
        game = start()          # the program named on the command line, in a folder of its own
        options = open_options(game, False, Checks())
        arena = start_battle(game, options, "300", by_keys=False)
        game.key(arena, "z")
        check(..., "what went wrong")

    if __name__ == "__main__":
        sys.exit(run(XServer, test))    # prints "1 passed, 0 failed" or the failure; gives the exit status

and one line in tests/e2e/CMakeLists.txt: zandrel_add_e2e(e2e.<name> test_<name>.py). Titles and controls come from
game.layout (layout.py: layout.story, .options, .arena, .practice, .victories, .box; layout.point(title, control)),
never from copies; flow.py holds the game played through and its steps (open_options, start_battle, answer_until_won,
to_victory, leave, play).

The verbs of a Game (start() gives one, with Game's keywords env, args, cwd, wrapper and log when needed; start()
again ends the last game and starts another; game.driver is the back end, game.layout the layout):

    Windows   find(title, active=None, timeout=30)   the window with that title, waited for: a Window with .title,
                                                     .x .y .width .height (its client area on the screen), .active
                                                     (has the keyboard), .parent (its owner's title, where known)
              find_given(title)                      the same, with the keyboard where the desktop gives it
              all(title), windows()                  the windows that show now (none waited for)
              gone(title, timeout=30)                whether no window of that title shows within the time
              bring_forward(window)                  to the front with the keyboard, as a person does it
    Keys      key(window, *combos)                   keys ("z", "Return", "ctrl+a") pressed and released, for the
                                                     window (on a desktop: wherever the desktop put the keyboard)
              press(combo)                           a key or chord wherever the keyboard is, no window focused
              type_text(window, text)                each character as a key
              hold(window, name, seconds)            a key held down, then released
              taps(window, name, count)              count taps at machine speed, each release sent in the same
                                                     instant as the next press; raises NotOffered where the back
                                                     end's input cannot (catch it, say so and go on)
    Mouse     click(window, control or (x, y))       a left click on a control of the window's layout or a point of
                                                     its client area, once the window has painted
    Pictures  screenshot(window, shows=None)         the client area as a Picture (.pixel(x, y), .find(colour),
                                                     .crop(...)), taken only once the window has painted; with
                                                     shows, once shows(picture) holds (the last one when it never
                                                     does)
    Process   wait_exit(timeout=30)                  the exit status; pid; error_output() and output(), what it has
                                                     written on standard error and output; note(text) prints a line
                                                     with the seconds since the start

check(condition, message) fails the test; wait_until(condition, timeout) waits for a condition, never for a time.

The back ends (a Driver each, passed to run): xserver.XServer (Xvfb, bare or with a window manager's command line),
sway.Sway (a headless sway, the game on Wayland, or on its Xwayland with xwayland=True), sway.WtypeSway (sway with a
keyboard that comes and goes), desktops.DESKTOPS (GNOME's mutter and KDE's KWin, on Wayland and on X11). What a back
end can and cannot do is in Driver's own description."""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from layout import Layout

# Key names are places on a US keyboard, named as xdotool names the keys there; the codes are Linux's input codes.
KEY_CODES = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "space": 57, "Up": 103,
             "Down": 108, "Left": 105, "Right": 106, "Home": 102, "End": 107, "Delete": 111, "F13": 183}
for _row, _first in (("1234567890", 2), ("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    KEY_CODES.update({c: _first + i for i, c in enumerate(_row)})

# The unprivileged user that runs the compositors, which refuse root, and the game under them, when we are root.
USER = "zandrel-e2e"


class Failure(Exception):
    pass


class NotOffered(Failure):
    """A verb the back end cannot do as asked (its message says why): the test says so and goes on without it."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(condition, timeout, pause=0.1):
    """Asks condition() until it gives something true, for at most timeout seconds: that value, or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(pause)


def user_ids(user):
    """(uid, gid) of the user, created as a system user without a home when missing (by another test meanwhile,
    perhaps: useradd then fails, or finds the user list locked, and we look again)."""
    for _ in range(50):
        try:
            entry = pwd.getpwnam(user)
            return entry.pw_uid, entry.pw_gid
        except KeyError:
            subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", user],
                           capture_output=True)
        time.sleep(0.1)
    raise Failure(f"could not create the user {user}")


def as_user(user):
    """The Popen arguments that run a program as the user (nothing when we already are that user)."""
    if not user or os.geteuid() != 0:
        return {}
    uid, gid = user_ids(user)
    return {"user": uid, "group": gid, "extra_groups": []}


def give_to(user, *paths):
    if user and os.geteuid() == 0:
        uid, gid = user_ids(user)
        for path in paths:
            os.chown(path, uid, gid)


def private_folder(prefix, user=None):
    """A new folder of ours (0700, as XDG_RUNTIME_DIR must be), given to the user."""
    folder = tempfile.mkdtemp(prefix=prefix)
    give_to(user, folder)
    return folder


class Picture:
    def __init__(self, width, height, raw, place=None):
        self.width = width
        self.height = height
        self.raw = raw
        # Where on the screen the picture was taken, when the back end knows (None when the window moved meanwhile).
        self.place = place

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]

    def crop(self, x, y, width, height):
        rows = [self.raw[((y + j) * self.width + x) * 3:((y + j) * self.width + x + width) * 3] for j in range(height)]
        return Picture(width, height, b"".join(rows))

    def uniform(self):
        return self.raw == self.raw[:3] * (self.width * self.height)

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


def read_ppm(raw):
    """A binary PPM (P6, 8 bits) as a Picture."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while raw[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[pos:end])
        pos = end
    check(fields[0] == b"P6" and fields[3] == b"255", f"not an 8-bit PPM: {fields}")
    width, height = int(fields[1]), int(fields[2])
    pixels = raw[pos + 1:pos + 1 + width * height * 3]
    check(len(pixels) == width * height * 3, f"a PPM of {len(pixels)} bytes for {width} x {height}")
    return Picture(width, height, pixels)


class Window:
    """A window of the game as the back end sees it: its title, its client area on the screen (x, y, width, height in
    pixels), whether it has the keyboard, the title of the window it belongs to, and the back end's handle."""

    def __init__(self, title, x, y, width, height, active, parent=None, handle=None):
        self.title, self.x, self.y, self.width, self.height = title, x, y, width, height
        self.active = active
        self.parent = parent
        self.handle = handle

    def rect(self):
        return self.x, self.y, self.width, self.height

    def contains(self, x, y):
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def __repr__(self):
        return f"'{self.title}' {self.width}x{self.height}+{self.x}+{self.y}{' active' if self.active else ''}"


def end_group(proc):
    """Ends a process and the rest of its process group: TERM, then KILL for whatever is left after 10 s (mutter
    may outlive the session bus that started it)."""
    def group_left():
        try:
            os.killpg(proc.pid, 0)
            return True
        except ProcessLookupError:
            return False

    if group_left():
        os.killpg(proc.pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while group_left() and time.monotonic() < deadline:
        proc.poll()
        time.sleep(0.05)
    if group_left():
        os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()


class Driver:
    """A place the game's windows show on, started for one test with a runtime folder of its own (0700) and run as
    its user: the test user when we are root and the back end refuses root, else ourselves. Its processes each lead
    a process group of their own and end as a group. A back end sets what it can tell and do:

        start()                starts the place
        game_env()             what the game's environment needs to show its windows here
        windows(game)          the game's windows that show, as Window objects
        send_key(name, down)   a key of KEY_CODES pressed or released, wherever the keyboard is (or press(combo),
                               a key or a chord pressed and released)
        focus(window)          gives the window the keyboard and brings it to the front
        click_at(x, y)         a left click at a point of the screen
        grab(game, window)     the window's client area as a Picture
        send_taps(name, count) count presses and releases of a key sent at once, wherever the keyboard is, or
                               NotOffered raised where the back end's input cannot send them so

    gives_keyboard: the back end's window manager gives the keyboard to the windows the game shows, and keys go
    wherever it put it (a desktop); otherwise each key and click goes to the window named, focused first.
    knows_owners: Window.parent is known, and a message box is placed over the window it belongs to."""

    name = ""
    gives_keyboard = False
    knows_owners = False
    # Where a window's maximise button is, in its client area's terms, where the game cannot take it away.
    maximise_button = None
    user = None
    # The game's windows and controls (layout.Layout), set by run().
    layout = None

    def __init__(self):
        self.runtime = private_folder("zandrel-e2e-", self.user)
        self.procs = []
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        self.log = open(os.path.join(self.runtime, "log.txt"), "w+")
        give_to(self.user, self.log.name)
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        raise NotImplementedError

    def game_env(self):
        raise NotImplementedError

    def windows(self, game):
        raise NotImplementedError

    def send_key(self, name, pressed):
        raise NotImplementedError

    def focus(self, window):
        raise NotImplementedError

    def press(self, combo):
        """A key or a chord such as "ctrl+a", pressed and released."""
        names = combo.split("+")
        for name in names:
            self.send_key(name, True)
        time.sleep(0.03)
        for name in reversed(names):
            self.send_key(name, False)

    def click_at(self, x, y):
        raise Failure(f"{self.name} has no pointer")

    def send_taps(self, name, count):
        raise NotOffered(f"{self.name} cannot send taps at machine speed")

    def grab(self, game, window):
        raise NotImplementedError

    def bring_forward(self, game, window):
        """What a person does to bring a window to the front and give it the keyboard."""
        self.focus(window)

    def attach(self, game):
        """Called once the game has started."""

    def filter_errors(self, text):
        """The game's standard error as a failed test shows it."""
        return text

    def spawn(self, args, env=None, **kwargs):
        """Starts a program of the back end as its user, the leader of a process group of its own."""
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", self.log)
        proc = subprocess.Popen(args, env=env or self.env, cwd=self.runtime, start_new_session=True,
                                **as_user(self.user), **kwargs)
        self.procs.append(proc)
        return proc

    def run(self, *args):
        """A command's output, run as the back end's user in its environment."""
        return subprocess.run(args, env=self.env, capture_output=True, text=True, **as_user(self.user)).stdout

    def state(self):
        """What a failed search for a window shows of the back end: its processes that ended, and its log."""
        ended = [f"{proc.args[0]} ended (status {proc.returncode})" for proc in self.procs if proc.poll() is not None]
        return "\n".join([*ended, self.log_tail()])

    def log_tail(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-3000:]

    def wait_for(self, what, ready, timeout=60.0):
        """Waits, up to timeout, until ready() is true; fails loudly with the back end's log when it never is."""
        def done():
            for proc in self.procs:
                check(proc.poll() is None, f"{self.name}: {what}: a process ended ({proc.args[0]}, status "
                                           f"{proc.returncode}):\n{self.log_tail()}")
            return ready()
        check(wait_until(done, timeout), f"{self.name}: {what} within {timeout} s:\n{self.log_tail()}")

    def close(self):
        for proc in reversed(self.procs):
            end_group(proc)
        self.procs = []
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def copy_pictures(source, folder):
    """Copies the picture files of the folder source into folder."""
    for name in os.listdir(source):
        if name.endswith(".gif"):
            shutil.copy(os.path.join(source, name), folder)


class Game:
    """The program started on a driver in a folder of its own that holds its picture files (or in the folder cwd),
    with its standard output and error kept; run as the driver's user, from a copy in that folder, when the driver has
    one; under a wrapper (a command that runs it as its child, strace for example) when given. Its notes go to log."""

    def __init__(self, driver, program, cwd=None, env=None, args=(), wrapper=(), log=sys.stdout):
        self.driver = driver
        self.log = log
        self.layout = driver.layout
        self.workdir = private_folder("zandrel-e2e-game-")
        if cwd is None:
            copy_pictures(os.path.dirname(program), self.workdir)
        if driver.user and os.geteuid() == 0:
            # The build tree need not be readable by the driver's user.
            shutil.copy(program, self.workdir)
            program = os.path.join(self.workdir, os.path.basename(program))
            give_to(driver.user, self.workdir, *[os.path.join(self.workdir, n) for n in os.listdir(self.workdir)])
        game_env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("XDG_", "QT_", "WAYLAND_", "DBUS_")) and k != "DISPLAY"}
        # No session bus unless the driver has one: its address is a socket that no one made, in the game's folder.
        game_env.update(HOME=self.workdir, XDG_RUNTIME_DIR=driver.runtime,
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.workdir}/no-session-bus")
        game_env.update(driver.game_env())
        game_env.update(env or {})
        self.stderr = open(os.path.join(self.workdir, "stderr.txt"), "w+")
        self.stdout = open(os.path.join(self.workdir, "stdout.txt"), "w+")
        self.painted = set()
        self.proc = None
        self.started = time.monotonic()
        self.program = program
        self.wrapped = bool(wrapper)
        self._pid = None
        for _ in range(50):
            try:
                self.proc = subprocess.Popen([*wrapper, program, *args], cwd=cwd or self.workdir, env=game_env,
                                             stdout=self.stdout, stderr=self.stderr, **as_user(driver.user))
                break
            except OSError as error:
                # A child forked by another thread while the copy was open holds it until that child execs.
                if error.errno != 26:  # ETXTBSY
                    raise
                time.sleep(0.1)
        driver.attach(self)

    @property
    def pid(self):
        """The game's process id (under a wrapper, the wrapper's child that runs the program)."""
        if self._pid is None:
            self._pid = self.proc.pid if not self.wrapped else wait_until(self.wrapped_pid, 30)
            check(self._pid, f"{self.program} did not start under its wrapper")
        return self._pid

    def wrapped_pid(self):
        for pid in os.listdir("/proc"):
            try:
                if pid.isdigit() and os.readlink(f"/proc/{pid}/exe") == os.path.realpath(self.program):
                    with open(f"/proc/{pid}/stat") as f:
                        if int(f.read().rsplit(")", 1)[1].split()[1]) == self.proc.pid:
                            return int(pid)
            except OSError:
                pass
        return None

    def note(self, text):
        """A line of the test's output, with the seconds since the game started."""
        print(f"[{time.monotonic() - self.started:6.1f} s] {text}", file=self.log, flush=True)

    # Windows.

    def windows(self):
        check(self.proc.poll() is None, f"the game ended (status {self.proc.returncode})")
        return self.driver.windows(self)

    def all(self, title):
        """The game's windows with exactly this title that show now."""
        return [w for w in self.windows() if w.title == title]

    def find(self, title, active=None, timeout=30.0):
        """The game's window with exactly this title (with the keyboard, or without, when asked); waits for it."""
        seen = []

        def found():
            seen[:] = self.windows()
            return [w for w in seen if w.title == title and (active is None or w.active == active)]
        windows = wait_until(found, timeout, 0.1)
        check(windows, f"{self.driver.name}: no window '{title}'{'' if active is None else ' active'} within "
                       f"{timeout} s; windows: {seen}\n{self.driver.state()}")
        return windows[-1]

    def find_given(self, title, timeout=30.0):
        """The window, with the keyboard when the driver's window manager gives it."""
        return self.find(title, active=True if self.driver.gives_keyboard else None, timeout=timeout)

    def gone(self, title, timeout=30.0):
        return bool(wait_until(lambda: not self.all(title), timeout, 0.1))

    def bring_forward(self, window):
        """The window brought to the front with the keyboard, as a person does; found again."""
        self.driver.bring_forward(self, window)
        return self.find_given(window.title)

    # Keys and clicks.

    def press(self, combo):
        """A key or a chord such as "ctrl+a", pressed and released where the keyboard is."""
        self.driver.press(combo)
        time.sleep(0.12)

    def key(self, window, *combos):
        """Keys for the window; on a desktop they go wherever it put the keyboard (the window is not focused)."""
        if not self.driver.gives_keyboard:
            self.driver.focus(window)
        for combo in combos:
            self.press(combo)

    def type_text(self, window, text):
        self.key(window, *text)

    def hold(self, window, name, seconds):
        if not self.driver.gives_keyboard:
            self.driver.focus(window)
        self.driver.send_key(name, True)
        time.sleep(seconds)
        self.driver.send_key(name, False)
        time.sleep(0.3)

    def taps(self, window, name, count):
        """count taps of the key for the window at machine speed: every press and release sent at once, so each
        release comes in the same instant as the next press. NotOffered where the back end cannot."""
        if not self.driver.gives_keyboard:
            self.driver.focus(window)
        self.driver.send_taps(name, count)
        time.sleep(0.12)

    def ready(self, window):
        """The window once it has painted, where it is now (a window manager may move it once it has framed it)."""
        if window.handle not in self.painted:
            self.screenshot(window)
        now = [w for w in self.windows() if w.handle == window.handle]
        return now[0] if now else window

    def click(self, window, where):
        """A click on a control of the window (its name in the window's layout) or at a point of its client area,
        once the window has painted, as a person clicks what they see."""
        x, y = self.layout.point(window.title, where) if isinstance(where, str) else where
        window = self.ready(window)
        if not self.driver.gives_keyboard:
            self.driver.focus(window)
        self.driver.click_at(window.x + x, window.y + y)
        time.sleep(0.3)

    # Pictures.

    def screenshot(self, window, shows=None, timeout=30.0):
        """The window's pixels, once it has painted: the first picture of a window waits until two pictures in a row
        agree, in their pixels and their place, and are not of one colour; with shows, until shows(picture) holds
        (the last picture when it never does, for the test to say what is wrong). A picture taken while the window
        moved, or before the back end had settled its place, counts for neither."""
        if shows is None and window.handle in self.painted:
            return self.driver.grab(self, window)
        last = [None]

        def ready():
            shot = self.driver.grab(self, window)
            previous, last[0] = last[0], shot
            if shot.place is None:
                return False
            if shows is not None:
                return shows(shot)
            return (previous is not None and not shot.uniform() and shot.raw == previous.raw
                    and shot.place == previous.place)
        if wait_until(ready, timeout, 0.05):
            self.painted.add(window.handle)
        return last[0]

    # The process.

    def wait_exit(self, timeout=30.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s")

    def error_output(self):
        self.stderr.flush()
        with open(self.stderr.name, errors="replace") as f:
            return f.read()

    def output(self):
        """What the game has written on its standard output so far."""
        with open(self.stdout.name, errors="replace") as f:
            return f.read()

    def close(self):
        """Ends the game if it still runs, removes its folder and gives back what it wrote on standard error (once:
        a second close gives back nothing)."""
        if self.stderr.closed:
            return ""
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        text = self.error_output()
        self.stderr.close()
        self.stdout.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
        return self.driver.filter_errors(text)


def end_game(game):
    """Ends a started game and prints what it wrote on standard error, and the signal that killed it, if any."""
    status = game.proc.poll() if game.proc else None
    err = game.close()
    if err.strip():
        print("--- the game's standard error ---\n" + err)
    if status is not None and status < 0:
        print(f"the game died of signal {-status}")


def run(make_driver, test, *test_args):
    """Runs one test with a driver made by make_driver() and the program named first on the command line: the test
    gets start(...), which ends the game it started before and starts a new one (its arguments go to Game). Prints
    the verdict and the last game's standard error, gives back the exit status."""
    program = os.path.abspath(sys.argv[1])
    game = None
    driver = None

    def start(program_path=None, **kwargs):
        nonlocal game
        if game:
            end_game(game)
            game = None
        game = Game(driver, program_path or program, **kwargs)
        return game

    try:
        layout = Layout.of(program)
        driver = make_driver()
        driver.layout = layout
        test(start, driver, *test_args)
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
            if driver:
                driver.close()
