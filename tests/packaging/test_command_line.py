# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program's command line answers without a display: help and version print and exit 0 (1 when the answer cannot
be written), anything it does not know costs a clear line, the usage and status 2; without a reachable display it
says so in one line with Qt's reason (on Wayland, the missing XDG_RUNTIME_DIR) and exits 1, never aborting; any other
failure of Qt to start (eglfs without a DRM device, linuxfb without a screen) is told in one line in Qt's own words,
not as "no display" nor as a note Qt made on the way; the cause goes into the line when it is known (an X server that
refused the connection, XDG_RUNTIME_DIR naming no folder, each platform's reason when several are listed), and a VNC
server whose port is taken ends the game rather than let it run unseen; Qt's own options reach Qt. The network
options: --host [PORT] prints one line with its port and a fresh join code and holds that UDP port (27182 unless
given), a port that is taken ends it with status 1; --join ADDRESS[:PORT] CODE and --join alone start; a bad port,
address or code is one line, the usage and status 2, and so is an address that gives no IPv4 address (without the
usage). Run as: test_command_line.py PROGRAM VERSION"""

import contextlib
import os
import re
import secrets
import socket
import subprocess
import sys
import tempfile
import time

PROGRAM, VERSION = sys.argv[1], sys.argv[2]
DISPLAY_VARIABLES = ("WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM")


def environment(**values):
    env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
    env.update(values)
    return env


def run(args, env=None):
    return subprocess.run([PROGRAM, *args], env=env or environment(), capture_output=True, text=True, timeout=30)


def answers(args, status, out_start, err_start):
    """The program prints and exits with status, without a display, the outputs beginning as given."""
    def check():
        result = run(args)
        problems = []
        if result.returncode != status:
            problems.append(f"status {result.returncode}, not {status}")
        if not result.stdout.startswith(out_start):
            problems.append(f"standard output {result.stdout!r}")
        if not result.stderr.startswith(err_start):
            problems.append(f"standard error {result.stderr!r}")
        if status == 2 and "\nUsage: zandrel" not in result.stderr:
            problems.append("no usage after the complaint")
        return problems
    return check


def no_display(env, shown, args=()):
    """Without a reachable display: one line naming the variables looked at and Qt's reason, status 1."""
    def check():
        result = run(list(args), env)
        lines = result.stderr.splitlines()
        problems = []
        if result.returncode != 1:
            problems.append(f"status {result.returncode}, not 1")
        if len(lines) != 1 or not lines[0].startswith("zandrel: no display"):
            problems.append(f"standard error {result.stderr!r}")
        elif not all(part in lines[0] for part in shown):
            problems.append(f"the line does not name {shown}: {lines[0]!r}")
        return problems
    return check


def qt_option_reaches_qt(*more):
    """-platform offscreen goes to Qt, which then needs no display: the game starts and stays."""
    def check():
        proc = subprocess.Popen([PROGRAM, "-platform", "offscreen", *more], env=environment(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        running = proc.poll() is None
        proc.kill()
        _, err = proc.communicate()
        return [] if running else [f"the game ended with status {proc.returncode}: {err!r}"]
    return check


def without_runtime_folder(**values):
    """The environment without XDG_RUNTIME_DIR, whose absence Qt notes and libwayland cannot do without."""
    env = environment(**values)
    env.pop("XDG_RUNTIME_DIR", None)
    return env


def qt_reason(args, reason, env=None):
    """Qt fails to start for another reason than a missing display: one line with Qt's own words (reason, when
    given), status 1; a note Qt made on the way is never the reason."""
    def check():
        result = run(args, env)
        lines = result.stderr.splitlines()
        problems = []
        if result.returncode != 1:
            problems.append(f"status {result.returncode}, not 1")
        if len(lines) != 1 or not lines[0].startswith("zandrel: Qt could not start") or (reason or "") not in lines[0]:
            problems.append(f"standard error {result.stderr!r}")
        if "no display" in result.stderr or "QStandardPaths" in result.stderr:
            problems.append("named a missing display or a note as the reason")
        return problems
    return check


@contextlib.contextmanager
def x_server_wanting_a_cookie():
    """Xvfb on a free display of its choosing, local connections only, that lets in only the holders of a cookie
    the game is never given; yields the display's name and a folder of the test's own."""
    with tempfile.TemporaryDirectory() as folder:
        authority = os.path.join(folder, "server-authority")
        subprocess.run(["xauth", "-f", authority, "add", ":0", ".", secrets.token_hex(16)], check=True,
                       capture_output=True)
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            with os.fdopen(read_end) as numbers:
                number = numbers.readline().strip()
            yield f":{number}", folder
        finally:
            server.terminate()
            server.wait()


def refused_by_x_server():
    """The X server is there but turns the game away: the line says so and keeps libX11's words."""
    def check():
        with x_server_wanting_a_cookie() as (display, folder):
            env = environment(DISPLAY=display, XAUTHORITY=os.path.join(folder, "no-cookies"))
            return no_display(env, [f"DISPLAY={display}", "the X server refused the connection",
                                    "Authorization required"])()
    return check


def vnc_port_taken():
    """-platform vnc on a port another program listens on: the game would run where nobody sees it."""
    def check():
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            return qt_reason(["-platform", f"vnc:port={port}"],
                             "the VNC server cannot listen, so nobody could see the game")()
    return check


def one_line(args, status, start):
    """The program says one line on standard error, beginning as given, no usage, and exits with status."""
    def check():
        result = run(args)
        problems = []
        if result.returncode != status:
            problems.append(f"status {result.returncode}, not {status}")
        if len(result.stderr.splitlines()) != 1 or not result.stderr.startswith(start):
            problems.append(f"standard error {result.stderr!r}")
        return problems
    return check


def udp_port_taken(*port):
    """--host on a UDP port another program holds (one of ours, or the default port, held by us when we can have it,
    else by whoever holds it): one line and status 1."""
    def check():
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as holder:
            try:
                holder.bind(("0.0.0.0", int(port[0]) if port else 0))
            except OSError:
                pass  # the default port is held by another program already
            held = port[0] if port else str(holder.getsockname()[1])
            return one_line(["--host", *(() if port else (held,))], 1,
                            f"zandrel: cannot host a network battle: UDP port {held} is not free")()
    return check


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("0.0.0.0", 0))
        return probe.getsockname()[1]


NO_SUCH_NAME = "a" * 64 + ".invalid"
HOST_LINE = re.compile(r"Network battle: port (\d+), join code ([A-Z0-9-]{7})\n")


def hosts(port_wanted):
    """--host PORT on Qt's offscreen platform (a free port of ours, or 0): one line on standard output, `Network
    battle: port P, join code C`, the port the one given, held by the game while it runs, and a new code each run."""
    def check():
        port = str(free_udp_port()) if port_wanted == "free" else port_wanted
        problems, codes = [], set()
        for _ in range(2):
            proc = subprocess.Popen([PROGRAM, "--host", port, "-platform", "offscreen"], env=environment(),
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            try:
                line = proc.stdout.readline()
                found = HOST_LINE.fullmatch(line)
                if not found:
                    problems.append(f"standard output {line!r}")
                    continue
                codes.add(found.group(2))
                if port != "0" and found.group(1) != port:
                    problems.append(f"port {found.group(1)}, not {wanted}")
                with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
                    try:
                        probe.bind(("0.0.0.0", int(found.group(1))))
                        problems.append(f"nothing listens on UDP port {found.group(1)}")
                    except OSError:
                        pass
            finally:
                proc.kill()
                proc.wait()
        if len(codes) != 2 and not problems:
            problems.append(f"the same join code twice: {codes}")
        return problems
    return check


# A folder of the test's own, for XDG_RUNTIME_DIR: a name in it that does not exist, and a file that is no folder.
OWN_FOLDER = tempfile.TemporaryDirectory()
NO_FOLDER = os.path.join(OWN_FOLDER.name, "gone")
NOT_A_FOLDER = os.path.join(OWN_FOLDER.name, "a-file")
open(NOT_A_FOLDER, "w").close()


def wayland_with_runtime_folder(folder):
    return environment(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-9", XDG_RUNTIME_DIR=folder)


# eglfs says why it failed only where no DRM device is found; elsewhere it fails, or starts, on the console's device.
DRM_REASON = None if os.path.exists("/dev/dri") else "Could not find DRM device!"


def full_disk(option):
    """The answer written to a full disk: a line on standard error and status 1, not 0."""
    def check():
        with open("/dev/full", "w") as full:
            result = subprocess.run([PROGRAM, option], env=environment(), stdout=full, stderr=subprocess.PIPE,
                                    text=True, timeout=30)
        problems = []
        if result.returncode != 1:
            problems.append(f"status {result.returncode}, not 1")
        if not result.stderr.startswith("zandrel: cannot write the answer: No space left on device"):
            problems.append(f"standard error {result.stderr!r}")
        return problems
    return check


CASES = [
    ("--help", answers(["--help"], 0, "Usage: zandrel", "")),
    ("-h", answers(["-h"], 0, "Usage: zandrel", "")),
    ("--version", answers(["--version"], 0, f"zandrel {VERSION}\n", "")),
    ("-v", answers(["-v"], 0, f"zandrel {VERSION}\n", "")),
    ("unknown option", answers(["--fullscreen"], 2, "", "zandrel: Unknown option 'fullscreen'")),
    ("unknown short option", answers(["-x"], 2, "", "zandrel: Unknown option 'x'")),
    ("an argument", answers(["boom.gif"], 2, "", "zandrel: unexpected argument 'boom.gif'")),
    ("Qt option without its value", answers(["-platform"], 2, "", "zandrel: Missing value after '-platform'")),
    ("no display variable", no_display(environment(),
                                       ["WAYLAND_DISPLAY not set", "DISPLAY not set", "QT_QPA_PLATFORM not set"])),
    ("an X server that is not there", no_display(environment(DISPLAY=":9876"),
                                                 ["DISPLAY=:9876", "could not connect to display :9876"])),
    ("a platform without its server", no_display(environment(QT_QPA_PLATFORM="xcb"), ["QT_QPA_PLATFORM=xcb"])),
    ("an X server on the command line that is not there",
     no_display(environment(), ["DISPLAY not set", "could not connect to display :9875"], ["-display", ":9875"])),
    ("a platform that does not exist", qt_reason(["-platform", "bogus"],
                                                'Could not find the Qt platform plugin "bogus"')),
    ("eglfs without XDG_RUNTIME_DIR", qt_reason(["-platform", "eglfs"], DRM_REASON, without_runtime_folder())),
    ("eglfs from QT_QPA_PLATFORM without XDG_RUNTIME_DIR",
     qt_reason([], DRM_REASON, without_runtime_folder(QT_QPA_PLATFORM="eglfs"))),
    ("linuxfb without a framebuffer", qt_reason(["-platform", "linuxfb"], "no screen")),
    ("linuxfb on a file that is no framebuffer", qt_reason(["-platform", "linuxfb:fb=/dev/null"],
                                                          "no screen; Error reading fixed information")),
    ("Wayland without XDG_RUNTIME_DIR",
     no_display(without_runtime_folder(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-9"),
                ["XDG_RUNTIME_DIR not set", "XDG_RUNTIME_DIR must name the folder", "Failed to create wl_display"])),
    ("an X server that refuses the connection", refused_by_x_server()),
    ("-platform vnc on a port that is taken", vnc_port_taken()),
    ("Wayland with XDG_RUNTIME_DIR naming nothing",
     no_display(wayland_with_runtime_folder(NO_FOLDER),
                [f"XDG_RUNTIME_DIR={NO_FOLDER} does not exist", "Failed to create wl_display"])),
    ("Wayland with XDG_RUNTIME_DIR naming a file",
     no_display(wayland_with_runtime_folder(NOT_A_FOLDER),
                [f"XDG_RUNTIME_DIR={NOT_A_FOLDER} is not a folder", "Failed to create wl_display"])),
    ("two platforms listed, neither there",
     no_display(environment(QT_QPA_PLATFORM="wayland;xcb", XDG_RUNTIME_DIR=OWN_FOLDER.name, DISPLAY=":9874"),
                ["QT_QPA_PLATFORM=wayland;xcb", "Failed to create wl_display",
                 "could not connect to display :9874"])),
    ("--version to a full disk", full_disk("--version")),
    ("--help to a full disk", full_disk("--help")),
    ("Qt's own option", qt_option_reaches_qt()),
    ("the game's own option with Qt's", qt_option_reaches_qt("--computer")),
    ("Qt's debugger option with its value", qt_option_reaches_qt("-qmljsdebugger=port:39871,block:no")),
    ("--host PORT", hosts("free")),
    ("--host 0", hosts("0")),
    ("--host on a port that is taken", udp_port_taken()),
    ("--host listens on UDP port 27182", udp_port_taken("27182")),
    ("--host with a port too high", answers(["--host", "65536"], 2, "", "zandrel: '65536' is not a port for --host")),
    ("--host with a word", answers(["--host", "boom.gif"], 2, "", "zandrel: 'boom.gif' is not a port for --host")),
    ("--host twice", answers(["--host", "--host"], 2, "", "zandrel: one network battle at a time")),
    ("--host and --join", answers(["--host", "--join"], 2, "", "zandrel: one network battle at a time")),
    ("--host with --computer", answers(["--computer", "--host"], 2, "", "zandrel: the computer plays no network")),
    ("--join ADDRESS CODE", qt_option_reaches_qt("--join", "127.0.0.1:9", "7kx-m2q")),
    ("--join HOST:PORT CODE", qt_option_reaches_qt("--join", "localhost:27182", "7KXM2Q")),
    ("--join alone opens its window", qt_option_reaches_qt("--join")),
    ("--join with the address alone", answers(["--join", "10.0.0.1"], 2, "", "zandrel: --join takes the host's address")),
    ("--join with a bad code", answers(["--join", "10.0.0.1", "7KX-M2O"], 2, "",
                                       "zandrel: '7KX-M2O' is not a join code")),
    ("--join with a bad port", answers(["--join", "10.0.0.1:0", "7KX-M2Q"], 2, "", "zandrel: '0' is not a port")),
    ("--join with a bad address", answers(["--join", "[::1", "7KX-M2Q"], 2, "",
                                          "zandrel: '[::1' is not an address or a host name")),
    ("--join an IPv6 address", one_line(["--join", "[::1]:27182", "7KX-M2Q"], 2,
                                        "zandrel: cannot join [::1]:27182: the game's network (ENet 1.3) carries IPv4 only")),
    # A label of 64 letters, one over the longest a name may have: the resolver refuses it without asking any server,
    # so the test sends nothing beyond this computer.
    ("--join a name with no address", one_line(["--join", NO_SUCH_NAME, "7KX-M2Q"], 2,
                                               f"zandrel: cannot join {NO_SUCH_NAME}:27182: no IPv4 address")),
]

failed = 0
for name, case in CASES:
    problems = case()
    print(("PASS" if not problems else "FAIL") + f": {name}" + "".join(f"\n    {p}" for p in problems))
    failed += bool(problems)
print(f"{len(CASES) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
