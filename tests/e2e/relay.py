# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A UDP relay on the loopback between a game that joins and the game it joins, as a poor network would carry their
datagrams: each one late by a delay and a jitter, or lost, and the link cut on demand. The delays and losses come
from a seed, one generator for each way, so the nth datagram of a way meets the same fate in every run.

    with Relay(host_port, delay=0.04, jitter=0.02, loss=0.05, seed=7) as relay:
        ...  # the joiner sends to ("127.0.0.1", relay.port); the host sees the relay's other socket as the joiner
        relay.cut()                # nothing more passes, either way, not even what is on its way
        relay.counts["lost", "in"] # datagrams lost on their way in (joiner to host), "out" the other way

The first address that sends to the relay is the joiner's; datagrams from anyone else are dropped, and so are
datagrams from anyone but the host on the host's side. Only loopback addresses are taken (127.0.0.1, ::1)."""

import heapq
import ipaddress
import random
import select
import socket
import threading
import time
from collections import Counter

# The largest UDP payload.
MAX_DATAGRAM = 65535


class Relay:
    def __init__(self, target_port, delay=0.0, jitter=0.0, loss=0.0, seed=0, address="127.0.0.1"):
        if not ipaddress.ip_address(address).is_loopback:
            raise ValueError(f"the relay works on the loopback only, not on {address}")
        family = socket.AF_INET6 if ":" in address else socket.AF_INET
        self.delay, self.jitter, self.loss = delay, jitter, loss
        self.host = (address, target_port)
        self.joiner = None
        self.counts = Counter()
        # One generator a way: the fate of a way's nth datagram does not hang on the other way's traffic.
        self.fates = {way: random.Random(f"{seed}/{way}") for way in ("in", "out")}
        self.inside = socket.socket(family, socket.SOCK_DGRAM)   # the joiner's side
        self.outside = socket.socket(family, socket.SOCK_DGRAM)  # the host's side
        self.inside.bind((address, 0))
        self.outside.bind((address, 0))
        self.port = self.inside.getsockname()[1]
        self.pending = []  # (due, sequence, way, payload), earliest first
        self.sequence = 0
        self.lock = threading.Lock()
        self.is_cut = False
        self.stopping = False
        self.wake_read, self.wake_write = socket.socketpair()
        self.thread = threading.Thread(target=self.serve, name="relay", daemon=True)
        self.thread.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def cut(self):
        """Nothing more passes, either way; what is on its way is lost too."""
        with self.lock:
            self.is_cut = True
            self.counts["lost", "cut"] += len(self.pending)
            self.pending.clear()
        self.wake_write.send(b"!")

    def passed(self, way):
        """How many datagrams have been delivered that way ("in": joiner to host; "out": host to joiner)."""
        with self.lock:
            return self.counts["passed", way]

    def close(self):
        if not self.stopping:
            self.stopping = True
            self.wake_write.send(b"!")
            self.thread.join(10)
            for sock in (self.inside, self.outside, self.wake_read, self.wake_write):
                sock.close()

    def take(self, sock):
        """A datagram that came to a socket: queued with its fate, or dropped."""
        payload, sender = sock.recvfrom(MAX_DATAGRAM)
        sender = sender[:2]
        if sock is self.inside:
            if self.joiner is None:
                self.joiner = sender
            way = "in" if sender == self.joiner else None
        else:
            way = "out" if sender == (self.host[0], self.host[1]) else None
        with self.lock:
            if way is None:
                self.counts["dropped", "stranger"] += 1
                return
            self.counts["seen", way] += 1
            fate = self.fates[way]
            lost = fate.random() < self.loss
            late = self.delay + fate.uniform(0.0, self.jitter)
            if lost or self.is_cut:
                self.counts["lost", way] += 1
                return
            heapq.heappush(self.pending, (time.monotonic() + late, self.sequence, way, payload))
            self.sequence += 1

    def deliver_due(self):
        """Sends what is due: the seconds until the next datagram is, or None."""
        with self.lock:
            now = time.monotonic()
            while self.pending and self.pending[0][0] <= now:
                _, _, way, payload = heapq.heappop(self.pending)
                sock, to = (self.outside, self.host) if way == "in" else (self.inside, self.joiner)
                try:
                    sock.sendto(payload, to)
                    self.counts["passed", way] += 1
                except OSError:
                    # A game that has ended: the loopback answers with "port unreachable", as a network loses it.
                    self.counts["lost", way] += 1
            return self.pending[0][0] - now if self.pending else None

    def serve(self):
        while not self.stopping:
            wait = self.deliver_due()
            ready, _, _ = select.select([self.inside, self.outside, self.wake_read], [], [], wait)
            for sock in ready:
                if sock is self.wake_read:
                    sock.recv(64)
                else:
                    try:
                        self.take(sock)
                    except OSError:
                        # An ICMP "port unreachable" for an earlier datagram (a game that has ended) comes back
                        # as an error on the socket: nothing to relay.
                        pass
