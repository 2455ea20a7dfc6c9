# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real game under a headless sway as a person at a keyboard would: windows found by title in the
compositor's tree, keys from one virtual keyboard that stays for the whole run, screenshots taken with grim.

sway runs as an unprivileged user (it refuses root); the game runs as that user too. scripts/test starts one sway
for all the tests (`python3 tests/e2e/wayland.py serve`) and names its socket in ZANDREL_E2E_WAYLAND and its user in
ZANDREL_E2E_WAYLAND_USER; a test run alone starts a sway of its own."""

import errno
import glob
import json
import os
import pwd
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from harness import Failure, GameProcess, Picture, check, copy_pictures, run_session
from wayland_wire import WaylandClient

USER = "zandrel-e2e"

# One output of the size the X11 tests use, Xwayland only when asked for, and a fixed key repeat: a held key repeats
# after 600 ms.
CONFIG = """xwayland %s
output HEADLESS-1 resolution 1280x1024 position 0 0
input type:keyboard {
    repeat_delay 600
    repeat_rate 25
}
"""


def user_ids(user):
    """(uid, gid) of the user, created as a system user when missing."""
    try:
        entry = pwd.getpwnam(user)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", user], check=True)
        entry = pwd.getpwnam(user)
    return entry.pw_uid, entry.pw_gid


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


class Compositor:
    """The sway the tests use: the one scripts/test started, or our own."""

    def __init__(self, xwayland=False):
        self.proc = None
        self.xwayland = xwayland
        # The shared sway runs no Xwayland: a test that needs one starts a sway of its own.
        self.socket = "" if xwayland else os.environ.get("ZANDREL_E2E_WAYLAND", "")
        self.user = None if xwayland else os.environ.get("ZANDREL_E2E_WAYLAND_USER", "") or None
        if not self.socket:
            self.start()
        self.runtime = os.path.dirname(self.socket)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.runtime,
                    "WAYLAND_DISPLAY": self.socket}
        self.env["SWAYSOCK"] = self.ipc_socket()

    def start(self):
        self.user = USER if os.geteuid() == 0 else None
        self.owned_runtime = tempfile.mkdtemp(prefix="zandrel-wayland-")  # 0700, as XDG_RUNTIME_DIR must be
        config = os.path.join(self.owned_runtime, "sway.conf")
        with open(config, "w") as f:
            f.write(CONFIG % ("force" if self.xwayland else "disable"))
        give_to(self.user, self.owned_runtime, config)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.owned_runtime,
               "XDG_RUNTIME_DIR": self.owned_runtime, "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        self.log = open(os.path.join(self.owned_runtime, "sway.log"), "w+")
        self.proc = subprocess.Popen(["sway", "-c", config], env=env, cwd=self.owned_runtime,
                                     stdout=subprocess.DEVNULL, stderr=self.log, **as_user(self.user))
        deadline = time.time() + 15
        while time.time() < deadline:
            if self.proc.poll() is not None:
                self.log.seek(0)
                raise Failure(f"sway ended with status {self.proc.returncode}: {self.log.read()[-2000:]}")
            sockets = [p for p in glob.glob(os.path.join(self.owned_runtime, "wayland-*")) if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.owned_runtime, "sway-ipc.*.sock"))
            if sockets and ipc:
                self.socket = sockets[0]
                env = dict(env, SWAYSOCK=ipc[0])
                if subprocess.run(["swaymsg", "-t", "get_outputs"], env=env, capture_output=True).returncode == 0:
                    return
            time.sleep(0.05)
        self.close()
        raise Failure("sway did not start within 15 s")

    def x_display(self, timeout=15.0):
        """The X display of the compositor's Xwayland, as sway gives it to the programs it starts."""
        out = os.path.join(self.runtime, "x-display")
        self.swaymsg("exec", f"echo $DISPLAY > {out}")
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(out) and open(out).read().strip():
                return open(out).read().strip()
            time.sleep(0.1)
        raise Failure("sway started no Xwayland")

    def ipc_socket(self):
        found = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        check(found, f"no sway IPC socket in {self.runtime}")
        return found[0]

    def swaymsg(self, *args):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure(f"swaymsg {' '.join(args)} failed: {result.stdout.strip()} {result.stderr.strip()}")
        return result.stdout

    def tree(self):
        return json.loads(self.swaymsg("-r", "-t", "get_tree"))

    def views(self):
        """Every window the compositor shows, front to back within each workspace's floating layer."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []):
                walk(child)
            for child in reversed(node.get("floating_nodes", [])):
                walk(child)
        walk(self.tree())
        return found

    def close(self):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            self.proc = None
            shutil.rmtree(self.owned_runtime, ignore_errors=True)


# Linux input event codes of a US keyboard (the keymap below is the US layout on evdev codes).
KEY_CODES = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "space": 57, "Up": 103,
             "Down": 108, "Left": 105, "Right": 106, "Home": 102, "End": 107, "Delete": 111}
for _row, _first in (("1234567890", 2), ("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    KEY_CODES.update({c: _first + i for i, c in enumerate(_row)})
MODIFIER_BITS = {"shift": 1 << 0, "ctrl": 1 << 2}

US_KEYMAP = """xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { include "pc+%s+inet(evdev)" };
};
"""


class Keyboard(WaylandClient):
    """One virtual keyboard (zwp_virtual_keyboard_v1) spoken to over the compositor's socket: it stays for as long
    as the test runs, so the seat always has a keyboard, and it can hold a key as long as we like. (wtype adds a
    keyboard for each run and takes it away when done.)"""

    error = Failure

    def __init__(self, compositor, layout="us"):
        super().__init__(compositor.socket, "the compositor closed the keyboard's connection")
        seat = self.bind("wl_seat", 1)
        manager = self.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.keyboard = self.new_id()
        self.send(manager, 0, struct.pack("<II", seat, self.keyboard))
        text = (US_KEYMAP % layout).encode() + b"\0"
        fd = os.memfd_create("zandrel-keymap")
        os.write(fd, text)
        self.send(self.keyboard, 0, struct.pack("<II", 1, len(text)), fd)  # keymap: XKB v1
        os.close(fd)
        self.modifiers = 0
        self.roundtrip()

    def send_key(self, name, pressed):
        if name in MODIFIER_BITS:
            self.modifiers = self.modifiers | MODIFIER_BITS[name] if pressed else self.modifiers & ~MODIFIER_BITS[name]
        millis = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self.send(self.keyboard, 1, struct.pack("<III", millis, KEY_CODES[name], 1 if pressed else 0))
        if name in MODIFIER_BITS:
            self.send(self.keyboard, 2, struct.pack("<IIII", self.modifiers, 0, 0, 0))
        self.roundtrip()

    def press(self, combo):
        """A key or a chord such as "ctrl+a", pressed and released."""
        names = combo.split("+")
        for name in names:
            self.send_key(name, True)
        time.sleep(0.02)
        for name in reversed(names):
            self.send_key(name, False)

    def hold(self, name, seconds):
        self.send_key(name, True)
        time.sleep(seconds)
        self.send_key(name, False)

    def type_text(self, text):
        for c in text:
            self.press(c)
            time.sleep(0.06)


def content_box(view):
    """The window's client area on the output: x, y, width, height in pixels. A surface smaller than its frame is
    centred in it, as sway draws it."""
    rect, inner, surface = view["rect"], view["window_rect"], view["geometry"]
    return (rect["x"] + inner["x"] + max(0, (inner["width"] - surface["width"]) // 2),
            rect["y"] + inner["y"] + max(0, (inner["height"] - surface["height"]) // 2),
            surface["width"], surface["height"])


class Game(GameProcess):
    """The program, copied with its picture files into a folder of the compositor's user, and run as that user; the
    build tree need not be readable by them."""

    def __init__(self, compositor, program, env=None, keyboard=True):
        self.compositor = compositor
        self.workdir = tempfile.mkdtemp(prefix="zandrel-wayland-game-")
        copy_pictures(os.path.dirname(program), self.workdir)
        self.program = os.path.join(self.workdir, os.path.basename(program))
        shutil.copy(program, self.program)
        give_to(compositor.user, self.workdir, *[os.path.join(self.workdir, n) for n in os.listdir(self.workdir)])
        game_env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k not in ("DISPLAY",)}
        game_env.update(HOME=self.workdir, XDG_RUNTIME_DIR=compositor.runtime, WAYLAND_DISPLAY=compositor.socket,
                        QT_QPA_PLATFORM="wayland")
        game_env.update(env or {})
        self.stderr = open(os.path.join(self.workdir, "stderr.txt"), "w+")
        for _ in range(50):
            try:
                self.proc = subprocess.Popen([self.program], cwd=self.workdir, env=game_env, stdout=subprocess.DEVNULL,
                                             stderr=self.stderr, **as_user(compositor.user))
                break
            except OSError as error:
                # A child forked by another thread while the copy was open holds it until that child execs.
                if error.errno != errno.ETXTBSY:
                    raise
                time.sleep(0.1)
        self.keyboard = Keyboard(compositor) if keyboard else None

    def views(self, title):
        return [v for v in self.compositor.views() if v.get("name") == title and v.get("pid") == self.proc.pid
                and v.get("visible")]

    def find_window(self, title, timeout=15.0):
        """The compositor's node of the visible window with exactly this title."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            check(self.proc.poll() is None, f"the game ended (status {self.proc.returncode}) before '{title}' showed")
            found = self.views(title)
            if found:
                return found[0]
            time.sleep(0.1)
        raise Failure(f"no window '{title}' within {timeout} s")

    def window_gone(self, title, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.views(title):
                return True
            time.sleep(0.1)
        return False

    def focus(self, window):
        self.compositor.swaymsg(f"[con_id={window['id']}]", "focus")
        time.sleep(0.15)

    def key(self, window, *keys):
        self.focus(window)
        for k in keys:
            self.keyboard.press(k)
            time.sleep(0.12)

    def hold(self, window, key, seconds):
        self.focus(window)
        self.keyboard.hold(key, seconds)
        time.sleep(0.3)

    def type_text(self, window, text):
        self.focus(window)
        self.keyboard.type_text(text)

    def refresh(self, window):
        found = [v for v in self.compositor.views() if v["id"] == window["id"]]
        check(found, f"window '{window.get('name')}' is gone")
        return found[0]

    def screenshot(self, window):
        """The window's client area as a Picture, from grim at the output's own scale."""
        x, y, width, height = content_box(self.refresh(window))
        raw = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"], env=self.compositor.env,
                             capture_output=True, check=True).stdout
        return read_ppm(raw)

    def close(self):
        if self.keyboard:
            self.keyboard.close()
        return super().close()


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


def run(test):
    """Runs one test function with a compositor and the program named on the command line; prints and exits."""
    program = os.path.abspath(sys.argv[1])
    compositor = Compositor()
    return run_session(test, compositor, lambda env=None, keyboard=True: Game(compositor, program, env, keyboard),
                       compositor)


def serve():
    """Starts a sway for a whole test run, prints the variables that name it, and keeps it until terminated."""
    os.environ.pop("ZANDREL_E2E_WAYLAND", None)
    compositor = Compositor()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        print(f"ZANDREL_E2E_WAYLAND={compositor.socket}")
        print(f"ZANDREL_E2E_WAYLAND_USER={compositor.user or ''}", flush=True)
        while compositor.proc.poll() is None:
            time.sleep(0.5)
    finally:
        compositor.close()


if __name__ == "__main__" and sys.argv[1:] == ["serve"]:
    serve()
