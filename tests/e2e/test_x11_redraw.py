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

from xserver import XServer


def main():
    program = os.path.abspath(sys.argv[1])
    server = XServer()
    failed = 0
    try:
        for transport, extra in (("socket", {"QT_XCB_NO_MITSHM": "1"}), ("shared memory", {})):
            # Without a session bus, as the game runs when there is none: its address is a socket that no one made,
            # in the server's folder.
            env = dict(os.environ, **server.game_env(), **extra, XDG_RUNTIME_DIR=server.runtime,
                       DBUS_SESSION_BUS_ADDRESS=f"unix:path={server.runtime}/no-session-bus")
            if not extra:
                env.pop("QT_XCB_NO_MITSHM", None)
            proc = subprocess.run([program, "screenKeepsUpWithMovesAndShowing"], env=env, capture_output=True,
                                  text=True, timeout=60)
            if proc.returncode != 0:
                failed += 1
                print(f"FAIL: through the {transport}:\n{proc.stdout}{proc.stderr}")
    finally:
        server.close()
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
