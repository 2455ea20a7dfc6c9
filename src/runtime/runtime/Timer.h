// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The timer control: fires its handler every Interval milliseconds on the absolute grid start + n x interval.
#pragma once

#include "FormEvents.h"
#include "Services.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace runtime {

class Timer
{
public:
    Timer(FormEvents &owner, QString name, std::int32_t interval, bool enabled);
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    const QString &name() const { return m_name; }
    Form &form() const { return m_owner.form(); }

    std::int32_t Interval() const { return m_interval; }
    bool Enabled() const { return m_enabled; }
    // Both start the count afresh. An interval of 0 or below never fires.
    void setInterval(std::int32_t interval);
    void setEnabled(bool enabled);

    std::function<void()> onTimer;

    // Called by the scheduler when the deadline it was given has come.
    void fire();
    // Whether the timer is waiting for a deadline; the virtual clock and the tests read it.
    bool isArmed() const { return m_armed; }
    bool isRunning() const { return m_running; }
    // The window is gone or the program has ended: the timer never fires again.
    void retire();

private:
    bool counts() const { return !m_retired && m_enabled && m_interval > 0; }
    Nanos period() const { return Nanos(m_interval) * 1'000'000; }
    void restart();
    void schedule(Nanos deadline);
    void afterHandler(std::uint64_t generation);

    FormEvents &m_owner;
    QString m_name;
    std::int32_t m_interval;
    bool m_enabled;
    bool m_retired = false;
    bool m_armed = false;
    bool m_running = false;
    bool m_deliveredWhileRunning = false;
    std::uint64_t m_generation = 0;
    Nanos m_start = 0;
    Nanos m_deadline = 0;
    std::int64_t m_tick = 0; // index of the grid point of the latest event
};

} // namespace runtime
