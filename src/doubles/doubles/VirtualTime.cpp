// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual-time side of the runtime.
#include "VirtualTime.h"

#include "runtime/Timer.h"

#include <algorithm>

namespace doubles {

// Arming an armed timer again replaces its entry, and the fresh order number puts it behind others
// with the same deadline. The counter is shared with callAt, so timers and calls can be ranked
// against each other.
void VirtualScheduler::arm(runtime::Timer &timer, runtime::Nanos deadline)
{
    m_armed[&timer] = {deadline, m_order++};
}

void VirtualScheduler::disarm(runtime::Timer &timer)
{
    m_armed.erase(&timer);
}

void VirtualScheduler::callAt(runtime::Nanos when, std::function<void()> call)
{
    m_calls.push_back({{when, m_order++}, std::move(call)});
}

// Writes bestEntry only when it finds a timer, so it means nothing after a null result. The map
// iterates by address, hence the explicit tie-break on order.
runtime::Timer *VirtualScheduler::nextDue(runtime::Nanos limit, Entry &bestEntry) const
{
    runtime::Timer *best = nullptr;
    for (const auto &[timer, entry] : m_armed) {
        // A timer whose handler is running stays armed and is merely passed over, so it can come
        // due once the handler returns.
        if (entry.deadline > limit || timer->isRunning())
            continue;
        if (!best || entry.deadline < bestEntry.deadline
            || (entry.deadline == bestEntry.deadline && entry.order < bestEntry.order)) {
            best = timer;
            bestEntry = entry;
        }
    }
    return best;
}

std::vector<VirtualScheduler::Call>::iterator VirtualScheduler::nextCall(runtime::Nanos limit,
                                                                          const runtime::Timer *timer,
                                                                          const Entry &timerEntry)
{
    auto best = m_calls.end();
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        const Entry &e = it->when;
        if (e.deadline > limit)
            continue;
        // With the timer at deadline 100 and order 4, a call at 100 with order 3 stays a
        // candidate, while one with order 5 must wait for the timer.
        if (timer && (timerEntry.deadline < e.deadline || (timerEntry.deadline == e.deadline && timerEntry.order < e.order)))
            continue;
        if (best == m_calls.end() || e.deadline < best->when.deadline
            || (e.deadline == best->when.deadline && e.order < best->when.order))
            best = it;
    }
    return best;
}

bool VirtualScheduler::step(runtime::Nanos limit)
{
    Entry timerEntry{};
    runtime::Timer *timer = nextDue(limit, timerEntry);
    if (const auto call = nextCall(limit, timer, timerEntry); call != m_calls.end()) {
        // A deadline may already lie in the past: a call for 200 made when the clock reads 500
        // runs at 500, as time never goes back.
        m_now = std::max(m_now, call->when.deadline);
        // Taken out and erased before it runs, because the call may add calls, which can
        // invalidate the iterator, or re-enter step, which would run it again.
        const std::function<void()> run = std::move(call->call);
        m_calls.erase(call);
        run();
        return true;
    }
    if (!timer)
        return false;
    m_now = std::max(m_now, m_armed[timer].deadline);
    // Disarmed before firing, so that an arm made during fire is kept.
    m_armed.erase(timer);
    timer->fire();
    return true;
}

void VirtualScheduler::advanceTo(runtime::Nanos when)
{
    // Handlers may add work that is due by the same limit; the loop runs that too before the clock
    // settles.
    while (step(when)) {
    }
    m_now = std::max(m_now, when);
}

runtime::Nanos VirtualScheduler::nextDeadline() const
{
    runtime::Nanos best = -1;
    for (const auto &[timer, entry] : m_armed)
        if (best < 0 || entry.deadline < best)
            best = entry.deadline;
    for (const Call &call : m_calls)
        if (best < 0 || call.when.deadline < best)
            best = call.when.deadline;
    return best;
}

void RecordingMessageBox::show(const QString &prompt)
{
    m_shown.push_back({prompt, m_scheduler.now()});
    ++m_open;
    if (m_whileOpen) {
        // Moved out and cleared first, so the hook serves one box only and may itself set a hook
        // for the next.
        auto hook = std::move(m_whileOpen);
        m_whileOpen = nullptr;
        hook(prompt);
    }
    if (m_openForMs > 0)
        m_scheduler.advanceMs(m_openForMs);
    --m_open;
}

QStringList RecordingMessageBox::prompts() const
{
    QStringList list;
    for (const auto &shown : m_shown)
        list << shown.prompt;
    return list;
}

double FixedTimeOfDay::secondsSinceMidnight()
{
    ++m_taken;
    const double value = m_readings.front();
    // Readings 1, 2 give 1, 2, 2 and so on. The list must not be empty, since front() needs an
    // element.
    if (m_readings.size() > 1)
        m_readings.pop_front();
    return value;
}

} // namespace doubles
