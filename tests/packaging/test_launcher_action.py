# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The launcher's action "Play Against the Computer" starts the game with Melzin played by the computer: the action
is listed and named, its Exec line starts the same program as the launcher's own, every option it passes is the one
--help and the manual page give as "Melzin is played by the computer", and the game started with exactly those
arguments (the built program in place of the installed name, on Qt's offscreen platform) comes up and stays. Run as:
test_launcher_action.py PROGRAM DESKTOP_FILE MANUAL_PAGE"""

import configparser
import os
import shlex
import subprocess
import sys
import tempfile
import time

PROGRAM, DESKTOP_FILE, MANUAL_PAGE = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
ACTION_NAME = "Play Against the Computer"
COMPUTER_HELP = "Melzin is played by the computer"


def exec_words(line):
    """An Exec line's words, its field codes (%f, %U and the others) left out."""
    return [word for word in shlex.split(line) if not (len(word) == 2 and word.startswith("%"))]


def manual_options():
    """The manual page's options: for each tag line of its OPTIONS section, the tag's words (as the page shows them)
    and the paragraph under it, in one line."""
    with open(MANUAL_PAGE, encoding="utf-8") as file:
        text = file.read().replace("\\-", "-")
    section = text.split("\n.SH OPTIONS\n", 1)[-1].split("\n.SH ", 1)[0]
    options = []
    for entry in section.split(".TP\n")[1:]:
        tag, _, body = entry.partition("\n")
        words = tag.replace('"', " ").replace(",", " ").split()[1:]  # after the font macro (.B, .BR)
        options.append((words, " ".join(line for line in body.splitlines() if not line.startswith("."))))
    return options


def read_launcher():
    launcher = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    launcher.optionxform = str  # keys are case-sensitive
    with open(DESKTOP_FILE, encoding="utf-8") as file:
        launcher.read_file(file)
    return launcher


def check():
    problems = []
    launcher = read_launcher()
    entry = launcher["Desktop Entry"]
    actions = [name for name in entry.get("Actions", "").split(";") if name]
    named = [name for name in actions if launcher.get(f"Desktop Action {name}", "Name", fallback="") == ACTION_NAME]
    if len(named) != 1:
        return [f"no single listed action named {ACTION_NAME!r} among {actions}"]
    action = launcher[f"Desktop Action {named[0]}"]
    words = exec_words(action["Exec"])
    if words[:1] != exec_words(entry["Exec"])[:1]:
        problems.append(f"the action starts {words[:1]}, the launcher {exec_words(entry['Exec'])[:1]}")
    arguments = words[1:]
    if not arguments:
        problems.append("the action passes no option")

    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM")}
    help_lines = subprocess.run([PROGRAM, "--help"], env=env, capture_output=True, text=True, timeout=30).stdout
    manual = manual_options()
    for argument in arguments:
        said = [line for line in help_lines.splitlines() if argument in line.split()]
        if not any(COMPUTER_HELP in line for line in said):
            problems.append(f"--help does not give {argument} as {COMPUTER_HELP!r}: {said}")
        told = [body for words, body in manual if argument in words]
        if not any(COMPUTER_HELP in body for body in told):
            problems.append(f"the manual page does not give {argument} as {COMPUTER_HELP!r}: {told}")

    with tempfile.TemporaryDirectory() as folder:
        proc = subprocess.Popen([PROGRAM, *arguments, "-platform", "offscreen"], cwd=folder, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        running = proc.poll() is None
        proc.kill()
        _, err = proc.communicate()
    if not running:
        problems.append(f"the game started as {arguments} ended with status {proc.returncode}: {err!r}")
    return problems


problems = check()
print(("PASS" if not problems else "FAIL") + f": {ACTION_NAME}" + "".join(f"\n    {p}" for p in problems))
sys.exit(1 if problems else 0)
