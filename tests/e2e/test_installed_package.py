# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Debian package installs a game that starts from its launcher: the launcher's command, run in the launcher's
working directory inside an unpacked copy of the package, opens the story window, whose X11 class is the one the
launcher names. Started from a folder of its own, the unpacked game finds its picture files in its installed data
folder, from its own place: a battle played to its end loads every victory picture without a complaint.

The package is unpacked with dpkg-deb rather than installed: its files are exactly those an installation puts in
place, the machine is left as it was, and the copy lies under another prefix, as a moved installation would."""

import configparser
import glob
import os
import shutil
import subprocess
import sys
import tempfile

from driver import check, run
from flow import Checks, answer_until_won, open_options, start_battle, victory_painted, wait_for_closing_line
from xserver import XServer

BUILD_DIR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.getcwd()


def test(start, driver):
    scratch = tempfile.mkdtemp(prefix="zandrel-deb-")
    try:
        check_package(start, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_package(start, scratch):
    subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", scratch],
                   check=True, capture_output=True)
    debs = glob.glob(os.path.join(scratch, "*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    depends = subprocess.run(["dpkg-deb", "-f", debs[0], "Depends"], capture_output=True, text=True).stdout
    for library in ("libqt6widgets6", "libqt6gui6", "libqt6core6"):
        check(library in depends, f"the package does not depend on {library}: {depends}")

    root = os.path.join(scratch, "root")
    subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
    launchers = glob.glob(os.path.join(root, "usr/share/applications/*.desktop"))
    check(len(launchers) == 1, f"launchers in the package: {launchers}")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(launchers[0])
    desktop = entry["Desktop Entry"]
    check(desktop["Categories"] == "Game;ArcadeGame;", f"categories {desktop['Categories']}")
    icon = desktop["Icon"]
    for size in (16, 32, 48, 64, 128):
        path = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{icon}.png")
        check(os.path.isfile(path), f"no {size} px icon at {path}")

    workdir = root + desktop["Path"]
    pictures = sorted(os.listdir(workdir))
    check(pictures == sorted(["msrs.gif", "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif", "tsrs.gif",
                              "tsrm.gif", "MelzinS.gif", "melzin.gif"]),
          f"the launcher's working directory holds {pictures}")
    command = desktop["Exec"].split()[0]
    program = os.path.join(root, "usr/games", command)
    check(os.access(program, os.X_OK), f"the launcher's command {command} is not in the package's usr/games")

    game = start(program_path=program, cwd=workdir)
    story = game.find(game.layout.story)
    wm_class = game.driver.run("xprop", "-id", str(story.handle), "WM_CLASS").split("=")[-1].split(",")[-1] \
        .strip().strip('"')
    check(wm_class == desktop["StartupWMClass"],
          f"the window's class is {wm_class}, the launcher names {desktop['StartupWMClass']}")

    elsewhere = os.path.join(scratch, "elsewhere")
    os.mkdir(elsewhere)
    game = start(program_path=program, cwd=elsewhere)
    start_battle(game, open_options(game, False, Checks()), "1", by_keys=False)
    winner, answered = answer_until_won(game, 90)
    check(winner is not None, f"no victory window within 90 s ({answered} messages answered)")
    victory_painted(game, winner)
    # The last picture is loaded with the closing line, 18.75 s or 14.29 s after the window opens.
    wait_for_closing_line(game, winner, 60)
    check(game.proc.poll() is None, f"the game ended with status {game.proc.returncode}")
    complaints = [line for line in game.error_output().splitlines() if "cannot load" in line]
    check(not complaints, "started from another folder, the game missed pictures:\n" + "\n".join(complaints))
    print(f"{winner.title}: every victory picture loaded, started in {elsewhere}")


if __name__ == "__main__":
    sys.exit(run(XServer, test))
