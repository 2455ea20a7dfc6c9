// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Timers fire on the grid start + n x interval, restart on Enabled or Interval, never at interval 0, and keep firing
// while their window is hidden or disabled and while another handler waits in a message box.
#include "support/GameFixture.h"

#include <QTest>

namespace {

// Records what two timers do on the fixture's clock, so that the tests can compare exact firing
// times. Each test gets its own game and form, writes intervals, moves the clock with advanceMs
// and then reads the log. A firing is logged before the optional hook runs, so a hook that waits
// in a box doesn't shift the time noted for it.
class Clockwork : public runtime::Form
{
public:
    explicit Clockwork(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Clockwork"), 1500, 1500})
    {
        addTimer(A);
        addTimer(B);
        A.onTimer = [this] { fired.push_back({'A', now()}); if (onA) onA(); };
        B.onTimer = [this] { fired.push_back({'B', now()}); if (onB) onB(); };
    }
    // The scheduler counts in nanoseconds; whole milliseconds keep the expected lists short.
    std::int64_t now() const { return runtime().scheduler.now() / 1'000'000; }
    void wait(const QString &prompt) { rtcMsgBox(prompt); }

    // A is enabled but idle at interval 0, so writing an interval is enough to start it; B also
    // needs setEnabled(true).
    runtime::Timer A{*this, QStringLiteral("A"), 0, true};
    runtime::Timer B{*this, QStringLiteral("B"), 0, false};
    std::vector<std::pair<char, std::int64_t>> fired;
    std::function<void()> onA, onB;

    std::vector<std::int64_t> times(char which) const
    {
        std::vector<std::int64_t> t;
        for (auto &[w, at] : fired)
            if (w == which)
                t.push_back(at);
        return t;
    }
};

using Times = std::vector<std::int64_t>;

} // namespace

class TestTimers : public QObject
{
    Q_OBJECT
private slots:
    void intervalZeroNeverFires()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        game.advanceMs(10'000);
        QVERIFY(f.fired.empty());
        QVERIFY(!f.A.isArmed());
        f.A.setInterval(-5);
        game.advanceMs(10'000);
        QVERIFY(f.fired.empty());
    }

    void firesOnTheGridFromTheIntervalWrite()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        game.advanceMs(30);
        // Written at 30, so the grid is 130, 230, 330; the clock stops at 380, before 430.
        f.A.setInterval(100);
        game.advanceMs(350);
        QCOMPARE(f.times('A'), (Times{130, 230, 330}));
    }

    void enablingOrWritingTheIntervalRestartsTheCount()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.A.setInterval(100);
        game.advanceMs(150);
        f.A.setEnabled(true); // already on: the count still starts afresh
        game.advanceMs(150);
        // The same value written at 300 still drops the firing due at 350: the count goes on to
        // 400 and 500.
        f.A.setInterval(100);
        game.advanceMs(250);
        QCOMPARE(f.times('A'), (Times{100, 250, 400, 500}));
    }

    void firesWhileTheWindowIsHiddenOrDisabled()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.Show();
        f.setVisible(false);
        f.setEnabled(false);
        f.A.setInterval(40);
        game.advanceMs(200);
        // Firings at 40, 80, 120, 160 and 200: one due exactly when the advance ends is included.
        QCOMPARE(f.times('A').size(), size_t(5));
    }

    void othersFireWhileAHandlerWaitsInAMessageBox()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.A.setInterval(100);
        f.B.setInterval(30);
        f.B.setEnabled(true);
        game.messages.setOpenFor(250);
        // Only the first firing waits; without this flag the one at 350 would open another box and
        // A would miss 400.
        bool waited = false;
        f.onA = [&] {
            if (!waited) {
                waited = true;
                f.wait(QStringLiteral("hold"));
            }
        };
        game.advanceMs(400);
        // A waits from 100 to 350 and is not fired again meanwhile; it fires once at 350, then back on its grid.
        QCOMPARE(f.times('A'), (Times{100, 350, 400}));
        QCOMPARE(f.times('B'), (Times{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390}));
        QCOMPARE(game.messages.shown().at(0).at, std::int64_t(100'000'000));
    }

    void aHandlerMayStopAnotherTimerThatIsDueNow()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.A.setInterval(50);
        f.B.setInterval(50);
        f.B.setEnabled(true);
        // Both are due at 50 and A, started first, runs first, so B is switched off before its
        // turn and never logs.
        f.onA = [&] { f.B.setEnabled(false); };
        game.advanceMs(200);
        QCOMPARE(f.times('A').size(), size_t(4));
        QVERIFY(f.times('B').empty());
    }

    void dueTogetherFireInTheOrderTheyWereStarted()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.B.setInterval(100);
        // This starts B's count, as its interval was written while it was disabled; A starts after
        // it at the same instant.
        f.B.setEnabled(true);
        f.A.setInterval(100);
        game.advanceMs(100);
        QCOMPARE(f.fired.size(), size_t(2));
        QCOMPARE(f.fired[0].first, 'B');
        QCOMPARE(f.fired[1].first, 'A');
    }

    void aHandlerThatRestartsItselfCountsFromThen()
    {
        GameFixture game;
        auto &f = game.form<Clockwork>();
        f.A.setInterval(100);
        game.messages.setOpenFor(30);
        // The count restarts when the box closes: fired at 100, closed at 130, next at 230, closed
        // at 260, next at 360.
        f.onA = [&] {
            f.A.setEnabled(false);
            f.wait(QStringLiteral("life lost"));
            f.A.setEnabled(true);
        };
        game.advanceMs(400);
        QCOMPARE(f.times('A'), (Times{100, 230, 360}));
    }
};

QTEST_GUILESS_MAIN(TestTimers)
#include "tst_timers.moc"
