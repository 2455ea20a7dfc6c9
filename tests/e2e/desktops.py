# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The desktops players use, each started headless for one test as the unprivileged test user with a 0700 runtime
folder of its own: GNOME's mutter and KDE's KWin, each as a Wayland compositor and as an X11 window manager. Keys go
wherever the desktop sends them: nothing here focuses a window, so a test sees the focus the game gets.

    X11:          Xvfb, the window manager under dbus-run-session; xdotool, xwininfo and import (xserver.py)
    KDE Wayland:  kwin_wayland --virtual; org_kde_kwin_fake_input for input, ScreenShot2 and a KWin script (through
                  desktop_bus.py) for pictures and the window list
    GNOME Wayland: mutter --headless; its remote-desktop session for input and its screencast for pictures (through
                  desktop_bus.py); mutter lists no windows, so titles and keyboard focus come from the game's own
                  Wayland trace (WAYLAND_DEBUG) and places from the screen's pixels"""

import os
import re
import shutil
import subprocess
import time

from driver import KEY_CODES, USER, Driver, Failure, Picture, Window, as_user, check, give_to
from xserver import HEIGHT, WIDTH, XServer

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


class GreyRuns:
    """Where a screen shows the frames' grey: the runs of each row [(first x, x after the last)] and a mask of one
    byte a pixel (1 for grey), found once."""

    def __init__(self, screen):
        grey = bytes(FRAME_GREY)
        pattern = re.compile(re.escape(grey[:1]) + b"+")
        self.rows = []
        mask = bytearray(WIDTH * HEIGHT)
        for y in range(HEIGHT):
            row = screen.raw[y * WIDTH * 3:(y + 1) * WIDTH * 3]
            runs = []
            for match in pattern.finditer(row):
                # A run of the grey's byte, cut to whole pixels (a pixel before it may end in that byte too).
                first = (match.start() + 2) // 3
                last = match.end() // 3
                if last > first:
                    runs.append((first, last))
                    mask[y * WIDTH + first:y * WIDTH + last] = b"\1" * (last - first)
            self.rows.append(runs)
        self.mask = bytes(mask)

    def row(self, y, x0, x1):
        """How many pixels of row y from x0 to x1 (outside) are grey."""
        if not 0 <= y < HEIGHT:
            return 0
        x0, x1 = max(0, x0), min(WIDTH, x1)
        return self.mask[y * WIDTH + x0:y * WIDTH + max(x0, x1)].count(1)

    def column(self, x, y0, y1):
        """How many pixels of column x from y0 to y1 (outside) are grey."""
        if not 0 <= x < WIDTH:
            return 0
        y0, y1 = max(0, y0), min(HEIGHT, y1)
        return self.mask[y0 * WIDTH + x:max(y0, y1) * WIDTH + x:WIDTH].count(1)

    def frame_score(self, x0, y, fw, fh):
        """How much of a frame with its corner at (x0, y) is that grey: its outer edge (without the round corners)
        and its title bar's last row."""
        grey = (self.row(y, x0 + 4, x0 + fw - 4) + self.row(y + fh - 1, x0, x0 + fw)
                + self.row(y + FRAME_TOP - 1, x0, x0 + fw)
                + self.column(x0, y + 4, y + fh) + self.column(x0 + fw - 1, y + 4, y + fh))
        return grey / ((fw - 8) + 2 * fw + 2 * (fh - 4))


def frame_at(runs, width, height):
    """The client area (x, y) of a window of this client size in Qt's own decorations, found by the grey of its
    frame: the place where most of the frame's outer edge and of its title bar's last row is that grey (another
    window may cover part of it; the title bar's last row tells the frame from a place lower down in its own grey,
    next to another window's)."""
    fw, fh = width + 2 * FRAME_SIDE, height + FRAME_TOP + FRAME_SIDE
    best, best_score = None, 0.6
    for y in range(0, HEIGHT - fh + 1):
        for first, last in runs.rows[y]:
            if last - first < 8:
                continue
            # The title bar's top corners are round: its top row may be up to 3 rows above this one.
            for top in range(max(0, y - 3), y + 1):
                score = runs.frame_score(first, top, fw, fh)
                if score > best_score:
                    best, best_score = (first + FRAME_SIDE, top + FRAME_TOP), score
    return best


def trace_windows(game, screen):
    """The game's windows from its own Wayland trace, placed by the frames on the screen."""
    toplevels, focus = trace_toplevels(game.error_output())
    runs = GreyRuns(screen)
    found = []
    for tid, top in toplevels.items():
        if not top["size"]:
            continue
        place = frame_at(runs, *top["size"])
        if place is None:
            continue
        parent = toplevels.get(top["parent"], {}).get("title")
        found.append(Window(top["title"], place[0], place[1], *top["size"], top["surface"] == focus, parent, tid))
    return found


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


class Desktop(Driver):
    """What every desktop is: run as the test user, it gives the keyboard to the windows the game shows."""

    gives_keyboard = True
    knows_owners = True
    user = USER if os.geteuid() == 0 else None

    def focus(self, window):
        raise Failure(f"{self.name}: keys go where the desktop puts the keyboard; no window is focused for them")

    def grab(self, game, window):
        return self.crop_where_now(game, window, self.screen())

    def crop_where_now(self, game, window, screen):
        """The window's client area, cut from the screen where the window is now (its place None when the desktop
        no longer shows it)."""
        now = [w for w in self.windows(game, screen) if w.handle == window.handle]
        shot = screen.crop(*(now[0] if now else window).rect())
        shot.place = now[0].rect() if now else None
        return shot


class X11Desktop(Desktop, XServer):
    """Xvfb with GNOME's or KDE's window manager on it, under a session bus; the game on X11."""

    def __init__(self, name, window_manager):
        super().__init__(window_manager.split(), name)

    def start_window_manager(self):
        session_bus(self, "exec " + " ".join(self.window_manager))
        self.wait_for(f"{self.window_manager[0]} did not take the screen",
                      lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def screen(self):
        raw = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True, **as_user(self.user)).stdout
        return Picture(WIDTH, HEIGHT, raw)


class WaylandDesktop(Desktop):
    """A Wayland desktop whose input and pictures go through its session bus side (BusSide)."""

    def send_key(self, name, pressed):
        self.bus.ask(f"key {KEY_CODES[name]} {int(pressed)}")

    def send_taps(self, name, count):
        self.bus.ask(f"taps {KEY_CODES[name]} {count}")

    def click_at(self, x, y):
        self.bus.ask(f"move {x} {y}")
        time.sleep(0.1)
        self.bus.ask(f"button {BTN_LEFT} 1")
        time.sleep(0.05)
        self.bus.ask(f"button {BTN_LEFT} 0")

    def screen(self):
        path = os.path.join(self.runtime, "screen.rgb")
        self.bus.ask(f"shot {path}")
        return read_raw(path)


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

    def run_script(self, command):
        """Runs a KWin script through the bus side ("windows" or "activate CAPTION") and gives back KWin's standard
        error once the script has printed its last line. KWin now and then does not run a script it loaded: up to
        three tries."""
        for _ in range(3):
            tag = self.bus.ask(command)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                with open(self.kwin_log, errors="replace") as f:
                    text = f.read()
                if f"zandrel-windows-done {tag}\n" in text:
                    return text, tag
                time.sleep(0.05)
        raise Failure(f"KDE Wayland: KWin did not run the script for {command}:\n{text[-2000:]}")

    def windows(self, game, screen=None):
        text, tag = self.run_script("windows")
        found = []
        for match in re.finditer(rf"zandrel-window {re.escape(tag)} (-?\d+) (-?\d+) (\d+) (\d+) ([01]) (\S+) "
                                 r"([^\t]*)\t(.*)", text):
            x, y, w, h, active = (int(v) for v in match.groups()[:5])
            parent = match.group(7)
            found.append(Window(match.group(8), x, y, w, h, active == 1, None if parent == "-" else parent,
                                f"{match.group(6)} {match.group(8)}"))
        return found

    def bring_forward(self, game, window):
        """What a person does through the desktop's task switcher."""
        self.run_script(f"activate {window.title}")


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

    def windows(self, game, screen=None):
        return trace_windows(game, screen or self.screen())

    def grab(self, game, window):
        """The window's client area, cut from the whole screen where its frame still is, else where it is now."""
        screen = self.screen()
        fw, fh = window.width + 2 * FRAME_SIDE, window.height + FRAME_TOP + FRAME_SIDE
        if GreyRuns(screen).frame_score(window.x - FRAME_SIDE, window.y - FRAME_TOP, fw, fh) > 0.6:
            shot = screen.crop(*window.rect())
            shot.place = window.rect()
            return shot
        return self.crop_where_now(game, window, screen)

    def filter_errors(self, text):
        """The game's standard error without the lines of its Wayland trace."""
        return "\n".join(line for line in text.splitlines() if not TRACE_LINE.match(line))

    def bring_forward(self, game, window):
        """A click on the window's title bar, as a person brings a window forward."""
        self.click_at(window.x + window.width // 2, window.y - FRAME_TOP // 2)


DESKTOPS = {
    "gnome-x11": lambda: X11Desktop("GNOME X11", "mutter --x11 --replace --sm-disable"),
    "kde-x11": lambda: X11Desktop("KDE X11", "kwin_x11 --replace"),
    "kde-wayland": KdeWayland,
    "gnome-wayland": GnomeWayland,
}
