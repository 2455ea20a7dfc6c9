// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulated network's links and its admission, as the program's UDP network admits.
#include "SimulatedNetwork.h"

#include <algorithm>

namespace doubles {

namespace {
// Carries messages between two ends that share one clock, one random source and one admission
// state. Sending puts a message into the other end's inbox under its arrival time, and nothing
// reaches a handler until that end is polled at or after this time. The first message the host
// takes out is put to its admit handler, and the answer opens the link or ends it for the joiner.
constexpr runtime::Nanos nanosPerMs = 1'000'000;
}

class SimulatedNetwork::End : public runtime::Network
{
public:
    End(SimulatedNetwork &network, bool hosting) : m_network(network), m_hosting(hosting) {}
    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    void send(Bytes bytes, Delivery delivery) override
    {
        if (!m_closed)
            m_network.carry(*this, bytes, delivery);
    }
    void poll() override
    {
        if (!m_closed)
            m_network.deliver(*this);
    }
    void close() override
    {
        // The notice goes out before the flag is set, and a second close sends no second one.
        if (!m_closed)
            m_network.closeFrom(*this);
        m_closed = true;
    }

    SimulatedNetwork &m_network;
    const bool m_hosting;
    bool m_closed = false;
    bool m_lost = false;
    Handlers m_handlers;
    // Entries with equal times keep the order they were inserted in, which the reliable messages
    // and the refusal rely on.
    std::multimap<runtime::Nanos, Item> m_inbox; // by the time it arrives
    runtime::Nanos m_lastReliable = 0;          // reliable messages arrive in order
    runtime::Nanos m_lastSent = 0;              // the latest sending time of a message delivered here
};

SimulatedNetwork::SimulatedNetwork(const runtime::Scheduler &clock, LinkConditions conditions, std::uint64_t seed)
    : m_clock(clock), m_conditions(conditions), m_draw(seed),
      m_ends{std::make_unique<End>(*this, true), std::make_unique<End>(*this, false)}
{
}

// Defined here, where End is complete, as the unique_ptr members need for deleting it.
SimulatedNetwork::~SimulatedNetwork() = default;

runtime::Network &SimulatedNetwork::host()
{
    return *m_ends[0];
}

runtime::Network &SimulatedNetwork::joiner()
{
    return *m_ends[1];
}

SimulatedNetwork::End &SimulatedNetwork::other(const End &end)
{
    return end.m_hosting ? *m_ends[1] : *m_ends[0];
}

bool SimulatedNetwork::chance(int percent)
{
    // The draw runs from 0 to 99, so 0 percent never happens and 100 always does.
    return std::uniform_int_distribution<int>(0, 99)(m_draw) < percent;
}

void SimulatedNetwork::carry(End &from, runtime::Network::Bytes bytes, runtime::Network::Delivery delivery)
{
    // The host has no peer to send to before it admits one, and a refused joiner is not heard any more.
    if (m_cut || (from.m_hosting && !m_admitted) || m_refused || from.m_lost)
        return;
    End &to = other(from);
    const runtime::Nanos sent = m_clock.now();
    Item item{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false, sent};
    if (delivery == runtime::Network::Delivery::Reliable) {
        to.m_lastReliable = std::max(to.m_lastReliable, sent + m_conditions.oneWayMs * nanosPerMs);
        to.m_inbox.emplace(to.m_lastReliable, std::move(item));
        return;
    }
    // The first pass runs whatever is drawn; the draw before the second decides on the duplicate.
    // Each copy then has its own loss and jitter.
    for (int copy = 0; copy < (chance(m_conditions.duplicatePercent) ? 2 : 1); ++copy) {
        if (chance(m_conditions.lossPercent))
            continue;
        const int jitter =
            std::uniform_int_distribution<int>(-m_conditions.jitterMs, m_conditions.jitterMs)(m_draw);
        // With a delay of 50 and a jitter of 20, a message takes 30 to 70 ms, so one sent 10 ms
        // later can overtake. The floor of 0 prevents arrival before sending.
        to.m_inbox.emplace(sent + std::max(0, m_conditions.oneWayMs + jitter) * nanosPerMs, item);
    }
}

void SimulatedNetwork::closeFrom(End &from)
{
    if (m_cut || !m_admitted) // before an admission neither side has a peer to tell
        return;
    End &to = other(from);
    // The notice queues behind the reliable messages already sent; unreliable ones that arrive
    // after it are not delivered.
    to.m_lastReliable = std::max(to.m_lastReliable, m_clock.now() + m_conditions.oneWayMs * nanosPerMs);
    to.m_inbox.emplace(to.m_lastReliable, Item{{}, true, m_clock.now()});
}

void SimulatedNetwork::admitFirst(End &host, Item item)
{
    const runtime::Network::Admission admission =
        host.m_handlers.admit ? host.m_handlers.admit(item.bytes) : runtime::Network::Admission{};
    m_admitted = admission.admitted;
    if (m_admitted)
        return;
    End &joiner = *m_ends[1];
    const runtime::Nanos arrives = m_clock.now() + m_conditions.oneWayMs * nanosPerMs;
    // Reply and loss share one arrival time, so the reply must be inserted first to be delivered
    // before the loss stops the joiner.
    if (!admission.reply.empty())
        joiner.m_inbox.emplace(arrives, Item{admission.reply, false, m_clock.now()});
    joiner.m_inbox.emplace(arrives, Item{{}, true, m_clock.now()});
    m_refused = true;
}

void SimulatedNetwork::deliver(End &to)
{
    // The conditions are tested anew for each item, since a handler may close this end. The item
    // leaves the inbox before its handler runs, so a poll from inside it cannot deliver it twice.
    while (!to.m_inbox.empty() && to.m_inbox.begin()->first <= m_clock.now() && !to.m_closed && !to.m_lost) {
        Item item = std::move(to.m_inbox.begin()->second);
        to.m_inbox.erase(to.m_inbox.begin());
        // A message sent at 10 ms that comes after one sent at 20 counts once; a duplicate right
        // behind its twin has the same sending time and does not count.
        m_reordered += item.sent < to.m_lastSent ? 1 : 0;
        to.m_lastSent = std::max(to.m_lastSent, item.sent);
        if (item.lost) {
            to.m_lost = true;
            if (to.m_handlers.lost)
                to.m_handlers.lost();
        } else if (to.m_hosting && !m_admitted) {
            // Whatever was still on its way to the host when it refused is dropped here.
            if (!m_refused)
                admitFirst(to, std::move(item));
        } else if (to.m_handlers.received) {
            to.m_handlers.received(item.bytes);
        }
    }
}

} // namespace doubles
