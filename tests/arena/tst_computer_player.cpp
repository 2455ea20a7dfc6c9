// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer plays Melzin only as a key release would: one key step at a time, at most once in its pace, answering
// what it saw its delay before, from what a player sees; the arrows do nothing then, and it stops with the game.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "runtime/KeyCodes.h"
#include "screens/Options.h"
#include "support/GameFixture.h"
#include "victory/VictoryForms.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using arena::ArenaForm;
using arena::Form1;

namespace {

// One change of imgP2's Top, with the virtual time it came at.
struct Change
{
    std::int64_t ms;
    float from;
    float to;
};

// The quickest the computer at the normal level moves again, and answers a turn, at a game speed: its level's pace
// there, less its spread from turn to turn.
std::int64_t quickestPace(std::int32_t speed)
{
    return std::lround(float(arena::skillAt(arena::normalLevel, speed).pace.moveEvery) * (1 - arena::paceSpread));
}

std::int64_t quickestReaction(std::int32_t speed)
{
    return std::lround(float(arena::skillAt(arena::normalLevel, speed).pace.reaction) * (1 - arena::paceSpread));
}

// A level with the same pace at every game speed: a look every 75 ms, a move at most every 150 ms, 450 ms late.
const arena::Level steadyLevel{10, {{75, 150, 450}, 120, 80, 100}, 100, {{75, 150, 450}, 80, 80, 350}};

bool isTwoPlayerArena(runtime::Form &form)
{
    const auto *arena = dynamic_cast<arena::ArenaForm *>(&form);
    return arena && &arena->row() == &Form1;
}

// Records every change of the two-player arena's imgP2 as the window's view is told of it: each move, clamp and reset
// on its own, even when two come in one millisecond.
class PaddleWatch : public runtime::ViewFactory
{
public:
    std::unique_ptr<runtime::FormView> createView(runtime::Form &form) override
    {
        return std::make_unique<View>(*this, isTwoPlayerArena(form));
    }

    const doubles::VirtualScheduler *clock = nullptr;
    std::vector<Change> changes;

private:
    struct View : runtime::FormView
    {
        View(PaddleWatch &watch, bool arena) : watch(watch), arena(arena) {}
        void setVisible(bool) override {}
        void setEnabled(bool) override {}
        void setCaption(const QString &) override {}
        void recompose() override {}
        void syncWidget(runtime::Control &) override {}
        void repaint(const runtime::RectTwips &before, const runtime::RectTwips &after) override
        {
            // imgP2 is the only picture of its size at its Left.
            if (arena && before.left == 7080 && before.width == 555 && before.top != after.top)
                watch.changes.push_back({watch.clock->now() / 1'000'000, before.top, after.top});
        }
        PaddleWatch &watch;
        bool arena;
    };
};

// The game with its views watched, Melzin played by the computer or not.
struct WatchedGame
{
    explicit WatchedGame(bool computer)
    {
        watch.clock = &game.clock;
        game.program.module<arena::Players>().computerPlaysMelzin = computer;
    }
    ArenaForm &battle(std::int32_t speed)
    {
        ArenaForm &a = game.form(Form1);
        a.Show();
        a.Timer1.setInterval(speed);
        return a;
    }
    std::vector<Change> moves() const
    {
        std::vector<Change> moves;
        for (const Change &change : watch.changes)
            if (std::abs(change.to - change.from) == 200)
                moves.push_back(change);
        return moves;
    }

    PaddleWatch watch;
    GameFixture game{&watch};
};

// The most a quick player taps: eight key releases a second.
constexpr std::int64_t quickestTapMs = 1000 / 8;

bool closedABoxAt(const GameFixture &game, std::int64_t ms, std::int64_t openFor)
{
    for (const auto &shown : game.messages.shown())
        if (shown.at / 1'000'000 + openFor == ms)
            return true;
    return false;
}

} // namespace

class TestComputerPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Every change of imgP2 is a key step of the computer, at most one in its pace, or the tick's clamp, or the
    // lost-life reset when a box closes; without the option nothing but the resets moves it.
    void movesByTheKeyStepAtItsPace_data()
    {
        QTest::addColumn<bool>("computer");
        QTest::addColumn<int>("speed");
        QTest::newRow("computer, speed 20") << true << 20;
        QTest::newRow("computer, speed 10") << true << 10;
        QTest::newRow("keys, speed 20") << false << 20;
    }
    void movesByTheKeyStepAtItsPace()
    {
        QFETCH(bool, computer);
        QFETCH(int, speed);
        WatchedGame watched(computer);
        GameFixture &game = watched.game;
        const std::int64_t openFor = 300;
        game.messages.setOpenFor(openFor);
        ArenaForm &a = watched.battle(speed);
        QCOMPARE(a.timers().size(), std::size_t(computer ? 2 : 1)); // the designed arena holds Timer1 alone
        // Torvak's paddle follows the ball, so it comes back to Melzin again and again.
        for (int ms = 0; ms < 120'000 && a.Timer1.Enabled(); ms += 50) {
            game.advanceMs(50);
            a.imgP1.setTop(a.imgBall.Top() - 323);
        }

        std::int64_t lastMove = -1'000'000;
        int moves = 0;
        for (const Change &change : watched.watch.changes) {
            const bool reset = change.to == 2280 && closedABoxAt(game, change.ms, openFor);
            const bool clamp = (change.from <= 20 && change.to == 50) || (change.from >= 4800 && change.to == 4750);
            if (reset || clamp)
                continue;
            QVERIFY2(std::abs(change.to - change.from) == 200,
                     qPrintable(QStringLiteral("%1 to %2 at %3 ms").arg(change.from).arg(change.to).arg(change.ms)));
            QVERIFY2(change.ms - lastMove >= std::max<std::int64_t>(quickestPace(speed), quickestTapMs),
                     qPrintable(QStringLiteral("moves at %1 and %2 ms").arg(lastMove).arg(change.ms)));
            lastMove = change.ms;
            ++moves;
        }
        if (computer) // enough moves to read its pace from, though a battle at speed 10 ends in seconds
            QVERIFY2(moves >= 10, qPrintable(QString::number(moves)));
        else
            QCOMPARE(moves, 0);
        QVERIFY(game.messages.prompts().size() >= 3); // lives were lost on the way
    }

    // Where the computer wants Melzin's paddle after a look at the ball, in the designed arena: the ball 195 x 165,
    // imgP2 at 7080 and 555 x 810, the hole at 3360, 2160 and 1035 x 1065, the bottom wall at Top 5450, the paddle
    // held between Tops 50 and 4750. While the ball comes, its path is followed in steps of 20 twips, turned by the
    // walls, until its centre comes within half the two widths of the paddle's centre (6982.5), and the paddle is to
    // face it there (its Top 322.5 above the ball's); a path into the hole (within 246 twips of its reference point
    // 3618.75, 2426.25) makes it ready for a throw 2490 twips on, up or down, whichever its paddle is nearer; while
    // the ball goes away it wants the middle.
    void foreseesWhereTheBallComes_data()
    {
        QTest::addColumn<bool>("torvak"); // the seat at Torvak's paddle, else Melzin's
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<int>("dir");
        QTest::addColumn<float>("paddle");
        QTest::addColumn<float>("expected");
        const int ul = int(arena::BallDir::ul), ur = int(arena::BallDir::ur);
        const int dl = int(arena::BallDir::dl), dr = int(arena::BallDir::dr);
        // From a centre at 5082.5, 95 steps reach 6982.5 exactly: the ball's Top moves 1900.
        QTest::newRow("coming down") << false << 4985.f << 1000.f << dr << 2400.f << 2577.5f;
        QTest::newRow("coming up") << false << 4985.f << 3000.f << ur << 2400.f << 777.5f;
        // From 5081.5, the 95th step ends a twip short of the reach, at 6981.5: one step more.
        QTest::newRow("a twip short") << false << 4984.f << 1000.f << dr << 2400.f << 2597.5f;
        // 73 steps down to 5460, turned back to 5440, then 22 steps up.
        QTest::newRow("off the bottom wall") << false << 4985.f << 4000.f << dr << 2400.f << 4677.5f;
        // 31 steps up to -20, turned back to 20, then 64 steps down.
        QTest::newRow("off the top wall") << false << 4985.f << 600.f << ur << 2400.f << 977.5f;
        // 20 steps from a centre at 6597.5: Top 5400, which the paddle cannot face lower than 4750.
        QTest::newRow("held at the lowest") << false << 6500.f << 5000.f << dr << 2400.f << 4750.f;
        // 16 steps up to -20, turned back to 20, then 4 steps down: Top 100.
        QTest::newRow("held at the highest") << false << 6500.f << 300.f << ur << 2400.f << 50.f;
        // 19 steps bring the centre to 3380, 2262.5: in the hole at Top 2180. A throw up meets the paddle at 310
        // (-310 off the top wall), held at 50; one down at 4670, faced at 4347.5.
        QTest::newRow("into the hole, paddle in the middle") << false << 2902.5f << 1800.f << dr << 2400.f << 4347.5f;
        QTest::newRow("into the hole, paddle high") << false << 2902.5f << 1800.f << dr << 600.f << 50.f;
        // From a centre at 3400, 2000, already across the hole's reference: in the hole after 10 steps, at the
        // centre's Y 2200, Top 2117.5; a throw down meets the paddle at 4607.5, faced at 4285.
        QTest::newRow("into the hole from above") << false << 3302.5f << 1917.5f << dr << 2400.f << 4285.f;
        QTest::newRow("going away down") << false << 5000.f << 1000.f << dl << 4000.f << 2400.f;
        QTest::newRow("going away up") << false << 5000.f << 1000.f << ul << 600.f << 2400.f;
        // At Torvak's paddle (Left 240, 555 wide) the ball is met at a centre of 892.5: 36 steps from 1597.5.
        QTest::newRow("Torvak's seat, coming") << true << 1500.f << 1000.f << dl << 2280.f << 1397.5f;
        // In the hole after 19 steps at Top 2180; the hole's near edge for him is its left, less half the ball
        // (3262.5): a throw meets him 2370 twips on, up at 190 (-190 off the top wall), held at 50, or down at 4550,
        // faced at 4227.5, nearer his paddle at 2280.
        QTest::newRow("Torvak's seat, into the hole") << true << 4140.f << 1800.f << dl << 2280.f << 4227.5f;
        QTest::newRow("Torvak's seat, going away") << true << 1500.f << 1000.f << dr << 2280.f << 2400.f;
    }
    void foreseesWhereTheBallComes()
    {
        QFETCH(bool, torvak);
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(int, dir);
        QFETCH(float, paddle);
        QFETCH(float, expected);
        GameFixture game;
        ArenaForm &a = game.form(Form1);
        runtime::Image arena::ArenaForm::*const at = torvak ? &arena::ArenaForm::imgP1 : &arena::ArenaForm::imgP2;
        (a.*at).setTop(paddle);
        const arena::Seat seat = a.seatAt(at);
        QCOMPARE(arena::foreseenTop(seat, {left, top, arena::BallDir(dir)}), expected);
    }

    // Its pace read back: a look every 75 ms, each move answering the look six looks (450 ms) before, at most one
    // move every other look (150 ms), a move only when its paddle is more than half a key step (100 twips) from
    // where it wants it. The ball stands still (the arena's own timer, at Interval 0, leaves it where it is) in a game
    // that goes on while another timer counts, and the moves leave the paddle where it is: the first move comes at
    // the seventh look (525 ms), then one every 150 ms, at the fastest speed too; while the timer has no interval
    // (no game speed yet) the game does not go on, and no move comes.
    void answersAtItsPace_data()
    {
        using Moves = std::vector<std::pair<std::int64_t, int>>;
        QTest::addColumn<int>("interval");
        QTest::addColumn<float>("left"); // the ball's
        QTest::addColumn<float>("top");
        QTest::addColumn<int>("dir");
        QTest::addColumn<float>("paddle");
        QTest::addColumn<Moves>("expected");
        const int dl = int(arena::BallDir::dl), dr = int(arena::BallDir::dr), ur = int(arena::BallDir::ur);
        const Moves down{{525, 1}, {675, 1}, {825, 1}, {975, 1}};
        const Moves up{{525, -1}, {675, -1}, {825, -1}, {975, -1}};
        // The ball at its start, coming: foreseen at Top 2977.5.
        QTest::newRow("coming, Interval 20") << 20 << 3840.f << 240.f << dr << 2400.f << down;
        QTest::newRow("coming, Interval 1") << 1 << 3840.f << 240.f << dr << 2400.f << down;
        QTest::newRow("coming, Interval 0") << 0 << 3840.f << 240.f << dr << 2400.f << Moves{};
        QTest::newRow("coming, the paddle lower") << 20 << 3840.f << 240.f << dr << 4000.f << up;
        // Going away: the middle, 2400, is wanted.
        QTest::newRow("going away, 120 twips above the middle") << 20 << 3840.f << 240.f << dl << 2280.f << down;
        QTest::newRow("going away, 80 twips below the middle") << 20 << 3840.f << 240.f << dl << 2480.f << Moves{};
        // Wanted at the highest place, 50: a paddle at 150 is half a step off and stays, one at 160 moves.
        QTest::newRow("half a step below the highest") << 20 << 6500.f << 300.f << ur << 150.f << Moves{};
        QTest::newRow("110 twips below the highest") << 20 << 6500.f << 300.f << ur << 160.f << up;
    }
    void answersAtItsPace()
    {
        using Moves = std::vector<std::pair<std::int64_t, int>>;
        QFETCH(int, interval);
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(int, dir);
        QFETCH(float, paddle);
        QFETCH(Moves, expected);
        GameFixture game;
        ArenaForm &a = game.form(Form1);
        a.Show();
        runtime::Timer running(a, QStringLiteral("running"), interval, true);
        a.imgBall.setLeft(left);
        a.imgBall.setTop(top);
        a.ballDir = arena::BallDir(dir);
        a.imgP2.setTop(paddle);
        const arena::Seat seat = a.seatAt(&arena::ArenaForm::imgP2);
        Moves moves;
        arena::ComputerPlayer computer({seat.arena, running, seat.ball, seat.ballDir, seat.hole, seat.paddle,
                                        seat.towards, seat.bottomWall, seat.highest, seat.lowest, seat.keyStep,
                                        [&](int sign) { moves.emplace_back(game.nowMs(), sign); }},
                                       steadyLevel);
        game.advanceMs(1000);
        QCOMPARE(moves, expected);
    }

    void arrowsDoNothingForTheComputersPaddle_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("p1");
        QTest::newRow("Up") << runtime::keyUp << 2280.f;
        QTest::newRow("Down") << runtime::keyDown << 2280.f;
        QTest::newRow("A still moves Torvak") << runtime::keyA << 2080.f;
        QTest::newRow("Z still moves Torvak") << runtime::keyZ << 2480.f;
    }
    void arrowsDoNothingForTheComputersPaddle()
    {
        QFETCH(int, key);
        QFETCH(float, p1);
        WatchedGame watched(true);
        ArenaForm &a = watched.battle(0);
        watched.game.program.keyUp(a, key, 0);
        QCOMPARE(a.imgP1.Top(), p1);
        QCOMPARE(a.imgP2.Top(), 2400.f);
    }

    // While the arena takes no keys, or a lost-life box is open and the arena's timer is off, the computer makes no
    // move, though it would; once the battle is over it makes none at all.
    void stopsWithTheGame()
    {
        WatchedGame watched(true);
        GameFixture &game = watched.game;
        ArenaForm &a = watched.battle(20);
        // The ball goes away from Melzin, so the computer wants its paddle in the middle, and moves it there.
        a.imgP2.setTop(4600);
        game.advanceMs(1000);
        QVERIFY(a.imgP2.Top() < 4600);
        // A disabled arena takes no key, and no move of the computer either.
        a.setEnabled(false);
        a.imgP2.setTop(4600);
        game.advanceMs(300);
        QCOMPARE(a.imgP2.Top(), 4600.f);
        a.setEnabled(true);

        bool checked = false;
        game.messages.whileOpen([&](const QString &) {
            a.imgP2.setTop(4600);
            const std::size_t moves = watched.moves().size();
            game.advanceMs(3000);
            QCOMPARE(a.imgP2.Top(), 4600.f);
            QCOMPARE(watched.moves().size(), moves);
            checked = true;
        });
        a.imgBall.setLeft(-10);
        game.advanceMs(20);
        QVERIFY(checked);
        QCOMPARE(game.messages.prompts(), QStringList{"Torvak looses a life"});

        a.livesP1 = 1;
        a.imgBall.setLeft(-10);
        game.advanceMs(20);
        QCOMPARE(game.messages.prompts().last(), QStringLiteral("Melzin Wins the battle!"));
        a.imgP2.setTop(4600);
        game.advanceMs(10'000);
        QCOMPARE(a.imgP2.Top(), 4600.f);
    }

    // A throw of the black hole surprises it: whatever the draw, every move until its delay after the draw is the
    // same. The draws do change what it does later.
    void drawsChangeNoMoveBeforeTheyAreSeen()
    {
        struct Run
        {
            std::vector<Change> moves;
            std::int64_t drawnAt = -1;
            bool onlyTheHoleDraws = false; // every draw comes right after the hole's reseed
        };
        const auto play = [](float draw) {
            WatchedGame watched(true);
            GameFixture &game = watched.game;
            ArenaForm &a = watched.battle(20);
            // On a line through the hole's reference point (3618, 2426), 2000 twips away, going up and right: the
            // computer foresees it near the top and moves up. A throw to the right keeps it going up, one to the left
            // sends it back to the middle.
            a.imgBall.setLeft(3618 - 2000 - 97);
            a.imgBall.setTop(2426 + 2000 - 82);
            a.ballDir = arena::BallDir::ur;
            game.random.queue({draw});
            Run run;
            for (int ms = 0; ms < 3000; ++ms) {
                game.advanceMs(1);
                if (run.drawnAt < 0 && game.random.draws() > 0)
                    run.drawnAt = game.nowMs();
            }
            run.moves = watched.moves();
            run.onlyTheHoleDraws = game.random.draws() == game.random.reseedsBeforeDraws();
            return run;
        };
        const Run right = play(0.1f); // thrown out to the right, towards Melzin
        const Run left = play(0.3f);  // thrown out to the left
        QVERIFY(right.drawnAt > 0);
        QVERIFY(right.onlyTheHoleDraws && left.onlyTheHoleDraws);
        QCOMPARE(left.drawnAt, right.drawnAt);

        const auto seenBy = [&](const Run &run) {
            std::vector<std::pair<std::int64_t, float>> moves;
            for (const Change &move : run.moves)
                if (move.ms < run.drawnAt + quickestReaction(20))
                    moves.emplace_back(move.ms, move.to);
            return moves;
        };
        QVERIFY(seenBy(right).size() >= 3);
        QVERIFY(seenBy(right) == seenBy(left));
        std::vector<std::pair<std::int64_t, float>> all[2];
        for (int i = 0; i < 2; ++i)
            for (const Change &move : (i == 0 ? right : left).moves)
                all[i].emplace_back(move.ms, move.to);
        QVERIFY(all[0] != all[1]);
    }

    // Started from the options window as a player would, with nobody at Torvak's keys, the battle goes to Melzin;
    // a closed arena comes back with the computer at Melzin's paddle again.
    void winsAgainstAnIdleTorvak()
    {
        WatchedGame watched(true);
        GameFixture &game = watched.game;
        auto &options = game.form<screens::Form2>();
        options.Show();
        game.messages.clear();
        game.messages.setOpenFor(500);
        game.program.editText(options.txtProcessorSpeed, QStringLiteral("20"));
        game.program.selectOption(options.optTwo);
        game.program.click(options.cmdOk);
        ArenaForm &a = game.form(Form1);
        for (int second = 0; second < 600 && !game.program.isLoaded<victory::Form6>(); ++second)
            game.advanceMs(1000);

        const QString lost = QStringLiteral("Torvak looses a life");
        QCOMPARE(game.messages.prompts(), (QStringList{lost, lost, QStringLiteral("Melzin Wins the battle!")}));
        QVERIFY(game.form<victory::Form6>().Visible());
        QVERIFY(!game.program.isLoaded<victory::Form5>());
        QCOMPARE(a.livesP2, std::int16_t(3));
        QVERIFY(!watched.moves().empty());

        game.program.closeBox(a);
        game.program.click(options.cmdOk);
        ArenaForm &again = game.form(Form1);
        QCOMPARE(again.livesP1, std::int16_t(3));
        game.program.keyUp(again, runtime::keyUp, 0);
        QCOMPARE(again.imgP2.Top(), 2400.f);
        again.imgP2.setTop(4600);
        game.advanceMs(1000);
        QVERIFY(again.imgP2.Top() < 4600);
    }
};

QTEST_GUILESS_MAIN(TestComputerPlayer)
#include "tst_computer_player.moc"
