# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The nine picture files in a temporary folder of our own, seen through the slow mirror (slow_mirror.py, every open
and read taking the time asked) at a mount point any user may enter; for the slow-picture test and the victory ping
check."""

import contextlib
import os
import shutil
import subprocess
import tempfile

from driver import check, wait_until

NINE = ("msrs.gif", "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif", "tsrs.gif", "tsrm.gif", "MelzinS.gif",
        "melzin.gif")


@contextlib.contextmanager
def slow_mirror(pictures_from, delay_ms):
    """The mount point, while the mirror serves it."""
    root = tempfile.mkdtemp(prefix="zandrel-e2e-slow-")
    try:
        os.chmod(root, 0o755)
        source, mount = os.path.join(root, "files"), os.path.join(root, "mirror")
        os.mkdir(source, 0o755)
        os.mkdir(mount, 0o755)
        for name in NINE:
            shutil.copy(os.path.join(pictures_from, name), source)
        # Debian's Python, which holds python3-fusepy.
        mirror = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "slow_mirror.py"),
                                   source, mount, str(delay_ms)])
        try:
            check(wait_until(lambda: os.path.ismount(mount) or mirror.poll() is not None, 20) and os.path.ismount(mount),
                  f"the slow mirror did not mount (status {mirror.poll()})")
            yield mount
        finally:
            subprocess.run(["fusermount3", "-u", mount], capture_output=True)
            try:
                mirror.wait(timeout=10)
            except subprocess.TimeoutExpired:
                mirror.kill()
                mirror.wait()
    finally:
        shutil.rmtree(root, ignore_errors=True)
