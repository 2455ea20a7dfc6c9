# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The few words of the Wayland wire protocol the tests speak themselves, on the compositor's socket: the registry,
binding a global, requests (with a file descriptor where one goes along) and a round trip. Standard library only, so
that Debian's own Python can use it too."""

import array
import socket
import struct


class WaylandClient:
    """One connection to a compositor. A protocol error, a missing global or a closed connection raises `error`."""

    error = RuntimeError

    def __init__(self, path, closed_message):
        self.closed_message = closed_message
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, body=b"", fd=None):
        message = struct.pack("<II", obj, (8 + len(body)) << 16 | opcode) + body
        if fd is None:
            self.sock.sendall(message)
        else:
            self.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])

    def bind(self, interface, version):
        if interface not in self.globals:
            raise self.error(f"the compositor offers no {interface}")
        new = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", self.globals[interface]) + self.string(interface)
                  + struct.pack("<II", version, new))
        return new

    def roundtrip(self):
        """Waits until the compositor has handled every request sent so far (wl_display.sync)."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
                data = self.sock.recv(65536)
                if not data:
                    raise self.error(self.closed_message)
                self.buffer += data
            obj, word = struct.unpack_from("<II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if obj == 1 and opcode == 0:  # wl_display.error
                length = struct.unpack_from("<I", body, 8)[0]
                raise self.error(f"Wayland error: {body[12:12 + length - 1].decode()}")
            if obj == self.registry and opcode == 0:  # wl_registry.global
                length = struct.unpack_from("<I", body, 4)[0]
                self.globals[body[8:8 + length - 1].decode()] = struct.unpack_from("<I", body)[0]
            if obj == callback and opcode == 0:
                return

    def close(self):
        self.sock.close()
