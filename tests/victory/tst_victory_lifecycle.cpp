// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Closing a victory window at any stage unloads it and stops its timers; the next win loads it afresh and plays
// from the lift-off. Showing it while it is loaded only brings it up: a running animation goes on where it is and
// a finished one stays finished.
#include "VictoryGame.h"

#include <QTest>

namespace {

// Milliseconds from load to the tick that writes the closing text: the sum of ticks times interval
// over the five timers. Form5: 12 x 250 + 250 + 58 x 100 + 57 x 100 + 4000 = 18750. Form6: 60 x 50
// + 50 + 66 x 80 + 49 x 40 + 4000 = 14290.
std::int64_t closingMsOf(Winner winner)
{
    return winner == Winner::Torvak ? 18750 : 14290;
}

// Ticks of Timer1 to Timer5 in order, 129 for Form5 and 177 for Form6. A changed step, start
// position or threshold changes a term here and the closing time above.
int eventCountOf(Winner winner)
{
    return winner == Winner::Torvak ? 12 + 1 + 58 + 57 + 1 : 60 + 1 + 66 + 49 + 1;
}

// Which timer is the one enabled, 0 for none.
int enabledTimer(VictoryForm &f)
{
    const auto timers = timersOf(f);
    // Stops at the lowest-numbered enabled timer, so the result names the stage but does not prove
    // that no other timer runs.
    for (int i = 0; i < 5; ++i)
        if (timers[size_t(i)]->Enabled())
            return i + 1;
    return 0;
}

// Rows for both tests, one moment inside each stage. A moment must lie strictly between two stage
// ends: Form5's picture change lasts from 3000 to 3250 ms, hence 3100, while Form6's lasts only
// from 3000 to 3050, hence 3020.
void addStages()
{
    QTest::addColumn<Winner>("winner");
    QTest::addColumn<std::int64_t>("atMs"); // after the window was loaded
    QTest::addColumn<int>("stage");         // the timer enabled then, 0 when done
    QTest::newRow("Form5 lift-off") << Winner::Torvak << std::int64_t(1000) << 1;
    QTest::newRow("Form5 picture change") << Winner::Torvak << std::int64_t(3100) << 2;
    QTest::newRow("Form5 flight") << Winner::Torvak << std::int64_t(5000) << 3;
    // Still Timer3, but with the shot on its way: it first shows on tick 48, at 3250 + 48 x 100 =
    // 8050 ms, and hits at 9050.
    QTest::newRow("Form5 shot") << Winner::Torvak << std::int64_t(8500) << 3;
    QTest::newRow("Form5 rise") << Winner::Torvak << std::int64_t(12000) << 4;
    QTest::newRow("Form5 closing wait") << Winner::Torvak << std::int64_t(16000) << 5;
    QTest::newRow("Form5 done") << Winner::Torvak << std::int64_t(20000) << 0;
    QTest::newRow("Form6 lift-off") << Winner::Melzin << std::int64_t(1000) << 1;
    QTest::newRow("Form6 picture change") << Winner::Melzin << std::int64_t(3020) << 2;
    QTest::newRow("Form6 flight") << Winner::Melzin << std::int64_t(5000) << 3;
    QTest::newRow("Form6 shot") << Winner::Melzin << std::int64_t(7700) << 3;
    QTest::newRow("Form6 rise") << Winner::Melzin << std::int64_t(9000) << 4;
    QTest::newRow("Form6 closing wait") << Winner::Melzin << std::int64_t(12000) << 5;
    QTest::newRow("Form6 done") << Winner::Melzin << std::int64_t(15000) << 0;
}

} // namespace

class TestVictoryLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void closingAndWinningAgainReplays_data() { addStages(); }
    void closingAndWinningAgainReplays()
    {
        QFETCH(Winner, winner);
        QFETCH(std::int64_t, atMs);
        QFETCH(int, stage);
        VictoryGame game;
        VictoryForm &first = game.show(winner);
        game.clock.advanceMs(atMs);
        QCOMPARE(enabledTimer(first), stage);

        // The window is unloaded here, so the reference taken from the first show must not be used
        // below.
        game.closeBox(winner);
        QVERIFY(!game.isLoaded(winner));
        QVERIFY(!game.program.hasEnded());
        // A deadline of -1 means that nothing is scheduled any more, so no timer of the closed
        // window is left on the clock.
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
        const size_t events = game.events.size();
        const size_t requests = game.pictures.requests.size();
        // Longer than either whole animation, so a timer that survived the closing would add an
        // event or a picture request.
        game.clock.advanceMs(30'000);
        QCOMPARE(game.events.size(), events);
        QCOMPARE(game.pictures.requests.size(), requests);

        // The next win: design values, Form_Load again, and the whole animation from the lift-off.
        VictoryForm &again = game.show(winner);
        QVERIFY(again.Visible());
        QCOMPARE(enabledTimer(again), 1);
        // The lift-off step. Later stages overwrite moveStep (Form5 goes from 150 to 50), so this
        // value shows that nothing was carried over.
        QCOMPARE(again.moveStep, winner == Winner::Torvak ? std::int16_t(150) : std::int16_t(30));
        QVERIFY(again.pictureFile.isEmpty());
        QCOMPARE(again.Image1.Left(), winner == Winner::Torvak ? 120.f : 240.f);
        QCOMPARE(again.Image1.Top(), 2640.f);
        // The built-in picture's size; after the first file of the earlier run it would be 41 x 15
        // = 615 for Form5.
        QCOMPARE(again.Image1.Width(), 600.f);
        QCOMPARE(again.Image1.Height(), 435.f);
        QCOMPARE(again.Line1.Left(), 3240.f);
        QCOMPARE(again.Line1.Top(), 2880.f);
        QVERIFY(!again.Line1.Visible());
        QVERIFY(!again.Image2.Visible());
        QVERIFY(!again.Label1.Visible());
        QVERIFY(!again.Label1.Enabled());

        const std::int64_t loadedAt = game.nowMs();
        // A fresh load clears the event log but not the picture requests, so the requests of the
        // first run have to be subtracted.
        const size_t requestsBefore = game.pictures.requests.size();
        game.clock.advanceMs(closingMsOf(winner) - 1);
        QVERIFY(!again.Label1.Caption().contains(u"Well Done"));
        game.clock.advanceMs(1);
        QVERIFY(again.Label1.Caption().endsWith(u"Well Done!"));
        QCOMPARE(game.events.back().after.ms - loadedAt, closingMsOf(winner));
        QCOMPARE(int(game.events.size()), eventCountOf(winner));
        QCOMPARE(game.pictures.requests.size() - requestsBefore, size_t(5));
        // Both lift-offs take 3 s from the load.
        QCOMPARE(game.pictures.requests[requestsBefore].at.ms - loadedAt, std::int64_t(3000));
    }

    void showWhileLoadedOnlyBringsItUp_data() { addStages(); }
    void showWhileLoadedOnlyBringsItUp()
    {
        QFETCH(Winner, winner);
        QFETCH(std::int64_t, atMs);
        QFETCH(int, stage);
        VictoryGame game;
        VictoryForm &f = game.show(winner);
        game.clock.advanceMs(atMs);
        // Hidden but still loaded, so the next show neither clears the log nor wraps the timer
        // handlers a second time, which would log each tick twice.
        f.setVisible(false);
        const Snapshot before = snapshot(f, game.nowMs());
        const size_t events = game.events.size();

        VictoryForm &shown = game.show(winner);
        QCOMPARE(&shown, &f);
        QVERIFY(f.Visible());
        QCOMPARE(enabledTimer(f), stage);
        QCOMPARE(game.events.size(), events);
        const Snapshot after = snapshot(f, game.nowMs());
        QCOMPARE(after.image1.left, before.image1.left);
        QCOMPARE(after.image1.top, before.image1.top);
        QCOMPARE(after.image2.top, before.image2.top);
        QCOMPARE(after.line1Top, before.line1Top);
        QCOMPARE(after.moveStep, before.moveStep);
        QCOMPARE(after.caption, before.caption);

        // The animation keeps its schedule from the first load.
        game.clock.advanceMs(60'000);
        QCOMPARE(int(game.events.size()), eventCountOf(winner));
        // Compared without subtracting a load time, because the window is loaded before the clock
        // first advances.
        QCOMPARE(game.events.back().after.ms, closingMsOf(winner));
        QCOMPARE(game.pictures.requests.size(), size_t(5));
    }
};

QTEST_GUILESS_MAIN(TestVictoryLifecycle)
#include "tst_victory_lifecycle.moc"
