# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the running game touches: under strace it plays from the story to a finished two-player battle and its
victory sequence, then leaves with Exit. It may open its libraries, fonts and the X11 and system data Qt reads,
and of its working directory only the nine picture files; it writes no file, starts no process (threads are
fine) and opens no network connection beyond the X11 socket of its display.

    python3 tests/reliability/syscalls.py build/release/game/zandrel   (scripts/syscalls runs it)"""

import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from driver import Failure, Game, check  # noqa: E402
from flow import (Checks, answer_until_won, open_options, start_battle, victory_painted,  # noqa: E402
                  wait_for_closing_line)
from layout import Layout  # noqa: E402
from xserver import XServer  # noqa: E402

PICTURES = {"msrs.gif", "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif",
            "tsrs.gif", "tsrm.gif", "MelzinS.gif", "melzin.gif"}
# Read-only places outside the working directory: libraries and their caches, fonts, X11 and Qt data, the C
# library's locale data, and what the kernel tells about the process and the machine.
READ_PREFIXES = ("/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/", "/etc/ld.so", "/usr/share/fonts/", "/etc/fonts/",
                 "/usr/share/fontconfig/", "/var/cache/fontconfig/", "/usr/share/X11/", "/usr/share/icons/",
                 "/usr/share/qt6/", "/usr/share/locale/", "/usr/lib/locale/", "/usr/share/mime/",
                 "/proc/", "/sys/", "/dev/null", "/dev/urandom", "/etc/localtime", "/usr/share/zoneinfo/",
                 "/etc/nsswitch.conf", "/etc/passwd", "/root/.Xauthority", "/root/.cache/fontconfig/",
                 "/root/.fontconfig", "/root/.config/fontconfig/", "/usr/local/share/fonts/", "/root/.local/share/fonts/",
                 "/root/.fonts", "/usr/share/fonts-", "/etc/xdg/", "/root/.config/", "/usr/share/glib-2.0/",
                 "/usr/share/gtk-3.0/", "/run/user/", "/tmp/.X11-unix/", "/usr/share/libdrm/", "/dev/dri/",
                 # Xlib's resources and the machine id that D-Bus reads
                 "/root/.Xdefaults", "/root/.XCompose", "/root/.icons", "/etc/machine-id", "/var/lib/dbus/machine-id",
                 # the cursor theme and the font folders themselves
                 "/usr/share/pixmaps/", "/usr/share/fonts", "/usr/local/share/fonts")


def classify(trace, workdir, program, runtime):
    problems, notes = [], set()
    started = False
    opened = set()
    for line in trace.splitlines():
        m = re.match(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)", line)
        if not m:
            continue
        _, call, args, result = m.groups()
        failed = result.startswith("-")
        if call in ("open", "openat", "creat"):
            pm = re.search(r'"([^"]*)"', args)
            path = pm.group(1) if pm else "?"
            if not path.startswith("/"):
                path = os.path.join(workdir, path)
            writing = call == "creat" or re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND", args)
            if os.path.dirname(path) == workdir or path.startswith(workdir + "/"):
                name = os.path.relpath(path, workdir)
                if name not in PICTURES:
                    problems.append(f"opened {name} in the working directory: {line}")
                elif not failed:
                    opened.add(name)
            elif path.startswith(os.path.dirname(program) + "/"):
                notes.add("Qt looks for plugin folders beside the program (platforms, imageformats, ...)")
            elif path.startswith(runtime + "/"):
                notes.add("the runtime folder")
            elif not path.startswith(READ_PREFIXES):
                problems.append(f"opened an unexpected path: {line}")
            if writing and not failed and not path.startswith(("/dev/null", "/proc/self/", "/dev/dri/")):
                problems.append(f"opened for writing: {line}")
        elif call == "execve" and not started and args.startswith(f'"{program}"'):
            started = True  # strace starting the game itself
        elif call in ("execve", "execveat", "fork", "vfork"):
            problems.append(f"started a process: {line}")
        elif call in ("clone", "clone3"):
            if "CLONE_THREAD" not in args:
                problems.append(f"started a process: {line}")
            else:
                notes.add("threads")
        elif call in ("mkdir", "mkdirat", "unlink", "unlinkat", "rename", "renameat", "renameat2", "truncate",
                      "ftruncate", "symlink", "link") and not failed:
            problems.append(f"changed the file system: {line}")
        elif call in ("write", "writev", "pwrite64", "pwritev"):
            fm = re.match(r"\d+<([^>]*)>", args)
            target = fm.group(1) if fm else "?"
            if args.startswith("2<"):
                notes.add("lines on standard error")
            elif target.startswith("/") and not target.startswith(("/dev/null", "/dev/pts", "/dev/dri/")):
                problems.append(f"wrote to a file: {line}")
        elif call == "socket":
            if "AF_UNIX" in args or "AF_LOCAL" in args:
                notes.add("unix sockets")
            elif not failed:
                problems.append(f"opened a network socket: {line}")
        elif call == "connect":
            am = re.search(r'sun_path=(@?"[^"]*"|@[^,}]*)', args)
            where = am.group(1) if am else args
            if "/tmp/.X11-unix/X" in where:
                notes.add(f"X11 display socket {where}" + (" (refused)" if failed else ""))
            else:
                notes.add(f"connect to {where}" + (" (refused)" if failed else ""))
                if not failed and "sun_path" not in args:
                    problems.append(f"connected to the network: {line}")
    return problems, notes, opened


def main():
    program = os.path.abspath(sys.argv[1])
    server = XServer()
    server.layout = Layout.of(program)
    trace_folder = tempfile.mkdtemp(prefix="zandrel-trace-")
    trace_path = os.path.join(trace_folder, "trace.txt")
    calls = ("open,openat,creat,execve,execveat,fork,vfork,clone,clone3,mkdir,mkdirat,unlink,unlinkat,rename,"
             "renameat,renameat2,truncate,ftruncate,symlink,link,write,writev,pwrite64,pwritev,socket,connect")
    # In the user's own home, as a player starts it.
    game = Game(server, program, env={"HOME": os.path.expanduser("~")},
                wrapper=["strace", "-f", "-y", "-qq", "-s", "120", "-o", trace_path, "-e", f"trace={calls}"])
    try:
        options = open_options(game, False, Checks())
        start_battle(game, options, "1", by_keys=False)
        # Answer every message until a victory window shows, then let its sequence play out.
        won, _answered = answer_until_won(game, 60)
        check(won, "no battle was won within a minute")
        victory_painted(game, won)
        wait_for_closing_line(game, won, 60)
        game.click(game.find(game.layout.options), "cmdExit")
        status = game.wait_exit(30)
        check(status == 0, f"Exit ended the game with status {status}")

        with open(trace_path) as f:
            trace = f.read()
        problems, notes, opened = classify(trace, game.workdir, program, server.runtime)
        print(f"{won.title} played; picture files opened: {', '.join(sorted(opened))}")
        for note in sorted(notes):
            print(f"note: {note}")
        check(len(opened) == 5 and "boom.gif" in opened, f"expected the five files of one victory, got {sorted(opened)}")
        check(not problems, "\n".join(problems[:30]))
        print("1 passed, 0 failed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        game.close()
        server.close()
        shutil.rmtree(trace_folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
