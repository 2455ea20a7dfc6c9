# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The desktops players use, each started headless for one test as the unprivileged test user with a 0700 runtime
folder of its own: GNOME's mutter and KDE's KWin, each as a Wayland compositor and as an X11 window manager.

A desktop gives the game a uniform face: windows() lists the game's windows (title, client area on the screen, whether
it has the keyboard), key() and click() act as the person at the machine, and screen() reads the whole screen back.
Keys go wherever the desktop sends them: nothing here focuses a window, so a test sees the focus the game gets.

    X11:          Xvfb, the window manager under dbus-run-session; xdotool and import
    KDE Wayland:  kwin_wayland --virtual; org_kde_kwin_fake_input for input, ScreenShot2 and a KWin script (through
                  desktop_bus.py) for pictures and the window list
    GNOME Wayland: mutter --headless; its remote-desktop session for input and its screencast for pictures (through
                  desktop_bus.py); mutter lists no windows, so titles and keyboard focus come from the game's own
                  Wayland trace (WAYLAND_DEBUG) and places from the screen's pixels"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from harness import Failure, GameProcess, Picture, check, copy_pictures
from wayland import KEY_CODES, USER, as_user, give_to

WIDTH, HEIGHT = 1280, 1024
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with python3-gi
HERE = os.path.dirname(os.path.abspath(__file__))
BTN_LEFT = 272


# Qt's own decorations on mutter: a frame of this grey, 3 px at the sides and bottom, a title bar of 30 px above.
FRAME_GREY = (239, 239, 239)
FRAME_SIDE, FRAME_TOP = 3, 30
TRACE_LINE = re.compile(r"\[\s*\d+\.\d+\] ")
TRACE = re.compile(r"(?P<out>-> )?(?P<obj>\w+)@(?P<id>\d+)\.(?P<msg>\w+)\((?P<args>.*)\)$")


def trace_toplevels(text):
    """The game's toplevels that exist at the end of its Wayland trace: {id: {surface, title, parent, size}}, and the
    surface that has the keyboard."""
    surfaces, toplevels, focus = {}, {}, None
    for line in text.splitlines():
        match = TRACE.search(line)
        if not match:
            continue
        obj, oid, msg, args = match["obj"], match["id"], match["msg"], match["args"]
        ids = re.findall(r"@(\d+)", args)
        if obj == "xdg_wm_base" and msg == "get_xdg_surface":
            surfaces[ids[0]] = ids[1]
        elif obj == "xdg_surface" and msg == "get_toplevel":
            toplevels[ids[0]] = {"surface": surfaces.get(oid), "title": "", "parent": None, "size": None}
        elif obj == "xdg_toplevel" and oid in toplevels:
            if msg == "set_title":
                toplevels[oid]["title"] = re.match(r'"(.*)"', args).group(1)
            elif msg == "set_parent":
                toplevels[oid]["parent"] = ids[0] if ids else None
            elif msg == "set_min_size":
                toplevels[oid]["size"] = tuple(int(v) for v in args.split(","))
            elif msg == "destroy":
                del toplevels[oid]
        elif obj == "wl_keyboard" and msg in ("enter", "leave"):
            focus = ids[0] if msg == "enter" and ids and "wl_surface@" in args else None
    return toplevels, focus


def frame_score(is_grey, x0, y, fw, fh):
    """How much of a frame with its corner at (x0, y) is that grey: its outer edge (without the round corners) and
    its title bar's last row."""
    edge = [(x0 + i, y) for i in range(4, fw - 4, 2)] + [(x0 + i, y + fh - 1) for i in range(0, fw, 2)] \
        + [(x0, y + j) for j in range(4, fh, 2)] + [(x0 + fw - 1, y + j) for j in range(4, fh, 2)] \
        + [(x0 + i, y + FRAME_TOP - 1) for i in range(0, fw, 2)]
    return sum(is_grey(px, py) for px, py in edge) / len(edge)


def frame_at(screen, width, height):
    """The client area (x, y) of a window of this client size in Qt's own decorations, found by the grey of its
    frame: the place where most of the frame's outer edge and of its title bar's last row is that grey (another
    window may cover part of it; the title bar's last row tells the frame from a place lower down in its own grey,
    next to another window's)."""
    fw, fh = width + 2 * FRAME_SIDE, height + FRAME_TOP + FRAME_SIDE
    grey = bytes(FRAME_GREY)

    def is_grey(x, y):
        i = (y * WIDTH + x) * 3
        return 0 <= x < WIDTH and 0 <= y < HEIGHT and screen.raw[i:i + 3] == grey

    best, best_score = None, 0.6
    for y in range(0, HEIGHT - fh + 1):
        row = screen.raw[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        x = row.find(grey * 8)
        while x != -1:
            x0 = x // 3
            if x % 3 == 0 and not is_grey(x0 - 1, y):
                # The title bar's top corners are round: its top row may be up to 3 rows above this one.
                for top in range(max(0, y - 3), y + 1):
                    score = frame_score(is_grey, x0, top, fw, fh)
                    if score > best_score:
                        best, best_score = (x0 + FRAME_SIDE, top + FRAME_TOP), score
            x = row.find(grey * 8, x + 3)
    return best


def trace_windows(game):
    """The game's windows from its own Wayland trace, placed by the frames on the screen."""
    game.stderr.flush()
    with open(game.stderr.name, errors="replace") as f:
        toplevels, focus = trace_toplevels(f.read())
    screen = game.desktop.screen()
    found = []
    for tid, top in toplevels.items():
        if not top["size"]:
            continue
        place = frame_at(screen, *top["size"])
        if place is None:
            continue
        parent = toplevels.get(top["parent"], {}).get("title")
        found.append(Window(top["title"], place[0], place[1], *top["size"], top["surface"] == focus, parent))
    return found


class Window:
    def __init__(self, title, x, y, width, height, active, parent=None):
        self.title, self.x, self.y, self.width, self.height = title, x, y, width, height
        self.active = active
        self.parent = parent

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
    deadline = time.time() + 10
    while group_left() and time.time() < deadline:
        proc.poll()
        time.sleep(0.1)
    if group_left():
        os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()


class Desktop:
    """What every desktop has: the user it runs as, its runtime folder, its processes (each the leader of a process
    group of its own, ended as a group), and the game it started."""

    name = ""
    # Where a window's maximise button is, in its client area's terms, when the game cannot take it away.
    maximise_button = None

    def __init__(self):
        self.user = USER if os.geteuid() == 0 else None
        self.runtime = tempfile.mkdtemp(prefix="zandrel-desktop-")  # 0700, as XDG_RUNTIME_DIR must be
        give_to(self.user, self.runtime)
        self.procs = []
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        self.log = open(os.path.join(self.runtime, "desktop.log"), "w+")
        give_to(self.user, self.log.name)
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        raise NotImplementedError

    def spawn(self, args, env=None, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", self.log)
        proc = subprocess.Popen(args, env=env or self.env, cwd=self.runtime, start_new_session=True,
                                **as_user(self.user), **kwargs)
        self.procs.append(proc)
        return proc

    def log_tail(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-3000:]

    def wait_for(self, what, ready, timeout=60.0):
        """Waits, up to timeout, until ready() is true; fails loudly with the desktop's log when it never is."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if ready():
                return
            for proc in self.procs:
                check(proc.poll() is None, f"{self.name}: {what}: a process ended ({proc.args[0]}, status "
                                           f"{proc.returncode}):\n{self.log_tail()}")
            time.sleep(0.1)
        raise Failure(f"{self.name}: {what} within {timeout} s:\n{self.log_tail()}")

    def close(self):
        for proc in reversed(self.procs):
            end_group(proc)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class BusSide:
    """desktop_bus.py, run as the desktop's user on its session bus: one command, one answer."""

    def __init__(self, desktop, kind, address):
        self.proc = desktop.spawn([SYSTEM_PYTHON, os.path.join(HERE, "desktop_bus.py"), kind, address, desktop.runtime],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.ask("ready")

    def ask(self, command):
        if command != "ready":
            self.proc.stdin.write(command + "\n")
        answer = self.proc.stdout.readline().strip()
        check(answer.startswith("ok"), f"desktop bus: {command}: {answer or 'no answer'}")
        return answer[3:]


def session_bus(desktop, shell_command, extra_env=None):
    """Runs shell_command under a session bus of its own; gives back the bus's address."""
    address_file = os.path.join(desktop.runtime, "bus-address")
    desktop.spawn(["dbus-run-session", "--", "sh", "-c", f'echo "$DBUS_SESSION_BUS_ADDRESS" > {address_file}; '
                   + shell_command], env=dict(desktop.env, **(extra_env or {})))
    desktop.wait_for("no session bus", lambda: os.path.exists(address_file) and os.path.getsize(address_file) > 0)
    with open(address_file) as f:
        return f.read().strip()


def read_raw(path):
    with open(path, "rb") as f:
        raw = f.read()
    check(len(raw) == WIDTH * HEIGHT * 3, f"a screen of {len(raw)} bytes")
    return Picture(WIDTH, HEIGHT, raw)


class X11Desktop(Desktop):
    """Xvfb with GNOME's or KDE's window manager on it; the game on X11."""

    def __init__(self, name, window_manager):
        self.name = name
        self.window_manager = window_manager
        super().__init__()

    def start(self):
        name, window_manager = self.name, self.window_manager
        read_end, write_end = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
                    "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        check(number.isdigit(), f"{name}: Xvfb did not start:\n{self.log_tail()}")
        self.env["DISPLAY"] = f":{number}"
        session_bus(self, "exec " + window_manager)
        self.wait_for(f"{window_manager.split()[0]} did not take the screen",
                      lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, **as_user(self.user)).stdout

    def game_env(self):
        return {"DISPLAY": self.env["DISPLAY"], "QT_QPA_PLATFORM": "xcb"}

    def attach(self, game):
        pass

    def windows(self, game):
        active = self.run("xdotool", "getactivewindow").strip()
        found = []
        for wid in self.run("xdotool", "search", "--onlyvisible", "--pid", str(game.proc.pid)).split():
            # xwininfo's absolute corner (xdotool's is off by the frame under a reparenting window manager).
            info = self.run("xwininfo", "-id", wid)
            values = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info))
            if len(values) < 4:
                continue
            title = self.run("xdotool", "getwindowname", wid).rstrip("\n")
            parent = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-id", wid, "WM_TRANSIENT_FOR"))
            found.append(Window(title, int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                                int(values["Width"]), int(values["Height"]), wid == active,
                                parent and int(parent.group(1), 16)))
            found[-1].id = int(wid)
        for window in found:
            owner = [w.title for w in found if window.parent and w.id == window.parent]
            window.parent = owner[0] if owner else None
        return found

    def key(self, name, pressed):
        self.run("xdotool", "keydown" if pressed else "keyup", name)

    def bring_forward(self, game, window):
        """What a person does through the desktop's task switcher."""
        self.run("xdotool", "windowactivate", "--sync", str(window.id))

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.1)
        self.run("xdotool", "click", "1")

    def screen(self):
        raw = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True, **as_user(self.user)).stdout
        return Picture(WIDTH, HEIGHT, raw)


class WaylandDesktop(Desktop):
    """A Wayland desktop whose input goes through its session bus side (BusSide)."""

    def key(self, name, pressed):
        self.bus.ask(f"key {KEY_CODES[name]} {int(pressed)}")

    def click(self, x, y):
        self.bus.ask(f"move {x} {y}")
        time.sleep(0.1)
        self.bus.ask(f"button {BTN_LEFT} 1")
        time.sleep(0.05)
        self.bus.ask(f"button {BTN_LEFT} 0")


class KdeWayland(WaylandDesktop):
    name = "KDE Wayland"

    def start(self):
        # The installed kwin_wayland carries the file capability cap_sys_resource, which a container may not grant;
        # a plain copy runs without it.
        kwin = os.path.join(self.runtime, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        give_to(self.user, kwin)
        self.kwin_log = os.path.join(self.runtime, "kwin.log")
        address = session_bus(self, f"exec {kwin} --virtual --width {WIDTH} --height {HEIGHT} --no-lockscreen "
                              f"--no-global-shortcuts --no-kactivities --socket wayland-0 2>{self.kwin_log}",
                              {"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"})
        self.socket = os.path.join(self.runtime, "wayland-0")
        self.wait_for("KWin made no socket", lambda: os.path.exists(self.socket))
        self.bus = BusSide(self, "kde", address)

    def game_env(self):
        return {"WAYLAND_DISPLAY": self.socket, "QT_QPA_PLATFORM": "wayland"}

    def attach(self, game):
        pass

    def run_script(self, command):
        """Runs a KWin script through the bus side ("windows" or "activate CAPTION") and gives back KWin's standard
        error once the script has printed its last line. KWin now and then does not run a script it loaded: up to
        three tries."""
        for _ in range(3):
            tag = self.bus.ask(command)
            deadline = time.time() + 10
            while time.time() < deadline:
                with open(self.kwin_log, errors="replace") as f:
                    text = f.read()
                if f"zandrel-windows-done {tag}\n" in text:
                    return text, tag
                time.sleep(0.05)
        raise Failure(f"KDE Wayland: KWin did not run the script for {command}:\n{text[-2000:]}")

    def windows(self, game):
        text, tag = self.run_script("windows")
        found = []
        for match in re.finditer(rf"zandrel-window {re.escape(tag)} (-?\d+) (-?\d+) (\d+) (\d+) ([01]) ([^\t]*)\t(.*)",
                                 text):
            x, y, w, h, active = (int(v) for v in match.groups()[:5])
            parent = match.group(6)
            found.append(Window(match.group(7), x, y, w, h, active == 1, None if parent == "-" else parent))
        return found

    def bring_forward(self, game, window):
        """What a person does through the desktop's task switcher."""
        self.run_script(f"activate {window.title}")

    def screen(self):
        path = os.path.join(self.runtime, "screen.rgb")
        self.bus.ask(f"shot {path}")
        return read_raw(path)



class GnomeWayland(WaylandDesktop):
    name = "GNOME Wayland"

    @staticmethod
    def maximise_button(window):
        """Qt 6.4's decorations: 18 px buttons 5 px apart, maximise second from the right, in a 30 px title bar."""
        return window.width + 2 * FRAME_SIDE - 2 * 18 - 3 * 5 + 9 - FRAME_SIDE, -FRAME_TOP // 2

    def start(self):
        address = session_bus(self, "pipewire & wireplumber & exec mutter --headless --wayland --no-x11 "
                              f"--virtual-monitor {WIDTH}x{HEIGHT} --wayland-display wayland-0")
        self.socket = os.path.join(self.runtime, "wayland-0")
        self.wait_for("mutter made no socket", lambda: os.path.exists(self.socket))
        self.bus = BusSide(self, "gnome", address)

    def game_env(self):
        return {"WAYLAND_DISPLAY": self.socket, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "1"}

    def attach(self, game):
        pass

    def windows(self, game):
        return trace_windows(game)

    def bring_forward(self, game, window):
        """A click on the window's title bar, as a person brings a window forward."""
        self.click(window.x + window.width // 2, window.y - FRAME_TOP // 2)

    def screen(self):
        path = os.path.join(self.runtime, "screen.rgb")
        self.bus.ask(f"shot {path}")
        return read_raw(path)


class DesktopGame(GameProcess):
    """The program, copied with its picture files into a folder of the desktop's user and run as that user."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self.workdir = tempfile.mkdtemp(prefix="zandrel-desktop-game-")
        copy_pictures(os.path.dirname(program), self.workdir)
        self.program = os.path.join(self.workdir, os.path.basename(program))
        shutil.copy(program, self.program)
        give_to(desktop.user, self.workdir, *[os.path.join(self.workdir, n) for n in os.listdir(self.workdir)])
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "QT_", "WAYLAND_", "DBUS_")) and k != "DISPLAY"}
        env.update(HOME=self.workdir, XDG_RUNTIME_DIR=desktop.runtime, **desktop.game_env())
        self.stderr = open(os.path.join(self.workdir, "stderr.txt"), "w+")
        self.proc = subprocess.Popen([self.program], cwd=self.workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr, **as_user(desktop.user))
        desktop.attach(self)

    def close(self):
        """As GameProcess.close, without the lines of the Wayland trace."""
        return "\n".join(line for line in super().close().splitlines() if not TRACE_LINE.match(line))

    def windows(self):
        check(self.proc.poll() is None, f"the game ended (status {self.proc.returncode})")
        return self.desktop.windows(self)

    def find(self, title, timeout=30.0, active=None):
        """The game's window with exactly this title (with the keyboard, or without, when asked); waits for it."""
        deadline = time.time() + timeout
        seen = []
        while time.time() < deadline:
            seen = self.windows()
            found = [w for w in seen if w.title == title and (active is None or w.active == active)]
            if found:
                return found[-1]
            time.sleep(0.2)
        raise Failure(f"{self.desktop.name}: no window '{title}'{'' if active is None else ' active'} within "
                      f"{timeout} s; windows: {seen}")

    def gone(self, title, timeout=30.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not [w for w in self.windows() if w.title == title]:
                return True
            time.sleep(0.2)
        return False

    def press(self, combo):
        names = combo.split("+")
        for name in names:
            self.desktop.key(name, True)
        time.sleep(0.03)
        for name in reversed(names):
            self.desktop.key(name, False)
        time.sleep(0.12)

    def key(self, _window, *combos):
        """Keys as a person types them; they go wherever the desktop sends them (the window is not focused first)."""
        for combo in combos:
            self.press(combo)

    def hold(self, _window, name, seconds):
        self.desktop.key(name, True)
        time.sleep(seconds)
        self.desktop.key(name, False)
        time.sleep(0.3)

    def type_text(self, _window, text):
        for c in text:
            self.press(c)

    def click(self, window, x, y):
        """A click at a point of the window's client area."""
        self.desktop.click(window.x + x, window.y + y)
        time.sleep(0.3)

    def screenshot(self, window):
        """The window's client area, cut from the whole screen."""
        screen = self.desktop.screen()
        rows = [screen.raw[((window.y + y) * WIDTH + window.x) * 3:((window.y + y) * WIDTH + window.x + window.width) * 3]
                for y in range(window.height)]
        return Picture(window.width, window.height, b"".join(rows))


DESKTOPS = {
    "gnome-x11": lambda: X11Desktop("GNOME X11", "mutter --x11 --replace --sm-disable"),
    "kde-x11": lambda: X11Desktop("KDE X11", "kwin_x11 --replace"),
    "kde-wayland": KdeWayland,
    "gnome-wayland": GnomeWayland,
}
