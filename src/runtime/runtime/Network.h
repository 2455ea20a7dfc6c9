// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The network of a network battle: datagrams between this game and the one other game it plays with, and nobody
// else. The program runs it over UDP, the tests over a simulated network in virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace runtime {

class Network
{
public:
    using Bytes = std::span<const std::uint8_t>;

    // Reliable messages arrive once and in order, or the peer is lost; unreliable ones may be lost, repeated or
    // reordered.
    enum class Delivery { Reliable, Unreliable };

    // The answer to the first message of a game that is not the peer yet.
    struct Admission
    {
        bool admitted = false;
        std::vector<std::uint8_t> reply; // sent reliably to a refused game before it is dropped; empty: none
    };

    struct Handlers
    {
        // Hosting: the first message of a game that reached us. Only an admitted game becomes the peer; a refused
        // one is dropped, and so is every other game once one is admitted.
        std::function<Admission(Bytes)> admit;
        // A message from the peer (when joining, the peer is the host we joined).
        std::function<void(Bytes)> received;
        // The peer closed, or could not be reached for a few seconds. Nothing more comes.
        std::function<void()> lost;
    };

    virtual ~Network() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    // To the peer; when joining, a message sent before the host is reached goes when it is.
    virtual void send(Bytes bytes, Delivery delivery) = 0;
    // Handles what has arrived, a bounded amount at a time, and never waits. Handlers run within it, and may send.
    virtual void poll() = 0;
    // Tells the peer we leave, as far as one try can; nothing is sent or received afterwards.
    virtual void close() = 0;
};

} // namespace runtime
