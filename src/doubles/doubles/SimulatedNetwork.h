// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A network of two games in virtual time, a host and a joiner, over links with delay, jitter (which reorders), loss
// and duplicates; reliable messages only wait the delay, in order.
#pragma once

#include "runtime/Network.h"
#include "runtime/Services.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>

namespace doubles {

struct LinkConditions
{
    int oneWayMs = 0;
    int jitterMs = 0;
    int lossPercent = 0;
    int duplicatePercent = 0;
};

class SimulatedNetwork
{
public:
    SimulatedNetwork(const runtime::Scheduler &clock, LinkConditions conditions, std::uint64_t seed = 2026);
    ~SimulatedNetwork();

    runtime::Network &host();
    runtime::Network &joiner();
    // Nothing passes any more, either way, and nobody is told: a cable pulled out, a game killed.
    void cut() { m_cut = true; }
    // Whether the host has admitted the joiner.
    bool admitted() const { return m_admitted; }
    // Messages, either way, that arrived after one sent later than them.
    std::int64_t reordered() const { return m_reordered; }

private:
    class End;
    struct Item
    {
        std::vector<std::uint8_t> bytes;
        bool lost = false; // the other end closed
        runtime::Nanos sent = 0;
    };
    void carry(End &from, runtime::Network::Bytes bytes, runtime::Network::Delivery delivery);
    void closeFrom(End &from);
    void deliver(End &to);
    void admitFirst(End &host, Item item);
    End &other(const End &end);
    bool chance(int percent);

    const runtime::Scheduler &m_clock;
    LinkConditions m_conditions;
    std::mt19937_64 m_draw;
    std::array<std::unique_ptr<End>, 2> m_ends; // the host's, then the joiner's
    bool m_cut = false;
    bool m_admitted = false;
    bool m_refused = false;
    std::int64_t m_reordered = 0;
};

} // namespace doubles
