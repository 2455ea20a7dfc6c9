# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game on a headless sway of the test's own, as a Wayland program or, with Xwayland, as an X11 one: windows
found in the compositor's tree, keys from one virtual keyboard that stays as long as the compositor (zwp_virtual_
keyboard_v1 on its socket, so the seat always has a keyboard and a key can be held as long as we like), pictures
from grim. A headless seat has no pointer: there are no clicks.

sway refuses to run as root: as root it and the game run as the test user."""

import glob
import json
import os
import random
import struct
import subprocess
import time

from driver import KEY_CODES, USER, Driver, Failure, NotOffered, Window, check, read_ppm
from wayland_wire import WaylandClient

# One output of the size the X11 tests use, Xwayland only when asked for, and a fixed key repeat: a held key repeats
# after 600 ms.
CONFIG = """xwayland %s
output HEADLESS-1 resolution 1280x1024 position 0 0
input type:keyboard {
    repeat_delay 600
    repeat_rate 25
}
"""

MODIFIER_BITS = {"shift": 1 << 0, "ctrl": 1 << 2}

US_KEYMAP = """xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { include "pc+us+inet(evdev)" };
};
"""


class Keyboard(WaylandClient):
    """One virtual keyboard spoken to over the compositor's socket, with a US keymap on Linux key codes."""

    error = Failure

    def __init__(self, socket):
        super().__init__(socket, "the compositor closed the keyboard's connection")
        seat = self.bind("wl_seat", 1)
        manager = self.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.keyboard = self.new_id()
        self.send(manager, 0, struct.pack("<II", seat, self.keyboard))
        text = US_KEYMAP.encode() + b"\0"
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

    def taps(self, name, count):
        """count presses and releases of a key with one timestamp, sent in one go before the round trip."""
        millis = int(time.monotonic() * 1000) & 0xFFFFFFFF
        for _ in range(count):
            for state in (1, 0):
                self.send(self.keyboard, 1, struct.pack("<III", millis, KEY_CODES[name], state))
        self.roundtrip()


def placed(view):
    """Whether sway has settled the window's frame: a window that has just mapped is first listed with a frame of
    another height than its border and title bar give, for a tenth of a second or so."""
    rect, inner, border = view["rect"], view["window_rect"], view.get("current_border_width", 0)
    return rect["height"] == inner["y"] + inner["height"] + border


def content_box(view):
    """The window's client area on the output: x, y, width, height in pixels. A surface smaller than its frame is
    centred in it, as sway draws it."""
    rect, inner, surface = view["rect"], view["window_rect"], view["geometry"]
    return (rect["x"] + inner["x"] + max(0, (inner["width"] - surface["width"]) // 2),
            rect["y"] + inner["y"] + max(0, (inner["height"] - surface["height"]) // 2),
            surface["width"], surface["height"])


class Sway(Driver):
    """A headless sway; with xwayland, the game runs on its Xwayland (Qt's X11 plugin)."""

    keeps_keyboard = True

    # sway refuses to run as root.
    user = USER if os.geteuid() == 0 else None

    def __init__(self, xwayland=False):
        self.xwayland = xwayland
        self.name = "sway (Xwayland)" if xwayland else "sway"
        self.keyboard = None
        super().__init__()

    def start(self):
        config = os.path.join(self.runtime, "sway.conf")
        with open(config, "w") as f:
            f.write(CONFIG % ("force" if self.xwayland else "disable"))
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.spawn(["sway", "-c", config], env=env)

        def ready():
            sockets = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            if not (sockets and ipc):
                return False
            self.socket, self.env["SWAYSOCK"] = sockets[0], ipc[0]
            self.env["WAYLAND_DISPLAY"] = self.socket
            return subprocess.run(["swaymsg", "-t", "get_outputs"], env=self.env, capture_output=True).returncode == 0
        self.wait_for("sway did not start", ready, 30)
        self.x11 = self.x_display() if self.xwayland else None
        self.keyboard = Keyboard(self.socket) if self.keeps_keyboard else None

    def x_display(self):
        """The X display of the compositor's Xwayland, as sway gives it to the programs it starts."""
        out = os.path.join(self.runtime, "x-display")
        self.swaymsg("exec", f"echo $DISPLAY > {out}")
        self.wait_for("sway started no Xwayland", lambda: os.path.exists(out) and open(out).read().strip(), 30)
        return open(out).read().strip()

    def game_env(self):
        if self.xwayland:
            return {"QT_QPA_PLATFORM": "xcb", "DISPLAY": self.x11}
        return {"WAYLAND_DISPLAY": self.socket, "QT_QPA_PLATFORM": "wayland"}

    def swaymsg(self, *args):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True, text=True)
        check(result.returncode == 0, f"swaymsg {' '.join(args)} failed: {result.stdout.strip()} "
                                      f"{result.stderr.strip()}")
        return result.stdout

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
        walk(json.loads(self.swaymsg("-r", "-t", "get_tree")))
        return found

    def view(self, window):
        """The compositor's node of a window, as it is now."""
        found = [v for v in self.views() if v["id"] == window.handle]
        check(found, f"window {window} is gone")
        return found[0]

    def windows(self, game):
        """The game's windows whose frames sway has settled."""
        return [Window(v["name"], *content_box(v), v["focused"], None, v["id"]) for v in self.views()
                if v.get("pid") == game.pid and v.get("visible") and placed(v)]

    def send_key(self, name, pressed):
        self.keyboard.send_key(name, pressed)

    def send_taps(self, name, count):
        self.keyboard.taps(name, count)

    def focus(self, window):
        self.swaymsg(f"[con_id={window.handle}]", "focus")
        time.sleep(0.1)

    def grab(self, game, window):
        """The window's client area, from grim at the output's own scale; its place is None when the compositor
        moved the window meanwhile."""
        view = self.view(window)
        place = content_box(view)
        x, y, width, height = place
        raw = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"], env=self.env,
                             capture_output=True, check=True).stdout
        shot = read_ppm(raw)
        after = self.view(window)
        shot.place = place if placed(view) and placed(after) and content_box(after) == place else None
        return shot

    def close(self):
        if self.keyboard:
            self.keyboard.close()
            self.keyboard = None
        super().close()


class WtypeSway(Sway):
    """sway whose keys come from short wtype runs, each of which adds a virtual keyboard and takes it away as soon as
    its keys are sent: most of the time the seat has no keyboard at all."""

    keeps_keyboard = False

    def __init__(self):
        self.leads = random.Random(7)
        super().__init__()

    def wtype(self, *args):
        subprocess.run(["wtype", *args], env=self.env, capture_output=True, timeout=20)

    def press_run(self, combo, lead_ms=0):
        """One wtype run for a key or a chord, its keyboard's keymap sent lead_ms before the keys."""
        *mods, key = combo.split("+")
        args = ["-s", str(lead_ms)] if lead_ms else []
        for mod in mods:
            args += ["-M", mod]
        args += ["-k", key]
        for mod in reversed(mods):
            args += ["-m", mod]
        self.wtype(*args)

    def press(self, combo):
        """A run of its own, its keys sent at once or after 100 ms, at random."""
        self.press_run(combo, self.leads.choice((0, 100)))

    def send_key(self, name, pressed):
        raise Failure("a wtype run presses and releases its keys at once: no key is held")

    def send_taps(self, name, count):
        raise NotOffered("a wtype run sends its keys itself, at a pace and with timestamps the test does not set")
