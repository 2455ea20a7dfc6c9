# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A read-only FUSE mirror of a folder whose file opens and reads each take a set time, as a network file system's on
a bad day: slow_mirror.py FOLDER MOUNT_POINT MILLISECONDS. Stays in the foreground until unmounted (fusermount3 -u)
or killed. Run by Debian's Python, whose python3-fusepy it needs."""

import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class SlowMirror(Operations):
    def __init__(self, folder, delay_s):
        self.folder = folder
        self.delay_s = delay_s

    def _path(self, path):
        return os.path.join(self.folder, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        return {key: getattr(st, key) for key in ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid", "st_atime",
                                                   "st_mtime", "st_ctime")}

    def readdir(self, path, fh):
        return [".", "..", *os.listdir(self._path(path))]

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        time.sleep(self.delay_s)
        return os.open(self._path(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        time.sleep(self.delay_s)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0


if __name__ == "__main__":
    folder, mount_point, ms = sys.argv[1], sys.argv[2], float(sys.argv[3])
    # direct_io: every read reaches the mirror, none is answered from the kernel's cache.
    FUSE(SlowMirror(folder, ms / 1000), mount_point, foreground=True, ro=True, allow_other=True, direct_io=True)
