// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// On the program's own scheduler a timer whose handler still runs is not fired again, even while that handler waits
// in a nested event loop as a message box does; it goes on once the handler returns, and every other timer goes on
// firing meanwhile. When the system's timerfd fails, the timers go on with Qt's timer and one line says so.
#include "support/GameFixture.h"
#include "support/StderrCapture.h"
#include "qtview/QtScheduler.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#endif

namespace {

// A message box that stays open for a while in an event loop of its own, as the real box does.
class WaitingMessageBox : public runtime::MessageBoxService
{
public:
    void show(const QString &) override
    {
        ++m_open;
        QEventLoop loop;
        QTimer::singleShot(openForMs, &loop, &QEventLoop::quit);
        loop.exec();
        --m_open;
    }
    int openBoxes() const override { return m_open; }
    int openForMs = 150;

private:
    int m_open = 0;
};

class Waiter : public runtime::Form
{
public:
    explicit Waiter(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Waiter"), 1500, 1500})
    {
        addTimer(A);
        addTimer(B);
        A.onTimer = [this] { onA(); };
        B.onTimer = [this] { ++firedB; };
    }

    // The first event restarts its own timer, then waits in a box for many of its intervals.
    void onA()
    {
        ++firedA;
        ++depth;
        deepest = std::max(deepest, depth);
        if (firedA == 1) {
            A.setInterval(A.Interval());
            const int before = firedB;
            rtcMsgBox(QStringLiteral("wait"));
            firedBWhileAWaited = firedB - before;
        }
        --depth;
    }

    runtime::Timer A{*this, QStringLiteral("A"), 5, true};
    runtime::Timer B{*this, QStringLiteral("B"), 5, true};
    int firedA = 0;
    int firedB = 0;
    int depth = 0;
    int deepest = 0;
    int firedBWhileAWaited = 0;
};

// The services of a program on the real scheduler, with no screen.
struct RealTimeGame
{
    explicit RealTimeGame(qtview::TimerFdCalls calls = qtview::systemTimerFdCalls()) : scheduler(calls) {}

    qtview::QtScheduler scheduler;
    WaitingMessageBox messages;
    runtime::FilePictureLoader pictures;
    ScriptedRandom random;
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program{
        {scheduler, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")}};
};

#if defined(Q_OS_LINUX)
int failingCreate(int, int)
{
    errno = EMFILE;
    return -1;
}

int failingSetTime(int, int, const itimerspec *, itimerspec *)
{
    errno = EINVAL;
    return -1;
}
#endif

} // namespace

class TestQtScheduler : public QObject
{
    Q_OBJECT
private slots:
    void aRunningHandlerIsNotEnteredAgain()
    {
        RealTimeGame game;
        Waiter &w = game.program.form<Waiter>();

        QTRY_VERIFY_WITH_TIMEOUT(w.firedA >= 2, 5000);
        QCOMPARE(w.deepest, 1);
        // The box's loop did run the timers: the other one fired many times while A waited.
        QVERIFY2(w.firedBWhileAWaited >= 5, qPrintable(QString::number(w.firedBWhileAWaited)));
    }

    void aFailingTimerFdFallsBackToTheQtTimer_data()
    {
#if defined(Q_OS_LINUX)
        QTest::addColumn<bool>("createFails");
        QTest::addColumn<QString>("failed");
        QTest::newRow("timerfd_create") << true << "timerfd_create";
        QTest::newRow("timerfd_settime") << false << "timerfd_settime";
#endif
    }
    void aFailingTimerFdFallsBackToTheQtTimer()
    {
#if defined(Q_OS_LINUX)
        QFETCH(bool, createFails);
        QFETCH(QString, failed);
        const qtview::TimerFdCalls calls = createFails ? qtview::TimerFdCalls{failingCreate, ::timerfd_settime}
                                                   : qtview::TimerFdCalls{::timerfd_create, failingSetTime};
        StderrCapture errors;
        {
            RealTimeGame game(calls);
            Waiter &w = game.program.form<Waiter>();
            // Both timers, the one waiting in its box included, go on; the two fall-backs say so once.
            QTRY_VERIFY_WITH_TIMEOUT(w.firedA >= 3, 5000);
            QVERIFY(w.firedBWhileAWaited >= 5);
            QCOMPARE(w.deepest, 1);
        }
        const QStringList lines = errors.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("zandrel: %1 failed").arg(failed)), qPrintable(lines[0]));
#else
        QSKIP("the timerfd wake-ups are Linux's");
#endif
    }
};

QTEST_GUILESS_MAIN(TestQtScheduler)
#include "tst_qt_scheduler.moc"
