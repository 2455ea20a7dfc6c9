// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One direction of a simulated network in virtual milliseconds: delay, jitter (which reorders), loss and duplicates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

struct Network
{
    int oneWayMs;
    int jitterMs; // each copy's delay is drawn from oneWayMs - jitterMs to oneWayMs + jitterMs, at least 0
    int lossPercent;
    int duplicatePercent;
};

// Messages by the virtual millisecond they arrive at; each copy is lost, or delayed, on its own.
class Link
{
public:
    Link(Network network, std::mt19937_64 &draw) : m_network(network), m_draw(draw) {}
    void send(std::vector<std::uint8_t> bytes, std::int64_t nowMs)
    {
        for (int copy = 0; copy < (chance(m_network.duplicatePercent) ? 2 : 1); ++copy) {
            if (chance(m_network.lossPercent))
                continue;
            const int jitter = std::uniform_int_distribution<int>(-m_network.jitterMs, m_network.jitterMs)(m_draw);
            m_inFlight.emplace(nowMs + std::max(0, m_network.oneWayMs + jitter), std::pair(nowMs, bytes));
        }
    }
    template <typename F>
    void deliver(std::int64_t nowMs, F &&receive)
    {
        while (!m_inFlight.empty() && m_inFlight.begin()->first <= nowMs) {
            const auto &[sentMs, bytes] = m_inFlight.begin()->second;
            m_reordered += sentMs < m_lastSentMs ? 1 : 0;
            m_lastSentMs = std::max(m_lastSentMs, sentMs);
            receive(bytes);
            m_inFlight.erase(m_inFlight.begin());
        }
    }
    // Messages that arrived after one sent later than them.
    std::int64_t reordered() const { return m_reordered; }

private:
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_draw) < percent; }
    Network m_network;
    std::mt19937_64 &m_draw;
    std::multimap<std::int64_t, std::pair<std::int64_t, std::vector<std::uint8_t>>> m_inFlight;
    std::int64_t m_reordered = 0;
    std::int64_t m_lastSentMs = 0;
};
