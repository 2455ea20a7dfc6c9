// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Rollback plays the battle that the same stamped inputs make at one keyboard: with the remote player's steps late
// and in overlapping bundles, every confirmed tick has the one-keyboard checksum, the sync check (roll back k ticks
// at every tick and run again) finds no difference, a box opens only on a confirmed tick, a remote bundle that
// does not follow on what is known is ignored, and the timer makes up a wait but not a box's hold.
#include "arena/RollbackBattle.h"
#include "arena/StampedRun.h"
#include "support/SeededGame.h"

#include <QTest>

using namespace arena;

namespace {

constexpr Tick lastTick = 120;

int between(std::mt19937_64 &draw, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(draw);
}

// The remote player's steps after `after` up to `through`.
std::vector<StampedInput> stepsIn(const std::vector<StampedInput> &steps, Tick after, Tick through)
{
    std::vector<StampedInput> found;
    for (const StampedInput &step : steps)
        if (step.tick > after && step.tick <= through)
            found.push_back(step);
    return found;
}

struct Sequence
{
    ArenaState start;
    PaddleSide local;
    Tick lag;   // the remote steps arrive this many ticks late
    Tick check; // the sync check's k
    std::vector<StampedInput> localKeys; // by the tick the key is pressed before
    std::vector<StampedInput> remote;    // as the remote player stamped them
};

Sequence randomSequence(const ArenaForm &arena, std::mt19937_64 &draw)
{
    Sequence s{randomArenaState(arena, draw), PaddleSide::P1, Tick(between(draw, 0, 8)), Tick(between(draw, 1, 8)),
               {}, {}};
    if (arena.rules().kind == ArenaKind::TwoPlayer && draw() % 2)
        s.local = PaddleSide::P2;
    const PaddleSide remote = s.local == PaddleSide::P1 ? PaddleSide::P2 : PaddleSide::P1;
    s.localKeys = randomSteps(s.local, lastTick + 60, 5, draw);
    s.remote = randomSteps(remote, lastTick + 60, 5, draw);
    return s;
}

// Plays a sequence to its last confirmed tick; returns the local steps as the battle stamped them.
std::vector<StampedInput> playLate(RollbackBattle &battle, const Sequence &s, std::mt19937_64 &draw)
{
    std::vector<StampedInput> stamped;
    for (Tick step = 1; battle.confirmed() < lastTick && !battle.over() && step < 2000; ++step) {
        for (const StampedInput &key : stepsIn(s.localKeys, step - 1, step))
            stamped.push_back(battle.pressLocal(key.step));
        const Tick through = std::min(step - s.lag, battle.localThrough() + 1);
        if (through > battle.remoteThrough()) {
            // Each bundle repeats a few ticks already known, as redundancy does.
            const Tick after = std::max(0, battle.remoteThrough() - between(draw, 0, 3));
            battle.receiveRemote(after, through, stepsIn(s.remote, after, through));
        }
        battle.advance();
    }
    return stamped;
}

} // namespace

class TestRollback : public QObject
{
    Q_OBJECT
private slots:
    void syncCheckOverRandomSequences_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::newRow("two-player") << false;
        QTest::newRow("practice") << true;
    }
    void syncCheckOverRandomSequences()
    {
        QFETCH(bool, practice);
        const ArenaRow &row = practice ? Form3 : Form1;
        SeededGame net, straight;
        std::mt19937_64 draw(practice ? 31 : 13);
        int rollbacks = 0, boxes = 0;
        for (int sequence = 0; sequence < 1000; ++sequence) {
            const Sequence s = randomSequence(net.arena(row), draw);
            net.messages.clear();
            straight.messages.clear();
            RollbackBattle battle(net.arena(row), net.random, s.start, s.local);
            battle.setSyncCheck(s.check);
            std::vector<StampedInput> all = playLate(battle, s, draw);
            QVERIFY2(battle.confirmed() >= lastTick || battle.over(), "the battle stalled");
            all.insert(all.end(), s.remote.begin(), s.remote.end());
            const auto expected = playStamped(straight.arena(row), straight.random, s.start, all, battle.confirmed());
            QCOMPARE(Tick(expected.size()), battle.confirmed());
            for (Tick tick = 1; tick <= battle.confirmed(); ++tick)
                QCOMPARE(battle.confirmedChecksum(tick), checksumOf(expected[std::size_t(tick - 1)]));
            QVERIFY2(battle.counts().syncMismatches == 0,
                     qPrintable(QStringLiteral("sequence %1: lag %2, k %3").arg(sequence).arg(s.lag).arg(s.check)));
            QCOMPARE(net.messages.prompts(), straight.messages.prompts());
            rollbacks += battle.counts().rollbacks;
            boxes += int(net.messages.shown().size());
        }
        // The sequences did roll back, and did meet the exits.
        QVERIFY(rollbacks > 1000);
        QVERIFY(boxes > 300);
    }

    // The ball is one tick from Torvak's exit: the predicted run waits there until the remote player confirms it.
    void boxOpensOnlyOnAConfirmedTick()
    {
        SeededGame game;
        ArenaForm &arena = game.arena(Form1);
        ArenaState start = startOf(arena, 3);
        start.ballLeft = 30;
        RollbackBattle battle(arena, game.random, start, PaddleSide::P1);
        QVERIFY(battle.advance());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!battle.advance());
        QVERIFY(battle.receiveRemote(0, 1, {}));
        QVERIFY(!battle.advance());
        QCOMPARE(game.messages.shown().size(), std::size_t(0));
        QVERIFY(battle.receiveRemote(1, 2, {}));
        QVERIFY(battle.advance());
        QCOMPARE(game.messages.prompts(), QStringList{std::get<ArenaExit>(twoPlayerRules.left).lostLife});
        QCOMPARE(battle.confirmed(), 2);
        QCOMPARE(battle.presentState().livesP1, std::int16_t(2));
    }

    // Each tick of the timer makes one more tick due: a wait (here too far ahead of the remote player) is made up at
    // the next tick of the timer, while a box's hold is not: the grid starts afresh after the box and after the tick
    // that waits for both answers.
    void timerMakesUpAWaitButNotABox()
    {
        SeededGame game;
        RollbackBattle ahead(game.arena(Form1), game.random, startOf(game.arena(Form1), 1), PaddleSide::P1);
        for (int i = 0; i < RollbackBattle::maxPrediction + 5; ++i)
            ahead.onTimer();
        QCOMPARE(ahead.present(), RollbackBattle::maxPrediction);
        QCOMPARE(ahead.hold(), RollbackBattle::Hold::TooFarAhead);
        QVERIFY(ahead.receiveRemote(0, 10, {}));
        QCOMPARE(ahead.onTimer(), 6);
        QCOMPARE(ahead.behind(), 0);

        ArenaState start = startOf(game.arena(Form1), 3);
        start.ballLeft = 30; // tick 2 takes Torvak's exit
        RollbackBattle box(game.arena(Form1), game.random, start, PaddleSide::P1);
        for (int i = 0; i < 5; ++i)
            box.onTimer();
        QCOMPARE(box.present(), 1);
        QCOMPARE(box.hold(), RollbackBattle::Hold::Box);
        QVERIFY(box.receiveRemote(0, 2, {}));
        QCOMPARE(box.onTimer(), 1); // the box's tick, and no more
        QCOMPARE(box.presentState().livesP1, std::int16_t(2));
        QCOMPARE(box.onTimer(), 0);
        QCOMPARE(box.hold(), RollbackBattle::Hold::AfterBox);
        QVERIFY(box.receiveRemote(2, 3, {}));
        QCOMPARE(box.onTimer(), 1);
        QCOMPARE(box.onTimer(), 1);
        QCOMPARE(box.behind(), 0);
    }

    void bundleThatDoesNotFollowIsIgnored_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("through");
        QTest::addColumn<int>("stepTick");
        QTest::addColumn<bool>("taken");
        // Known: the remote player's ticks through 2; the present is tick 4.
        QTest::newRow("follows on") << 2 << 4 << 3 << true;
        QTest::newRow("overlaps what is known") << 0 << 4 << 3 << true;
        QTest::newRow("leaves a gap") << 3 << 4 << 4 << false;
        QTest::newRow("repeats what is known") << 0 << 2 << 1 << false;
        QTest::newRow("reaches far ahead") << 2 << 4 + RollbackBattle::maxPrediction + 3 << 3 << false;
        QTest::newRow("starts before the battle") << -5 << 4 << 3 << false;
        QTest::newRow("step outside its ticks") << 2 << 4 << 9 << true;
    }
    void bundleThatDoesNotFollowIsIgnored()
    {
        QFETCH(int, after);
        QFETCH(int, through);
        QFETCH(int, stepTick);
        QFETCH(bool, taken);
        SeededGame game;
        RollbackBattle battle(game.arena(Form1), game.random, startOf(game.arena(Form1), 1), PaddleSide::P1);
        QVERIFY(battle.receiveRemote(0, 2, {}));
        for (int i = 0; i < 4; ++i)
            QVERIFY(battle.advance());
        const ArenaState before = battle.presentState();
        const std::vector<StampedInput> bundle{{stepTick, PaddleSide::P2, Step::Down},
                                               {3, PaddleSide::P1, Step::Down}}; // never the local paddle
        QCOMPARE(battle.receiveRemote(after, through, bundle), taken);
        QCOMPARE(battle.remoteThrough(), taken ? through : 2);
        const bool moved = taken && stepTick > 2 && stepTick <= through;
        QCOMPARE(battle.presentState().p2Top, before.p2Top + (moved ? 200.0f : 0.0f));
        QCOMPARE(battle.presentState().p1Top, before.p1Top);
    }
};

QTEST_MAIN(TestRollback)
#include "tst_rollback.moc"
