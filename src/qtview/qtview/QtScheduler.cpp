// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real timers and their wake-ups.
#include "QtScheduler.h"

#include "runtime/Timer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace qtview {

// One timer's way of being woken. A false from start() or stop() makes QtScheduler replace the
// object with one built on QTimer.
class QtScheduler::WakeUp
{
public:
    virtual ~WakeUp() = default;
    // Whether the wake-up could be armed.
    virtual bool start(runtime::Nanos deadline) = 0;
    virtual bool stop() = 0;
};

namespace {

class PreciseTimerWakeUp : public QtScheduler::WakeUp
{
public:
    PreciseTimerWakeUp(runtime::Timer *timer, const runtime::Scheduler &clock) : m_clock(clock)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [timer] { timer->fire(); });
    }
    bool start(runtime::Nanos deadline) override
    {
        const runtime::Nanos wait = deadline - m_clock.now();
        // Rounded up so that the wait does not end before the deadline: 1'500'000 ns left gives 2
        // ms. A deadline already past gives 0, which fires from the event loop and not from inside
        // start().
        const qint64 ms = wait <= 0 ? 0 : (wait + 999'999) / 1'000'000;
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
        return true;
    }
    bool stop() override
    {
        m_timer.stop();
        return true;
    }

private:
    // The scheduler that owns this wake-up and so outlives it; its now() turns an absolute
    // deadline into the relative wait QTimer needs.
    const runtime::Scheduler &m_clock;
    QTimer m_timer;
};

#if defined(Q_OS_LINUX)

class TimerFdWakeUp : public QtScheduler::WakeUp
{
public:
    // Null when no timerfd can be made.
    static std::unique_ptr<TimerFdWakeUp> create(runtime::Timer *timer, const TimerFdCalls &calls)
    {
        // The clock has to be the one now() reads, since start() passes deadlines as absolute
        // times on it. Without TFD_NONBLOCK, a read with no expiration pending would block the
        // event loop.
        const int fd = calls.create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<TimerFdWakeUp>(new TimerFdWakeUp(timer, fd, calls));
    }
    // The notifier is switched off before the descriptor is closed: it lives on until the event
    // loop deletes it, and must not watch a number that a later open may reuse.
    ~TimerFdWakeUp() override
    {
        // The notifier may be delivering its event right now: Qt frees it once that event is over.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        ::close(m_fd);
    }
    bool start(runtime::Nanos deadline) override
    {
        itimerspec due{};
        // A deadline of 0 would disarm the timerfd; the clock's origin is long past, so 1 ns fires at once.
        const runtime::Nanos when = std::max<runtime::Nanos>(deadline, 1);
        // Whole seconds and the remaining nanoseconds go in separate fields: 2'500'000'000 ns
        // becomes 2 s and 500'000'000 ns.
        due.it_value.tv_sec = time_t(when / 1'000'000'000);
        due.it_value.tv_nsec = long(when % 1'000'000'000);
        return m_calls.setTime(m_fd, TFD_TIMER_ABSTIME, &due, nullptr) == 0;
    }
    bool stop() override
    {
        itimerspec off{};
        const bool stopped = m_calls.setTime(m_fd, 0, &off, nullptr) == 0;
        std::uint64_t expirations = 0;
        (void)::read(m_fd, &expirations, sizeof expirations); // an expiration not yet delivered is dropped
        return stopped;
    }

private:
    TimerFdWakeUp(runtime::Timer *timer, int fd, const TimerFdCalls &calls)
        : m_fd(fd), m_calls(calls), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
    {
        // Captures the descriptor and the timer by value, not this: fire() may lead to forget() or
        // a fallback, which destroys this wake-up while the lambda is still running.
        QObject::connect(m_notifier, &QSocketNotifier::activated, [fd, timer] {
            std::uint64_t expirations = 0;
            // A timerfd delivers its count as eight bytes. Any other result means no expiration is
            // pending, for instance because stop() has already read it, so the timer does not
            // fire.
            if (::read(fd, &expirations, sizeof expirations) != sizeof expirations)
                return;
            timer->fire();
        });
    }

    int m_fd;
    TimerFdCalls m_calls;
    QSocketNotifier *m_notifier;
};

#endif

} // namespace

#if defined(Q_OS_LINUX)

TimerFdCalls systemTimerFdCalls()
{
    return {::timerfd_create, ::timerfd_settime};
}

runtime::Nanos QtScheduler::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return runtime::Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

#else

TimerFdCalls systemTimerFdCalls()
{
    return {nullptr, nullptr};
}

runtime::Nanos QtScheduler::now() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

#endif

// Both calls must be given for timerfds to be used; the null pair from systemTimerFdCalls() off
// Linux selects the QTimer wake-ups from the start.
QtScheduler::QtScheduler(TimerFdCalls calls) : m_calls(calls), m_useTimerFd(calls.create && calls.setTime) {}

QtScheduler::~QtScheduler() = default;

std::unique_ptr<QtScheduler::WakeUp> QtScheduler::makeWakeUp(runtime::Timer &timer)
{
#if defined(Q_OS_LINUX)
    if (m_useTimerFd) {
        if (auto wakeUp = TimerFdWakeUp::create(&timer, m_calls))
            return wakeUp;
        return fallBack(timer, "timerfd_create");
    }
#endif
    return std::make_unique<PreciseTimerWakeUp>(&timer, *this);
}

std::unique_ptr<QtScheduler::WakeUp> QtScheduler::fallBack(runtime::Timer &timer, const char *call)
{
    // The flag is still set only at the first failure, so the message is printed once even if
    // timerfd wake-ups made earlier fail later.
    if (m_useTimerFd)
        std::fprintf(stderr, "zandrel: %s failed (%s); timers go on with Qt's precise timer\n", call,
                     std::strerror(errno));
    m_useTimerFd = false;
    return std::make_unique<PreciseTimerWakeUp>(&timer, *this);
}

void QtScheduler::arm(runtime::Timer &timer, runtime::Nanos deadline)
{
    // The first arming of a timer inserts a null entry, filled just below; later ones reuse the
    // same wake-up and merely move its deadline.
    auto &wakeUp = m_wakeUps[&timer];
    if (!wakeUp)
        wakeUp = makeWakeUp(timer);
    if (wakeUp->start(deadline))
        return;
    // The assignment destroys the failed wake-up and closes its descriptor. The second start()
    // needs no check, as the QTimer version always returns true.
    wakeUp = fallBack(timer, "timerfd_settime");
    wakeUp->start(deadline);
}

void QtScheduler::disarm(runtime::Timer &timer)
{
    auto it = m_wakeUps.find(&timer);
    if (it != m_wakeUps.end() && !it->second->stop())
        it->second = fallBack(timer, "timerfd_settime"); // closing the timerfd is what stops it
}

// Has to run before the timer is destroyed: the map is keyed by its address and the wake-up holds
// a raw pointer to it, which would otherwise be fired after its end.
void QtScheduler::forget(runtime::Timer &timer)
{
    auto it = m_wakeUps.find(&timer);
    if (it == m_wakeUps.end())
        return;
    it->second->stop(); // the wake-up is freed right after, which stops it in any case
    m_wakeUps.erase(it);
}

} // namespace qtview
