// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the whole-process benchmarks read about themselves: the monotonic clock, CPU time, wake-ups, peak memory.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QTextStream>
#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace bench {

inline std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Usage
{
    std::int64_t wallNs = 0;
    std::int64_t cpuNs = 0;  // user and system time of every thread of the process
    long voluntarySwitches = 0; // each sleep of a thread that then wakes again counts one
};

inline Usage usageNow()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    Usage u;
    u.wallNs = monotonicNs();
    u.cpuNs = (std::int64_t(ru.ru_utime.tv_sec) + ru.ru_stime.tv_sec) * 1'000'000'000
        + (std::int64_t(ru.ru_utime.tv_usec) + ru.ru_stime.tv_usec) * 1'000;
    u.voluntarySwitches = ru.ru_nvcsw;
    return u;
}

// Percent of one core between two readings.
inline double cpuPercent(const Usage &from, const Usage &to)
{
    return 100.0 * double(to.cpuNs - from.cpuNs) / double(to.wallNs - from.wallNs);
}

// A line of /proc/self/status in KiB: VmHWM is the peak resident set, RssAnon, RssFile and RssShmem its parts now.
inline long statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&status);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        if (line.startsWith(QLatin1String(field) + QLatin1Char(':')))
            return line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).section(QLatin1Char(' '), 0, 0).toLong();
    }
    return -1;
}

inline long peakResidentKib()
{
    return statusKib("VmHWM");
}

// One result line: key=value, read by bench/report.py.
template <typename T>
void report(const char *key, T value)
{
    QTextStream out(stdout);
    out << key << '=' << value << Qt::endl;
}

// Notes the end of the first paint of a top-level window, once what it painted has gone to the screen, prints the
// monotonic time then as painted_ns, and quits when asked to.
class FirstPaintApp : public QApplication
{
public:
    FirstPaintApp(int &argc, char **argv) : QApplication(argc, argv) {}
    bool quitAfterFirstPaint = false;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool first = quitAfterFirstPaint && !m_seen && event->type() == QEvent::Paint
            && receiver->isWidgetType() && static_cast<QWidget *>(receiver)->isWindow();
        const bool result = QApplication::notify(receiver, event);
        if (first) {
            m_seen = true;
            // The backing store is flushed after the paint event returns; a zero timer runs after that.
            QTimer::singleShot(0, this, [] {
                report("painted_ns", monotonicNs());
                report("peak_kib", peakResidentKib());
                for (const char *part : {"RssAnon", "RssFile", "RssShmem"})
                    report(part, statusKib(part));
                QCoreApplication::exit(0);
            });
        }
        return result;
    }

private:
    bool m_seen = false;
};

} // namespace bench
