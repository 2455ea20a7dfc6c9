// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual-time side of the runtime: a clock that fires timers in deadline order, and recording doubles.
#pragma once

#include "runtime/Services.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace doubles {

// Fires timers in deadline order as virtual time advances. Re-entrant: a handler may enable or disable timers or
// wait in a message box during which the clock advances further; a timer whose handler is still running is not
// fired again until it returns.
class VirtualScheduler : public runtime::Scheduler
{
public:
    runtime::Nanos now() const override { return m_now; }
    void arm(runtime::Timer &timer, runtime::Nanos deadline) override;
    void disarm(runtime::Timer &timer) override;

    // Runs the call once virtual time reaches when, in deadline order with the timers; of a call and a timer due at
    // the same time, the one asked for first runs first.
    void callAt(runtime::Nanos when, std::function<void()> call);

    void advance(runtime::Nanos duration) { advanceTo(m_now + duration); }
    void advanceMs(std::int64_t ms) { advance(ms * 1'000'000); }
    void advanceTo(runtime::Nanos when);
    // Fires the next due timer if there is one within the limit; returns whether one fired.
    bool step(runtime::Nanos limit);
    // The deadline of the earliest armed timer or call, or -1.
    runtime::Nanos nextDeadline() const;

private:
    struct Entry
    {
        runtime::Nanos deadline;
        std::uint64_t order;
    };
    struct Call
    {
        Entry when;
        std::function<void()> call;
    };
    runtime::Timer *nextDue(runtime::Nanos limit, Entry &due) const;
    // The earliest call due within the limit and before the given entry, or end.
    std::vector<Call>::iterator nextCall(runtime::Nanos limit, const runtime::Timer *timer, const Entry &timerEntry);

    runtime::Nanos m_now = 0;
    std::uint64_t m_order = 0;
    std::map<runtime::Timer *, Entry> m_armed;
    std::vector<Call> m_calls;
};

// Records every prompt with the virtual time it opened at, and keeps each box open for a chosen virtual time,
// during which other timers fire. A hook may run while the box is open (for example a click elsewhere).
class RecordingMessageBox : public runtime::MessageBoxService
{
public:
    explicit RecordingMessageBox(VirtualScheduler &scheduler) : m_scheduler(scheduler) {}
    void show(const QString &prompt) override;

    struct Shown
    {
        QString prompt;
        runtime::Nanos at;
    };
    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList prompts() const;
    void clear() { m_shown.clear(); }
    // How long (virtual milliseconds) the boxes stay open; the default closes them at once.
    void setOpenFor(std::int64_t ms) { m_openForMs = ms; }
    // Runs while the next box is open, before it closes.
    void whileOpen(std::function<void(const QString &)> hook) { m_whileOpen = std::move(hook); }
    int openBoxes() const override { return m_open; }

private:
    VirtualScheduler &m_scheduler;
    std::vector<Shown> m_shown;
    std::int64_t m_openForMs = 0;
    std::function<void(const QString &)> m_whileOpen;
    int m_open = 0;
};

class FixedTimeOfDay : public runtime::TimeOfDay
{
public:
    // Each reading takes the next value; the last one repeats.
    void setReadings(std::vector<double> readings) { m_readings.assign(readings.begin(), readings.end()); }
    double secondsSinceMidnight() override;
    int readingsTaken() const { return m_taken; }

private:
    std::deque<double> m_readings{0.0};
    int m_taken = 0;
};

// Counts its runs, each over at once; a hook may look around while it runs (which clock readings were taken).
class RecordingCountingLoop : public runtime::CountingLoop
{
public:
    void run() override
    {
        ++m_runs;
        if (m_whileRunning)
            m_whileRunning();
    }
    int runs() const { return m_runs; }
    void whileRunning(std::function<void()> hook) { m_whileRunning = std::move(hook); }

private:
    int m_runs = 0;
    std::function<void()> m_whileRunning;
};

class RecordingShell : public runtime::Shell
{
public:
    void quit() override { ++m_quits; }
    int quits() const { return m_quits; }

private:
    int m_quits = 0;
};

} // namespace doubles
