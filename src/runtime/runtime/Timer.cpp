// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The timer control and its grid.
#include "Timer.h"

#include <algorithm>

namespace runtime {

Timer::Timer(FormEvents &owner, QString name, std::int32_t interval, bool enabled)
    : m_owner(owner), m_name(std::move(name)), m_interval(interval), m_enabled(enabled)
{
    restart();
}

Timer::~Timer()
{
    retire();
}

void Timer::setInterval(std::int32_t interval)
{
    m_interval = interval;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    m_armed = false;
    m_owner.runtime().scheduler.forget(*this);
}

void Timer::restart()
{
    ++m_generation;
    if (!counts()) {
        if (m_armed) {
            m_armed = false;
            m_owner.runtime().scheduler.disarm(*this);
        }
        return;
    }
    m_start = m_owner.runtime().scheduler.now();
    m_tick = 0;
    schedule(m_start + period());
}

void Timer::schedule(Nanos deadline)
{
    m_deadline = deadline;
    m_armed = true;
    m_owner.runtime().scheduler.arm(*this, deadline);
}

void Timer::fire()
{
    if (!m_armed)
        return;
    if (m_running) {
        // A timer whose handler still runs is not fired again; the event is made up when the handler returns.
        m_deliveredWhileRunning = true;
        return;
    }
    m_armed = false;
    const Nanos now = m_owner.runtime().scheduler.now();
    m_tick = std::max(m_tick + 1, (now - m_start) / period());
    const std::uint64_t generation = m_generation;
    m_owner.dispatch([this, generation] {
        m_running = true;
        if (onTimer)
            onTimer();
        m_running = false;
        afterHandler(generation);
    });
}

void Timer::afterHandler(std::uint64_t generation)
{
    const bool missed = m_deliveredWhileRunning;
    m_deliveredWhileRunning = false;
    if (!counts())
        return;
    const Nanos now = m_owner.runtime().scheduler.now();
    if (generation == m_generation) {
        Nanos next = m_start + (m_tick + 1) * period();
        if (next <= now) {
            // After a stall: one event now, then back on the grid, never a burst.
            m_tick = (now - m_start) / period() - 1;
            next = now;
        }
        schedule(next);
    } else if (missed) {
        // Restarted inside the handler, and that new deadline came while the handler still ran.
        schedule(std::max(m_deadline, now));
    }
}

} // namespace runtime
