#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The network battle's relay carries datagrams both ways between the joiner and the host, never sooner than its
# delay, answers the joiner from the address the joiner sent to, loses the same datagrams for the same seed, lets no
# stranger in, passes nothing once cut, and works on the loopback alone.
import socket
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import wait_until  # noqa: E402
from relay import Relay  # noqa: E402


def loopbacks():
    """The loopback addresses this machine can bind: 127.0.0.1, and ::1 where IPv6 is on."""
    found = ["127.0.0.1"]
    try:
        with socket.socket(socket.AF_INET6, socket.SOCK_DGRAM) as probe:
            probe.bind(("::1", 0))
        found.append("::1")
    except OSError:
        pass
    return found


class Ends:
    """A host that answers each datagram with "re:" and the datagram, and a joiner; both on one loopback."""

    def __init__(self, address):
        family = socket.AF_INET6 if ":" in address else socket.AF_INET
        self.host = socket.socket(family, socket.SOCK_DGRAM)
        self.joiner = socket.socket(family, socket.SOCK_DGRAM)
        self.stranger = socket.socket(family, socket.SOCK_DGRAM)
        for sock in (self.host, self.joiner, self.stranger):
            sock.bind((address, 0))
            sock.settimeout(5)
        self.port = self.host.getsockname()[1]

    def close(self):
        for sock in (self.host, self.joiner, self.stranger):
            sock.close()


class RelayTest(unittest.TestCase):
    def ends(self, address="127.0.0.1"):
        ends = Ends(address)
        self.addCleanup(ends.close)
        return ends

    def relay(self, ends, address="127.0.0.1", **conditions):
        relay = Relay(ends.port, address=address, **conditions)
        self.addCleanup(relay.close)
        return relay

    def test_both_ways_late_by_the_delay(self):
        for address in loopbacks():
            with self.subTest(address=address):
                ends = self.ends(address)
                relay = self.relay(ends, address, delay=0.05, jitter=0.02)
                sent = time.monotonic()
                ends.joiner.sendto(b"hello", (address, relay.port))
                payload, via = ends.host.recvfrom(100)
                self.assertEqual(payload, b"hello")
                self.assertNotEqual(via[1], ends.joiner.getsockname()[1], "the host saw the joiner, not the relay")
                ends.host.sendto(b"re:" + payload, via)
                payload, sender = ends.joiner.recvfrom(100)
                took = time.monotonic() - sent
                self.assertEqual(payload, b"re:hello")
                # The joiner hears the host from where it sent to, as a UDP peer that checks its peer's address needs.
                self.assertEqual(sender[:2], (address, relay.port))
                self.assertGreaterEqual(took, 0.1, "two ways took less than twice the delay")

    def losses(self, seed, count=120):
        """Which of count numbered datagrams, sent one by one, reach the host through a relay that loses a third."""
        ends = self.ends()
        relay = self.relay(ends, loss=0.33, seed=seed)
        for number in range(count):
            ends.joiner.sendto(str(number).encode(), ("127.0.0.1", relay.port))
            # One at a time, so the relay draws their fates in the order they were numbered.
            seen = wait_until(lambda: relay.counts["seen", "in"] == number + 1, 5, 0.001)
            self.assertTrue(seen, "the relay missed one")
        self.assertTrue(wait_until(lambda: relay.passed("in") + relay.counts["lost", "in"] == count, 5))
        ends.host.settimeout(0.5)
        arrived = set()
        for _ in range(relay.passed("in")):
            arrived.add(int(ends.host.recv(100)))
        return arrived

    def test_a_seed_loses_the_same_datagrams(self):
        first, again, other = self.losses(7), self.losses(7), self.losses(8)
        self.assertEqual(first, again)
        self.assertNotEqual(first, other)
        self.assertTrue(20 <= 120 - len(first) <= 60, f"{120 - len(first)} of 120 lost at a loss of a third")

    def test_no_stranger_and_nothing_once_cut(self):
        ends = self.ends()
        relay = self.relay(ends)
        to_relay = ("127.0.0.1", relay.port)
        ends.joiner.sendto(b"first", to_relay)
        self.assertEqual(ends.host.recv(100), b"first")
        ends.stranger.sendto(b"stranger", to_relay)
        self.assertTrue(wait_until(lambda: relay.counts["dropped", "stranger"] == 1, 5))
        ends.joiner.sendto(b"second", to_relay)
        self.assertEqual(ends.host.recv(100), b"second", "the stranger's datagram went through")

        relay.cut()
        ends.joiner.sendto(b"after the cut", to_relay)
        self.assertTrue(wait_until(lambda: relay.counts["lost", "in"] == 1, 5))
        ends.host.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            ends.host.recv(100)

    def test_what_is_on_its_way_is_lost_at_the_cut(self):
        ends = self.ends()
        relay = self.relay(ends, delay=30)
        ends.joiner.sendto(b"slow", ("127.0.0.1", relay.port))
        self.assertTrue(wait_until(lambda: relay.counts["seen", "in"] == 1, 5))
        relay.cut()
        self.assertEqual(relay.counts["lost", "cut"], 1)
        self.assertEqual(relay.pending, [])

    def test_the_loopback_only(self):
        for address in ("0.0.0.0", "192.0.2.1", "::"):
            with self.subTest(address=address), self.assertRaises(ValueError):
                Relay(9, address=address)


if __name__ == "__main__":
    unittest.main()
