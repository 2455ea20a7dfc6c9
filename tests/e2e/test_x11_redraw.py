# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The arena's piecemeal drawing on a real X server: after each move, and after the window was hidden (giving up its
pixels) and shown again, what the server shows must match a full draw. Runs the rendering test that checks this
on the X11 platform, once with updates through the X socket, as the game sends them, and once through shared
memory, Qt's own default."""

import os
import subprocess
import sys
import tempfile

from harness import Display


def main():
    program = os.path.abspath(sys.argv[1])
    display = Display()
    failed = 0
    # Without a session bus, as the game runs when there is none: its address is a socket that no one made, in a
    # folder of our own.
    no_bus = tempfile.TemporaryDirectory(prefix="zandrel-x11-redraw-")
    try:
        for transport, extra in (("socket", {"QT_XCB_NO_MITSHM": "1"}), ("shared memory", {})):
            env = dict(display.env, QT_QPA_PLATFORM="xcb", **extra,
                       DBUS_SESSION_BUS_ADDRESS=f"unix:path={no_bus.name}/no-session-bus")
            if not extra:
                env.pop("QT_XCB_NO_MITSHM", None)
            proc = subprocess.run([program, "screenKeepsUpWithMovesAndShowing"], env=env, capture_output=True,
                                  text=True, timeout=60)
            if proc.returncode != 0:
                failed += 1
                print(f"FAIL: through the {transport}:\n{proc.stdout}{proc.stderr}")
    finally:
        display.close()
        no_bus.cleanup()
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
