# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The session-bus side of the GNOME and KDE Wayland tests, run as the compositor's user by Debian's own Python (it
needs python3-gi): reads one command a line on standard input and answers one line on standard output.

    gnome:  a remote-desktop session of mutter (input) with a screencast of its monitor (screenshots), which lives as
            long as this process: "key CODE 0|1", "taps CODE COUNT" (presses and releases sent at once), "move X Y",
            "button CODE 0|1", "shot PATH" (raw RGB, 1280 x 1024)
    kde:    input through KWin's fake input ("key", "taps", "move", "button" as above), "shot PATH" through KWin's
            ScreenShot2 (raw RGB), "windows" and "activate CAPTION" through KWin scripts whose print goes to KWin's
            standard error

Each answer is "ok ..." or "error MESSAGE"."""

import json
import os
import struct
import subprocess
import sys
import threading
import time

import gi

from wayland_wire import WaylandClient

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WIDTH, HEIGHT = 1280, 1024


def call(bus, name, path, interface, method, args, reply="()", fds=None):
    if fds is None:
        return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), 0, 20000, None)
    return bus.call_with_unix_fd_list_sync(name, path, interface, method, args, GLib.VariantType(reply), 0, 20000,
                                           fds, None)


class Gnome:
    RD = "org.gnome.Mutter.RemoteDesktop"
    SC = "org.gnome.Mutter.ScreenCast"

    def __init__(self, bus):
        self.bus = bus
        self.node = None
        path = call(bus, self.RD, "/org/gnome/Mutter/RemoteDesktop", self.RD, "CreateSession", None, "(o)")[0]
        self.session = path
        session_id = bus.call_sync(self.RD, path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", (self.RD + ".Session", "SessionId")), GLib.VariantType("(v)"),
                                   0, 20000, None)[0]
        cast = call(bus, self.SC, "/org/gnome/Mutter/ScreenCast", self.SC, "CreateSession",
                    GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)), "(o)")[0]
        stream = call(bus, self.SC, cast, self.SC + ".Session", "RecordMonitor",
                      GLib.Variant("(sa{sv})", ("Meta-0", {})), "(o)")[0]
        self.stream = stream
        bus.signal_subscribe(self.SC, self.SC + ".Stream", "PipeWireStreamAdded", stream, None, 0, self.added)
        call(bus, self.RD, path, self.RD + ".Session", "Start", None)
        context = GLib.MainContext.default()
        deadline = GLib.get_monotonic_time() + 20_000_000
        while self.node is None and GLib.get_monotonic_time() < deadline:
            context.iteration(True)
        if self.node is None:
            raise RuntimeError("the screencast gave no PipeWire stream")
        # mutter makes its virtual keyboard on the first event, which that event does not survive.
        self.key(42, 1)
        self.key(42, 0)

    def added(self, _bus, _sender, _path, _interface, _signal, args):
        self.node = args[0]

    def key(self, code, pressed):
        call(self.bus, self.RD, self.session, self.RD + ".Session", "NotifyKeyboardKeycode",
             GLib.Variant("(ub)", (code, bool(pressed))))

    def taps(self, code, count):
        """count presses and releases sent one after the other without waiting for an answer between them; then
        every answer."""
        answers = []
        for _ in range(count):
            for pressed in (True, False):
                self.bus.call(self.RD, self.session, self.RD + ".Session", "NotifyKeyboardKeycode",
                              GLib.Variant("(ub)", (code, pressed)), None, 0, 20000, None,
                              lambda bus, result: answers.append(bus.call_finish(result)))
        context = GLib.MainContext.default()
        deadline = GLib.get_monotonic_time() + 20_000_000
        while len(answers) < 2 * count and GLib.get_monotonic_time() < deadline:
            context.iteration(True)
        if len(answers) < 2 * count:
            raise RuntimeError(f"mutter answered {len(answers)} of {2 * count} key events")

    def move(self, x, y):
        call(self.bus, self.RD, self.session, self.RD + ".Session", "NotifyPointerMotionAbsolute",
             GLib.Variant("(sdd)", (self.stream, float(x), float(y))))

    def button(self, code, pressed):
        call(self.bus, self.RD, self.session, self.RD + ".Session", "NotifyPointerButton",
             GLib.Variant("(ib)", (code, bool(pressed))))

    def shot(self, path):
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={self.node}", "num-buffers=1", "!",
                        "videoconvert", "!", f"video/x-raw,format=RGB,width={WIDTH},height={HEIGHT}", "!",
                        "filesink", f"location={path}"], check=True, timeout=60, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


# Prints every window KWin manages, one line each: its client area on the screen, whether it is active, its id, the
# caption of the window it belongs to, and its caption.
KWIN_SCRIPT = """
const all = workspace.clientList();
for (let i = 0; i < all.length; ++i) {
    const w = all[i];
    if (!w.normalWindow && !w.dialog) continue;
    const r = w.bufferGeometry;
    print("zandrel-window " + TAG + " " + r.x + " " + r.y + " " + r.width + " " + r.height + " "
          + (workspace.activeClient === w ? 1 : 0) + " " + w.internalId + " "
          + (w.transientFor ? w.transientFor.caption : "-") + "\\t"
          + w.caption);
}
print("zandrel-windows-done " + TAG);
"""

# Gives the keyboard to the window with this caption, as the desktop's task switcher does.
KWIN_ACTIVATE = """
const all = workspace.clientList();
for (let i = 0; i < all.length; ++i)
    if (all[i].caption === CAPTION) workspace.activeClient = all[i];
print("zandrel-windows-done " + TAG);
"""


class FakeInput(WaylandClient):
    """KWin's org_kde_kwin_fake_input, spoken to over the compositor's socket (KWin offers it only when started
    with KWIN_WAYLAND_NO_PERMISSION_CHECKS, and only to a client of its own user)."""

    def __init__(self, path):
        super().__init__(path, "KWin closed the fake input's connection")
        self.fake = self.bind("org_kde_kwin_fake_input", 4)
        self.send(self.fake, 0, self.string("zandrel tests") + self.string("plays the game"))
        self.roundtrip()

    def key(self, code, pressed):
        self.send(self.fake, 10, struct.pack("<II", code, 1 if pressed else 0))
        self.roundtrip()

    def taps(self, code, count):
        """count presses and releases sent in one go before the round trip: KWin handles them in one pass."""
        for _ in range(count):
            for pressed in (1, 0):
                self.send(self.fake, 10, struct.pack("<II", code, pressed))
        self.roundtrip()

    def move(self, x, y):
        self.send(self.fake, 9, struct.pack("<ii", int(x * 256), int(y * 256)))
        self.roundtrip()

    def button(self, code, pressed):
        self.send(self.fake, 2, struct.pack("<II", code, 1 if pressed else 0))
        self.roundtrip()


class Kde:
    def __init__(self, bus, folder):
        self.bus = bus
        self.folder = folder
        self.count = 0
        # KWin opens its socket before its globals exist.
        deadline = time.monotonic() + 60
        while True:
            try:
                self.input = FakeInput(os.path.join(folder, "wayland-0"))
                break
            except (RuntimeError, OSError):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.key = self.input.key
        self.taps = self.input.taps
        self.move = self.input.move
        self.button = self.input.button

    def shot(self, path):
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        fds.append(write_end)
        os.close(write_end)
        # KWin writes into the pipe before it answers: read it while the call runs.
        chunks = []
        reader = threading.Thread(target=lambda: chunks.append(os.fdopen(read_end, "rb").read()))
        reader.start()
        try:
            call(self.bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                 GLib.Variant("(iiuua{sv}h)", (0, 0, WIDTH, HEIGHT, {"native-resolution": GLib.Variant("b", True)}, 0)),
                 "(a{sv})", fds)
        finally:
            fds = None
            reader.join(30)
        data = chunks[0] if chunks else b""
        if len(data) != WIDTH * HEIGHT * 4:
            raise RuntimeError(f"KWin gave {len(data)} bytes for the screen")
        # QImage::Format_ARGB32 (or RGB32) on a little-endian machine: B, G, R, A per pixel.
        rgb = bytearray(WIDTH * HEIGHT * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        with open(path, "wb") as f:
            f.write(rgb)

    def windows(self, caption=None):
        """Runs the window list, or with a caption the activation, as a KWin script; gives back its tag."""
        self.count += 1
        tag = f"{os.getpid()}-{self.count}"
        script = os.path.join(self.folder, f"windows-{tag}.js")
        with open(script, "w") as f:
            if caption is None:
                f.write(f'const TAG = "{tag}";\n' + KWIN_SCRIPT)
            else:
                f.write(f'const TAG = "{tag}";\nconst CAPTION = {json.dumps(caption)};\n' + KWIN_ACTIVATE)
        number = call(self.bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                      GLib.Variant("(ss)", (script, "zandrel-" + tag)), "(i)")[0]
        if number < 0:
            raise RuntimeError(f"KWin did not load {script}")
        call(self.bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start", None)
        call(self.bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
             GLib.Variant("(s)", ("zandrel-" + tag,)), "(b)")
        os.remove(script)
        return tag


def serve(kind, address, folder):
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    side = Gnome(bus) if kind == "gnome" else Kde(bus, folder)
    print("ok ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] in ("key", "button", "taps"):
                getattr(side, words[0])(int(words[1]), int(words[2]))
                answer = ""
            elif words[0] == "move":
                side.move(float(words[1]), float(words[2]))
                answer = ""
            elif words[0] == "shot":
                side.shot(words[1])
                answer = ""
            elif words[0] == "activate":
                answer = side.windows(line.split(" ", 1)[1].rstrip("\n"))
            else:
                answer = side.windows()
            print(f"ok {answer}", flush=True)
        except Exception as error:  # the test shows what failed; this side stays for the next command
            print(f"error {error}".replace("\n", " "), flush=True)


if __name__ == "__main__":
    serve(*sys.argv[1:4])
