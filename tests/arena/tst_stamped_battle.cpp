// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A battle is a pure function of its start and its stamped inputs: a battle at the keyboard replays tick for tick
// from its stamped keys, equal inputs give equal battles in two programs, one step more changes the battle from its
// tick on, and the checksum covers every part of the state.
#include "arena/StampedRun.h"
#include "runtime/KeyCodes.h"
#include "support/SeededGame.h"

#include <QTest>

using namespace arena;

namespace {

// Any name but Form1 gives Form3, so a new arena in a data table needs its own case here or its
// rows run on Form3.
const ArenaRow &rowNamed(const QString &name)
{
    return name == QStringLiteral("Form1") ? Form1 : Form3;
}

// The key that makes a step, from the arena's rules.
int keyFor(const ArenaRules &rules, PaddleSide paddle, Step step)
{
    // Stands in for a mover that holds no Keys, so a step drawn for such a paddle still becomes a
    // key press and the test can send it like the others.
    static constexpr Keys arrows{runtime::keyUp, runtime::keyDown};
    const Mover &mover = paddle == PaddleSide::P1 ? rules.p1.mover : rules.p2.mover;
    const Keys keys = std::holds_alternative<Keys>(mover) ? std::get<Keys>(mover) : arrows;
    return step == Step::Up ? keys.up : keys.down;
}

} // namespace

// Qt Test calls each _data slot first to fill a table, then the slot of the same name once per
// row. The games are locals of the test bodies, so no row starts from what another row left
// behind.
class TestStampedBattle : public QObject
{
    Q_OBJECT
private slots:
    void keyboardBattleReplaysFromItsStampedKeys_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<quint64>("seed");
        QTest::newRow("two-player") << QStringLiteral("Form1") << quint64(7);
        QTest::newRow("two-player, another seed") << QStringLiteral("Form1") << quint64(0xFEEDFACE);
        QTest::newRow("practice") << QStringLiteral("Form3") << quint64(99);
    }
    // The timer ticks in virtual time and the keys come between ticks, as at one keyboard.
    void keyboardBattleReplaysFromItsStampedKeys()
    {
        QFETCH(QString, row);
        QFETCH(quint64, seed);
        SeededGame keyboard;
        ArenaForm &arena = keyboard.arena(rowNamed(row));
        // The start is kept as a value and put back into this same game, so the replay below can
        // begin from the very state the keyboard battle began from.
        const ArenaState start = startOf(arena, seed);
        restoreState(arena, keyboard.random, start);
        std::vector<ArenaState> played;
        // Wraps the tick handler: the tick runs first and its result is captured after it, so
        // played[0] is the state after tick 1 and played[i] the state after tick i + 1.
        arena.Timer1.onTimer = [&] {
            arena.Timer1_Timer();
            played.push_back(captureState(arena, keyboard.random));
        };
        arena.Timer1.setInterval(20);
        // The keys come from an engine of their own, not from keyboard.random, so drawing them
        // does not shift the random numbers that the state carries.
        std::mt19937_64 draw(seed);
        std::vector<StampedInput> keys;
        // Each pass sends its keys and then lets one 20 ms interval go by, so a key stamped 7 was
        // pressed after tick 6 and before tick 7. The loop ends early once the battle stops its
        // timer.
        for (Tick tick = 1; tick <= 3000 && arena.Timer1.Enabled(); ++tick) {
            for (const StampedInput &step : randomSteps(PaddleSide(draw() % 2), 1, 3, draw)) {
                // The stamp is the loop's tick, not the drawn step's own; only the paddle and the
                // step are taken from the draw.
                keys.push_back({tick, step.paddle, step.step});
                arena.Form_KeyUp(keyFor(arena.rules(), step.paddle, step.step), 0);
            }
            keyboard.advanceMs(20);
        }
        QVERIFY(keyboard.messages.shown().size() >= 2); // the battle met its exits

        SeededGame replay;
        const std::vector<ArenaState> replayed =
            playStamped(replay.arena(rowNamed(row)), replay.random, start, keys, Tick(played.size()));
        // Equal lengths come first, since the loop below indexes both lists with the same i.
        QCOMPARE(replayed.size(), played.size());
        for (std::size_t i = 0; i < played.size(); ++i)
            QVERIFY2(replayed[i] == played[i], qPrintable(QStringLiteral("tick %1").arg(i + 1)));
        QCOMPARE(replay.messages.prompts(), keyboard.messages.prompts());
    }

    void equalInputsGiveEqualBattlesAndOneStepMoreDiffers_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<quint64>("seed");
        for (quint64 seed : {1, 2, 3, 4, 5, 6}) {
            QTest::addRow("two-player %llu", seed) << QStringLiteral("Form1") << seed;
            QTest::addRow("practice %llu", seed) << QStringLiteral("Form3") << seed;
        }
    }
    void equalInputsGiveEqualBattlesAndOneStepMoreDiffers()
    {
        QFETCH(QString, row);
        QFETCH(quint64, seed);
        std::mt19937_64 draw(seed);
        // Three separate games: whatever one run leaves behind in its arena, random source or
        // messages cannot reach the next.
        SeededGame first, second, third;
        const ArenaState start = randomArenaState(first.arena(rowNamed(row)), draw);
        std::vector<StampedInput> inputs = randomSteps(PaddleSide::P1, 400, 6, draw);
        const std::vector<StampedInput> melzin = randomSteps(PaddleSide::P2, 400, 6, draw);
        // P2's steps go in as a block after P1's, not merged by tick; all three runs get them in
        // this order.
        inputs.insert(inputs.end(), melzin.begin(), melzin.end());

        const auto a = playStamped(first.arena(rowNamed(row)), first.random, start, inputs, 400);
        const auto b = playStamped(second.arena(rowNamed(row)), second.random, start, inputs, 400);
        QVERIFY(a == b);
        QCOMPARE(first.messages.prompts(), second.messages.prompts());

        // Keeps the extra step inside the battle: 400 played ticks put it at tick 5, index 4,
        // while a battle over after 3 ticks puts it at tick 3, index 2.
        const Tick changed = Tick(std::min<std::size_t>(a.size(), 5));
        inputs.push_back({changed, PaddleSide::P1, Step::Down});
        const auto c = playStamped(third.arena(rowNamed(row)), third.random, start, inputs, 400);
        for (Tick tick = 1; tick < changed; ++tick)
            QVERIFY(c[std::size_t(tick - 1)] == a[std::size_t(tick - 1)]);
        QVERIFY(c[std::size_t(changed - 1)] != a[std::size_t(changed - 1)]);
        QVERIFY(checksumOf(c[std::size_t(changed - 1)]) != checksumOf(a[std::size_t(changed - 1)]));
    }

    void checksumCoversEveryField_data()
    {
        QTest::addColumn<int>("field");
        // The position of a name is the case number in the switch of the test, so both must change
        // together: "running" is entry 11 and case 11.
        const char *names[] = {"livesP1", "livesP2", "ballDir", "ballSpeedX", "ballSpeedY", "ballLeft", "ballTop",
                               "p1Left",  "p1Top",   "p2Left",  "p2Top",      "running",    "random"};
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }
    void checksumCoversEveryField()
    {
        QFETCH(int, field);
        SeededGame game;
        const ArenaState start = startOf(game.arena(Form1), 5);
        ArenaState changed = start;
        switch (field) {
        case 0: changed.livesP1 += 1; break;
        case 1: changed.livesP2 += 1; break;
        case 2: changed.ballDir = BallDir::ur; break;
        case 3: changed.ballSpeedX += 5; break;
        case 4: changed.ballSpeedY += 5; break;
        case 5: changed.ballLeft += 1; break;
        case 6: changed.ballTop += 1; break;
        case 7: changed.p1Left += 1; break;
        case 8: changed.p1Top += 1; break;
        case 9: changed.p2Left += 1; break;
        case 10: changed.p2Top += 1; break;
        case 11: changed.running = false; break;
        case 12: changed.random += 1; break;
        }
        // Shows that the case really changed something. If the start already had ballDir ur, or
        // was not running, the row would fail here and not be blamed on the checksum.
        QVERIFY(changed != start);
        QVERIFY(checksumOf(changed) != checksumOf(start));
        // What the checksum sums is what restore puts back.
        restoreState(game.arena(Form1), game.random, changed);
        QVERIFY(captureState(game.arena(Form1), game.random) == changed);
    }
};

QTEST_MAIN(TestStampedBattle)
#include "tst_stamped_battle.moc"
