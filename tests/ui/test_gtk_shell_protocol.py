#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Our client side of gtk_shell1 numbers its requests and reads its events as the installed mutter does: each
interface's requests and events, in order, with their signatures, are mutter's own up to the version we declare, so
every request we send means what we mean and every event mutter may send at that version can be read. mutter's tables
are read from its library, by following the relocations that point its interface records at their names and
signatures. Run as: test_gtk_shell_protocol.py GENERATED_CODE (wayland-scanner's code from our XML). Skipped (77)
where no mutter library is installed."""

import glob
import re
import struct
import subprocess
import sys

SKIP = 77
INTERFACES = ("gtk_shell1", "gtk_surface1")
# wayland-scanner's code: the interface record and its two message tables.
INTERFACE = re.compile(r'const struct wl_interface (\w+)_interface = \{\s*"\w+", (\d+),\s*(\d+), (\w+|NULL),\s*'
                       r'(\d+), (\w+|NULL),')
TABLE = re.compile(r'static const struct wl_message (\w+)\[\] = \{(.*?)\n\};', re.S)
MESSAGE = re.compile(r'\{ "(\w+)", "([^"]*)",')


def ours(path):
    """{interface: (version, requests, events)} from wayland-scanner's code, each message a (name, signature)."""
    with open(path) as f:
        code = f.read()
    tables = {name: MESSAGE.findall(body) for name, body in TABLE.findall(code)}
    return {name: (int(version), tables.get(requests, []), tables.get(events, []))
            for name, version, _, requests, _, events in INTERFACE.findall(code)}


class Library:
    """A shared library's bytes, its sections and its relative relocations (where -> what)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.sections = []
        for line in self.readelf("-SW", path):
            match = re.match(r"\s*\[\s*\d+\]\s+\S+\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
            if match:
                address, offset, size = (int(v, 16) for v in match.groups())
                if address:
                    self.sections.append((address, offset, size))
        self.relocated = {}
        for line in self.readelf("-rW", path):
            match = re.match(r"([0-9a-f]+)\s+[0-9a-f]+\s+R_X86_64_RELATIVE\s+([0-9a-f]+)", line)
            if match:
                self.relocated[int(match[1], 16)] = int(match[2], 16)

    @staticmethod
    def readelf(*args):
        return subprocess.run(["readelf", *args], capture_output=True, text=True, check=True).stdout.splitlines()

    def offset(self, address):
        return next(offset + address - start for start, offset, size in self.sections
                    if start <= address < start + size)

    def address(self, offset):
        return next(start + offset - at for start, at, size in self.sections if at <= offset < at + size)

    def string(self, address):
        at = self.offset(address)
        return self.data[at:self.data.index(b"\0", at)].decode()

    def messages(self, table, count):
        """A wl_message table: each entry is three pointers (name, signature, types)."""
        return [(self.string(self.relocated[table + 24 * i]), self.string(self.relocated[table + 24 * i + 8]))
                for i in range(count)]

    def interface(self, name):
        """(version, requests, events) of the wl_interface record that names itself name, or None."""
        needle = b"\0" + name.encode() + b"\0"
        at = self.data.find(needle)
        while at != -1:
            name_address = self.address(at + 1)
            for record, target in self.relocated.items():
                if target != name_address:
                    continue
                # { name; int version; int method_count; methods; int event_count; events }
                version, requests = struct.unpack_from("<ii", self.data, self.offset(record) + 8)
                events = struct.unpack_from("<i", self.data, self.offset(record) + 24)[0]
                if 0 < version < 100 and 0 <= requests < 100 and 0 <= events < 100:
                    return (version, self.messages(self.relocated.get(record + 16, 0), requests),
                            self.messages(self.relocated.get(record + 32, 0), events))
            at = self.data.find(needle, at + 1)
        return None


def since(signature):
    match = re.match(r"\d+", signature)
    return int(match[0]) if match else 1


def differences(name, mine, theirs):
    """What in our interface (version, requests, events) differs from mutter's."""
    version, requests, events = mine
    found = [] if version <= theirs[0] else [f"we declare version {version}, mutter offers {theirs[0]}"]
    for kind, ours_, their in (("requests", requests, theirs[1]), ("events", events, theirs[2])):
        expected = [m for m in their if since(m[1]) <= version]
        if ours_ != expected:
            found.append(f"{kind}: ours {ours_}, mutter's up to version {version} {expected}")
    return found


def main():
    libraries = sorted(glob.glob("/usr/lib/*/libmutter-*.so.*[0-9]"))
    if not libraries:
        print("no mutter library installed: skipped")
        return SKIP
    mine = ours(sys.argv[1])
    mutter = Library(libraries[-1])
    failed = 0
    for name in INTERFACES:
        theirs = mutter.interface(name)
        if name not in mine or theirs is None:
            found = [f"not in {'our code' if name not in mine else libraries[-1]}"]
        else:
            print(f"{name}: ours version {mine[name][0]}, mutter's {theirs[0]} ({libraries[-1]})")
            found = differences(name, mine[name], theirs)
        for difference in found:
            print(f"FAIL: {name}: {difference}")
        failed += bool(found)
    print(f"{len(INTERFACES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
