// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real timers: one wake-up per game timer, on a timerfd where Linux has one.
#pragma once

#include "runtime/Services.h"

#include <memory>
#include <unordered_map>

struct itimerspec;

namespace qtview {

// The system calls behind the Linux wake-ups; a test gives ones that fail.
struct TimerFdCalls
{
    int (*create)(int clockId, int flags);
    int (*setTime)(int fd, int flags, const itimerspec *value, itimerspec *old);
};
// The C library's calls on Linux; none elsewhere.
TimerFdCalls systemTimerFdCalls();

// Each game timer has its own single-shot wake-up, re-armed to its next grid point, so one timer waiting in a
// handler never holds up the others. On Linux the wake-up is a timerfd on the monotonic clock, armed to the
// absolute deadline to the nanosecond; elsewhere, or once a timerfd call has failed (with one line on standard
// error), a precise QTimer rounded up to whole milliseconds.
class QtScheduler : public runtime::Scheduler
{
public:
    explicit QtScheduler(TimerFdCalls calls = systemTimerFdCalls());
    ~QtScheduler() override;
    runtime::Nanos now() const override;
    void arm(runtime::Timer &timer, runtime::Nanos deadline) override;
    void disarm(runtime::Timer &timer) override;
    void forget(runtime::Timer &timer) override;

    class WakeUp;

private:
    std::unique_ptr<WakeUp> makeWakeUp(runtime::Timer &timer);
    // A timerfd call failed: this wake-up and every later one use the Qt timer.
    std::unique_ptr<WakeUp> fallBack(runtime::Timer &timer, const char *call);

    TimerFdCalls m_calls;
    bool m_useTimerFd;
    std::unordered_map<runtime::Timer *, std::unique_ptr<WakeUp>> m_wakeUps;
};

} // namespace qtview
