# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game on an X server of the test's own (Xvfb), bare or with a window manager: windows found by xdotool and
xwininfo, keys and clicks from xdotool (keys by their place, as the XKB keycode: evdev + 8), pictures by ImageMagick's
import.

Also the one way to start an Xvfb, for the scripts too: `python3 tests/e2e/xserver.py` starts one, prints its display
(":N") and keeps it until terminated (scripts/display.sh)."""

import os
import re
import signal
import subprocess
import sys
import time

from driver import KEY_CODES, Driver, Picture, Window, as_user, check

WIDTH, HEIGHT = 1280, 1024


def start_xvfb(spawn=subprocess.Popen, *options):
    """An Xvfb of our own, started by spawn (Popen's arguments): (its process, its display ":N"). Xvfb chooses the
    display itself, taking its lock file atomically, and writes the number only once it accepts connections, so the
    display is ours alone. It does not reset when its last program leaves, so a test that starts the game again at
    once finds it ready."""
    read_end, write_end = os.pipe()
    proc = spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
                  "-noreset", *options], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    check(number.isdigit(), f"Xvfb did not start (status {proc.poll()})")
    return proc, f":{number}"


class XServer(Driver):
    """Xvfb with nothing else on it, or with a window manager (its command line) running on it."""

    def __init__(self, window_manager=None, name=None):
        self.window_manager = window_manager
        self.name = name or (f"Xvfb with {window_manager[0]}" if window_manager else "Xvfb")
        super().__init__()

    def start(self):
        _, self.display = start_xvfb(self.spawn)
        self.env["DISPLAY"] = self.display
        if self.window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        self.spawn(self.window_manager)
        self.wait_for(f"{self.window_manager[0]} did not take the screen",
                      lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30)
        # It takes the screen early in its start. A window mapped before it reads its events can stay unmanaged for
        # good (Openbox leaves it unmapped), so it is ready only once it has answered a request: one desktop more.
        # Each request is sent again until it is answered, since a request that comes during the start can wait
        # unread until another event comes.
        desktops = []

        def answered():
            count = self.run("xdotool", "get_num_desktops").strip()
            if not count.isdigit():
                return False
            if not desktops:
                desktops.append(int(count) + 1)
            self.run("xdotool", "set_num_desktops", str(desktops[0]))
            return self.run("xdotool", "get_num_desktops").strip() == str(desktops[0])
        self.wait_for(f"{self.window_manager[0]} did not answer a request", answered, 30)

    def game_env(self):
        return {"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"}

    def active_window(self):
        """The window with the keyboard: the window manager's active window, or without one the X input focus."""
        return self.run("xdotool", "getactivewindow" if self.window_manager else "getwindowfocus").strip()

    def windows(self, game, screen=None):
        active = self.active_window()
        found = []
        for wid in self.run("xdotool", "search", "--onlyvisible", "--pid", str(game.pid)).split():
            # xwininfo's absolute corner (xdotool's is off by the frame under a reparenting window manager).
            info = self.run("xwininfo", "-id", wid)
            values = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info))
            title = re.search(r'^xwininfo: Window id: \S+ "(.*)"$', info, re.MULTILINE)
            if len(values) < 4 or not title:
                continue
            parent = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-id", wid, "WM_TRANSIENT_FOR"))
            found.append(Window(title.group(1), int(values["Absolute upper-left X"]),
                                int(values["Absolute upper-left Y"]), int(values["Width"]), int(values["Height"]),
                                wid == active, parent and int(parent.group(1), 16), int(wid)))
        for window in found:
            owner = [w.title for w in found if window.parent and w.handle == window.parent]
            window.parent = owner[0] if owner else None
        return found

    def state(self):
        """Also every named window on the server, with its map state and the process that made it."""
        rows = []
        for line in self.run("xwininfo", "-root", "-tree").splitlines():
            found = re.match(r'\s*(0x[0-9a-f]+) (".*"): \((.*)\)\s+(\d+x\d+\+-?\d+\+-?\d+)', line)
            if found:
                wid = found.group(1)
                pid = self.run("xprop", "-id", wid, "_NET_WM_PID").partition("=")[2].strip() or "?"
                viewable = self.run("xwininfo", "-id", wid).split("Map State:")[-1].split()[0:1]
                rows.append(f"  {wid} {found.group(2)} {found.group(4)} {' '.join(viewable)} pid {pid}")
        return "\n".join([f"the windows on {self.display}:", *rows[:60], super().state()])

    def send_key(self, name, pressed):
        self.run("xdotool", "keydown" if pressed else "keyup", str(KEY_CODES[name] + 8))

    def send_taps(self, name, count):
        """xdotool types the taps with no pause (--delay 0): the X server's test input gets each release and the
        next press in one go, and stamps them with one millisecond."""
        self.run("xdotool", "key", "--delay", "0", *[str(KEY_CODES[name] + 8)] * count)

    def focus(self, window):
        self.run("xdotool", "windowraise", str(window.handle))
        self.run("xdotool", "windowfocus", "--sync", str(window.handle))

    def bring_forward(self, game, window):
        """What a person does through the window manager's task switcher, or by a click without one."""
        if self.window_manager:
            self.run("xdotool", "windowactivate", "--sync", str(window.handle))
        else:
            self.focus(window)

    def click_at(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.1)
        self.run("xdotool", "click", "1")

    def place(self, window):
        """The window's client area on the screen now: x, y, width, height."""
        values = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)",
                                 self.run("xwininfo", "-id", str(window.handle))))
        return tuple(int(values.get(k, -1)) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                      "Height"))

    def grab(self, game, window):
        """The window's client area; its place None when the window moved meanwhile."""
        place = self.place(window)
        raw = subprocess.run(["import", "-silent", "-window", str(window.handle), "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, **as_user(self.user)).stdout
        check(len(raw) == place[2] * place[3] * 3, f"a picture of {len(raw)} bytes of {window} (gone, or resized?)")
        return Picture(place[2], place[3], raw, place if self.place(window) == place else None)

    def save_png(self, window, path):
        subprocess.run(["import", "-silent", "-window", str(window.handle), path], env=self.env, check=True)


def serve():
    """Starts an Xvfb for a script, prints its display, and keeps it until terminated."""
    proc, display = start_xvfb()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        print(display, flush=True)
        proc.wait()
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait()


if __name__ == "__main__":
    serve()
