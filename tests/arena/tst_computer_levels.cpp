// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer plays as a person at its level would: its pace and delay are its level's at the game speed, it
// misjudges more the farther the ball has to go and the longer a rally lasts, it sees nothing behind a star field, it
// stops while any message box is open, and its mistakes never touch the game's random source.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "screens/Options.h"
#include "support/GameFixture.h"

#include <QTest>
#include <cmath>
#include <vector>

using arena::ArenaForm;
using arena::Form1;

namespace {

constexpr float ballLeftAtStart = 3840;

// The two-player arena against the computer at a level, at a game speed.
ArenaForm &battle(GameFixture &game, arena::ComputerLevel level, std::int32_t speed)
{
    game.program.module<arena::Players>() = {true, level};
    ArenaForm &a = game.form(Form1);
    a.Show();
    a.Timer1.setInterval(speed);
    return a;
}

// The times (virtual ms) at which imgP2's Top changed by a key step, watched every millisecond.
std::vector<std::int64_t> stepsOfP2(GameFixture &game, ArenaForm &a, std::int64_t forMs)
{
    std::vector<std::int64_t> steps;
    for (std::int64_t ms = 0; ms < forMs; ++ms) {
        const float before = a.imgP2.Top();
        game.advanceMs(1);
        if (std::abs(a.imgP2.Top() - before) == 200)
            steps.push_back(game.nowMs());
    }
    return steps;
}

// The ball stands still where it is, coming towards Melzin (it moves by its speeds, and they are 0), while the game
// goes on at its speed.
void holdBall(ArenaForm &a, float left, float top)
{
    a.imgBall.setLeft(left);
    a.imgBall.setTop(top);
    a.ballDir = arena::BallDir::dr;
    a.ballSpeedX = 0;
    a.ballSpeedY = 0;
}

} // namespace

class TestComputerLevels : public QObject
{
    Q_OBJECT
private slots:
    // Chosen as the command line does, each level plays at its own pace, read back from the moves: the first move
    // answers the first look after the delay, and the next come one pace apart. The ball stands still far from
    // Melzin, whose paddle starts at the top, so every move is a step down. Where a level's pace depends on the game
    // speed, speeds 10 and 100 differ.
    void eachLevelsPaceAndDelay_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("speed");
        QTest::addColumn<std::int64_t>("firstMove");
        QTest::addColumn<std::int64_t>("pace");
        QTest::newRow("easy, speed 10") << int(arena::ComputerLevel::Easy) << 10 << std::int64_t(600)
                                        << std::int64_t(300);
        QTest::newRow("easy, speed 100") << int(arena::ComputerLevel::Easy) << 100 << std::int64_t(650)
                                         << std::int64_t(300);
        QTest::newRow("normal, speed 10") << int(arena::ComputerLevel::Normal) << 10 << std::int64_t(525)
                                          << std::int64_t(150);
        QTest::newRow("normal, speed 100") << int(arena::ComputerLevel::Normal) << 100 << std::int64_t(500)
                                           << std::int64_t(150);
        QTest::newRow("hard, speed 10") << int(arena::ComputerLevel::Hard) << 10 << std::int64_t(320)
                                        << std::int64_t(100);
        QTest::newRow("hard, speed 100") << int(arena::ComputerLevel::Hard) << 100 << std::int64_t(440)
                                         << std::int64_t(100);
    }
    void eachLevelsPaceAndDelay()
    {
        QFETCH(int, level);
        QFETCH(int, speed);
        QFETCH(std::int64_t, firstMove);
        QFETCH(std::int64_t, pace);
        GameFixture game;
        ArenaForm &a = battle(game, arena::ComputerLevel(level), speed);
        holdBall(a, ballLeftAtStart, 240);
        a.imgP2.setTop(50);
        const std::vector<std::int64_t> steps = stepsOfP2(game, a, 1500);
        QVERIFY2(steps.size() >= 3, qPrintable(QString::number(steps.size())));
        QCOMPARE(steps[0], firstMove);
        for (std::size_t i = 1; i < steps.size(); ++i)
            QCOMPARE(steps[i] - steps[i - 1], pace);
    }

    // Misjudged by its largest error, the spot it wants its paddle at moves off the true one by more the farther
    // the ball is from Melzin along one straight path, and the walls still to come add their share; judged without
    // error it is the true spot wherever the ball stands on that path.
    void errorGrowsWithTheDistance()
    {
        GameFixture game;
        ArenaForm &a = battle(game, arena::ComputerLevel::Normal, 20);
        const arena::Seat seat = a.seatAt(&ArenaForm::imgP2);
        const arena::Aim aim{100, 300, 1};
        // A path down and right whose nearer part meets no wall, and whose start is turned by the bottom wall once.
        float last = 0;
        for (const float run : {200.f, 1000.f, 2000.f, 3000.f}) {
            const arena::Sight seen{6700 - run, 3000 - run, arena::BallDir::dr};
            const float exact = arena::foreseenTop(seat, seen);
            const float off = arena::foreseenTop(seat, seen, aim) - exact;
            QCOMPARE(arena::foreseenTop(seat, seen, {100, 300, 0}), exact);
            QVERIFY2(off > last, qPrintable(QStringLiteral("%1 twips off at a run of %2").arg(off).arg(run)));
            last = off;
        }
        const arena::Sight pastAWall{6700 - 3000, 4700, arena::BallDir::dr}; // turned up at Top 5450
        const float throughTheWall = arena::foreseenTop(seat, pastAWall, aim) - arena::foreseenTop(seat, pastAWall);
        QVERIFY2(throughTheWall >= 0.9f * last + 250, qPrintable(QString::number(throughTheWall)));
        const arena::Aim short_{100, 300, -1};
        QVERIFY(arena::foreseenTop(seat, {3700, 0, arena::BallDir::dr}, short_)
                < arena::foreseenTop(seat, {3700, 0, arena::BallDir::dr}));
    }

    // Each ball it sees coming from afar it misjudges by its own chance: held still at several places far from
    // Melzin, each coming towards it, the paddle settles off the exact spot by more than a key step at half of them
    // or more. A computer that always aimed true would settle within half a key step of every exact spot.
    void misjudgesFarBalls()
    {
        GameFixture game;
        ArenaForm &a = battle(game, arena::ComputerLevel::Easy, 20);
        const arena::Seat seat = a.seatAt(&ArenaForm::imgP2);
        int above = 0;
        int below = 0;
        int places = 0;
        for (const float left : {900.f, 1300.f, 1700.f, 2100.f})
            for (const float top : {600.f, 1900.f}) {
                holdBall(a, left, top);
                game.advanceMs(4000);
                const float exact = arena::foreseenTop(seat, arena::sightFrom(seat));
                const float off = a.imgP2.Top() - exact;
                above += off < -seat.keyStep;
                below += off > seat.keyStep;
                ++places;
                a.ballDir = arena::BallDir::dl; // going away between places, so each place is a fresh turn
                game.advanceMs(1000);
            }
        QVERIFY2(above + below >= places / 2,
                 qPrintable(QStringLiteral("%1 above, %2 below of %3").arg(above).arg(below).arg(places)));
    }

    // A long rally tires it: with the ball held still near Melzin, coming, the paddle settles off the exact spot by
    // its near error, and two minutes later in the same rally by more, at half of several places or more. A computer
    // whose near error stayed the same would not move again.
    void tiresInALongRally()
    {
        int tired = 0;
        int places = 0;
        for (const float top : {700.f, 1500.f, 2300.f, 3100.f, 3900.f}) {
            GameFixture game;
            ArenaForm &a = battle(game, arena::ComputerLevel::Normal, 100);
            const arena::Seat seat = a.seatAt(&ArenaForm::imgP2);
            holdBall(a, 6500, top);
            game.advanceMs(3000);
            const float exact = arena::foreseenTop(seat, arena::sightFrom(seat));
            const float fresh = std::abs(a.imgP2.Top() - exact);
            game.advanceMs(120'000);
            const float late = std::abs(a.imgP2.Top() - exact);
            tired += late >= fresh + seat.keyStep;
            ++places;
        }
        QVERIFY2(tired >= places / 2, qPrintable(QStringLiteral("%1 of %2").arg(tired).arg(places)));
    }

    // A star field is opaque: while the ball is wholly behind one the computer has no sight of it. Seen from the
    // start, the ball there sets no spot to go to; seen first in the open, the computer keeps that spot when the ball
    // goes behind a star field, even though where it is now would send the paddle elsewhere.
    void seesNothingBehindAStarField()
    {
        GameFixture game;
        ArenaForm &a = battle(game, arena::ComputerLevel::Normal, 20);
        a.imgP2.setTop(2400);
        holdBall(a, 1500, 1300); // wholly behind imgStars(0), at 1200, 1080 and 1230 x 840
        QVERIFY(arena::hiddenFrom(a.seatAt(&ArenaForm::imgP2)));
        game.advanceMs(2000);
        QCOMPARE(a.imgP2.Top(), 2400.f);

        a.imgStars[0].setLeft(6000); // the same place in the open: the computer goes for it
        QVERIFY(!arena::hiddenFrom(a.seatAt(&ArenaForm::imgP2)));
        game.advanceMs(2000);
        const float seenInTheOpen = a.imgP2.Top();
        QVERIFY(seenInTheOpen > 2400 + 400);

        a.imgStars[0].setLeft(1200);
        a.ballDir = arena::BallDir::dl; // behind it again, and going away: seen, it would send the paddle to 2400
        a.imgP2.setTop(seenInTheOpen - 600);
        game.advanceMs(2000);
        QVERIFY2(std::abs(a.imgP2.Top() - seenInTheOpen) <= 100, qPrintable(QString::number(a.imgP2.Top())));
    }

    // While any message box of the program is open, the arena's own or another window's, the person's keys go to
    // it, and the computer makes no move either, though the ball comes on; once the box closes, its first move waits
    // its whole delay. The Instructions box of the options window leaves the arena's timer running.
    void holdsStillWhileAnyBoxIsOpen()
    {
        GameFixture game;
        auto &options = game.form<screens::Form2>();
        options.Show();
        ArenaForm &a = battle(game, arena::ComputerLevel::Normal, 20);
        holdBall(a, ballLeftAtStart, 240);
        a.imgP2.setTop(50);
        game.advanceMs(2000);
        QVERIFY(a.imgP2.Top() > 50); // it plays

        std::int64_t closedAt = -1;
        std::int64_t ticksWhileOpen = 0;
        game.messages.whileOpen([&](const QString &) {
            a.imgP2.setTop(50);
            a.ballSpeedX = a.ballSpeedY = 40;
            const float ballBefore = a.imgBall.Left();
            game.advanceMs(1000);
            ticksWhileOpen = std::llround((a.imgBall.Left() - ballBefore) / 40);
            holdBall(a, ballLeftAtStart, 240);
            QCOMPARE(a.imgP2.Top(), 50.f);
            closedAt = game.nowMs();
        });
        game.program.click(options.cmdControls);
        QVERIFY(closedAt > 0);
        QVERIFY(ticksWhileOpen >= 40); // the game went on meanwhile
        const std::vector<std::int64_t> steps = stepsOfP2(game, a, 1000);
        QVERIFY(!steps.empty());
        QVERIFY2(steps[0] - closedAt >= arena::skillAt(arena::normalLevel, 20).pace.reaction * (1 - arena::paceSpread),
                 qPrintable(QStringLiteral("closed at %1, moved at %2").arg(closedAt).arg(steps[0])));
    }

    // Its mistakes come from what it sees, never from the game's random source: in a battle of every level the only
    // draws are the hole's, each right after the hole's reseed, and a battle replayed from the same draws and keys
    // plays the same.
    void neverReadsTheRandomSource_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("easy") << int(arena::ComputerLevel::Easy);
        QTest::newRow("normal") << int(arena::ComputerLevel::Normal);
        QTest::newRow("hard") << int(arena::ComputerLevel::Hard);
    }
    void neverReadsTheRandomSource()
    {
        QFETCH(int, level);
        struct Run
        {
            std::vector<float> tops; // imgP2's, every 50 ms
            int draws;
            int reseedsBeforeDraws;
            std::size_t reseeds;
        };
        const auto play = [&] {
            GameFixture game;
            game.messages.setOpenFor(500);
            ArenaForm &a = battle(game, arena::ComputerLevel(level), 20);
            // First on a line into the hole, 2000 twips from its reference point (3618, 2426), going up and right.
            a.imgBall.setLeft(3618 - 2000 - 97);
            a.imgBall.setTop(2426 + 2000 - 82);
            a.ballDir = arena::BallDir::ur;
            Run run;
            for (int ms = 0; ms < 300'000 && a.Timer1.Enabled(); ms += 50) {
                game.advanceMs(50);
                a.imgP1.setTop(a.imgBall.Top() - 323); // Torvak follows the ball
                run.tops.push_back(a.imgP2.Top());
            }
            run.draws = game.random.draws();
            run.reseedsBeforeDraws = game.random.reseedsBeforeDraws();
            run.reseeds = game.random.seeds().size();
            return run;
        };
        const Run once = play();
        QVERIFY2(once.draws >= 1, "the hole never took the ball");
        QCOMPARE(once.reseedsBeforeDraws, once.draws);
        QCOMPARE(once.reseeds, std::size_t(once.draws));
        QVERIFY(play().tops == once.tops);
    }
};

QTEST_GUILESS_MAIN(TestComputerLevels)
#include "tst_computer_levels.moc"
