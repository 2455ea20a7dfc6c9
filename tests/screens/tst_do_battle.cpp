// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Do Battle shows the chosen arena and writes its interval, hides and disables the other (loading it if need be),
// and does nothing more: state, timers and Enabled of both arenas carry on as they were.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "runtime/KeyCodes.h"
#include "screens/Options.h"
#include "support/GameFixture.h"

#include <QTest>

using arena::ArenaForm;
using arena::Form1;
using arena::Form3;
using screens::Form2;

namespace {

enum class Choice { None, One, Two };

// The options window open with the given speed in its box and the given choice of players.
Form2 &openOptions(GameFixture &game, const QString &speed, Choice choice = Choice::None)
{
    auto &options = game.form<Form2>();
    options.Show();
    game.messages.clear();
    game.program.editText(options.txtProcessorSpeed, speed);
    if (choice == Choice::One)
        game.program.selectOption(options.optOne);
    else if (choice == Choice::Two)
        game.program.selectOption(options.optTwo);
    return options;
}

// Sends the ball out on the left in the next tick.
void sendBallOutLeft(ArenaForm &a)
{
    a.imgBall.setLeft(-10);
    a.imgBall.setTop(1000);
    a.ballDir = arena::BallDir::dl;
}

} // namespace

class TestDoBattle : public QObject
{
    Q_OBJECT
private slots:
    void doBattleStartsTheChosenArena_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("twoPlayer");
        QTest::newRow("nothing selected") << Choice::None << false;
        QTest::newRow("one player") << Choice::One << false;
        QTest::newRow("two players") << Choice::Two << true;
    }
    void doBattleStartsTheChosenArena()
    {
        QFETCH(Choice, choice);
        QFETCH(bool, twoPlayer);
        GameFixture game;
        auto &options = openOptions(game, QStringLiteral("20.3125"), choice);
        QVERIFY(!game.program.isLoaded(Form1));
        QVERIFY(!game.program.isLoaded(Form3));
        game.program.click(options.cmdOk);

        ArenaForm &chosen = twoPlayer ? game.form(Form1) : game.form(Form3);
        ArenaForm &other = twoPlayer ? game.form(Form3) : game.form(Form1);
        QCOMPARE(chosen.kind(), twoPlayer ? arena::ArenaKind::TwoPlayer : arena::ArenaKind::Practice);
        QVERIFY(chosen.Visible());
        QVERIFY(chosen.Enabled());
        QCOMPARE(chosen.Timer1.Interval(), 20);
        QVERIFY(chosen.Timer1.Enabled());
        // The other arena is loaded with its state set, hidden and disabled, and its timer untouched.
        QVERIFY(!other.Visible());
        QVERIFY(!other.Enabled());
        QCOMPARE(other.livesP1, std::int16_t(3));
        QCOMPARE(other.Timer1.Interval(), 0);
        // The options window stays as it was.
        QVERIFY(options.Visible());
        QVERIFY(options.Enabled());

        game.advanceMs(100); // five ticks of the chosen arena
        QCOMPARE(chosen.imgBall.Left(), 3840.f - 5 * 40);
        QCOMPARE(other.imgBall.Left(), 3840.f);
        QVERIFY(game.messages.prompts().isEmpty());
    }

    void doBattleAgainGoesOnWithTheBattle()
    {
        GameFixture game;
        auto &options = openOptions(game, QStringLiteral("20"), Choice::Two);
        game.program.click(options.cmdOk);
        auto &battle = game.form(Form1);
        game.advanceMs(210); // ten ticks, 10 ms into the next
        game.program.keyUp(battle, runtime::keyZ, 0);
        const float left = battle.imgBall.Left();
        const float top = battle.imgBall.Top();
        QCOMPARE(left, 3840.f - 10 * 40);

        game.program.editText(options.txtProcessorSpeed, QStringLiteral("40"));
        game.program.click(options.cmdOk);
        QCOMPARE(&game.form(Form1), &battle);
        QCOMPARE(battle.Timer1.Interval(), 40);
        QCOMPARE(battle.imgBall.Left(), left);
        QCOMPARE(battle.imgBall.Top(), top);
        QCOMPARE(battle.imgP1.Top(), 2480.f);
        QCOMPARE(battle.livesP1, std::int16_t(3));
        // The new interval counts from the press.
        game.advanceMs(39);
        QCOMPARE(battle.imgBall.Left(), left);
        game.advanceMs(1);
        QCOMPARE(battle.imgBall.Left(), left - 40);
    }

    void doBattleAfterAFinishedBattleLeavesTheBallStill()
    {
        GameFixture game;
        auto &options = openOptions(game, QStringLiteral("20"));
        game.program.click(options.cmdOk);
        auto &practice = game.form(Form3);
        practice.livesP1 = 1;
        sendBallOutLeft(practice);
        game.advanceMs(20);
        QCOMPARE(game.messages.prompts(), QStringList{"Your good but you need more practice!"});
        QVERIFY(!practice.Timer1.Enabled());

        game.program.click(options.cmdOk);
        QCOMPARE(&game.form(Form3), &practice);
        QCOMPARE(practice.Timer1.Interval(), 20);
        QVERIFY(!practice.Timer1.Enabled());
        QVERIFY(!practice.Timer1.isArmed());
        const float left = practice.imgBall.Left();
        const float top = practice.imgBall.Top();
        game.advanceMs(1000);
        QCOMPARE(practice.imgBall.Left(), left);
        QCOMPARE(practice.imgBall.Top(), top);
        QCOMPARE(game.messages.prompts().size(), 1);
    }

    void switchedAwayArenaKeepsTicking()
    {
        GameFixture game;
        auto &options = openOptions(game, QStringLiteral("20"));
        game.program.click(options.cmdOk);
        auto &practice = game.form(Form3);
        game.advanceMs(100);

        game.program.selectOption(options.optTwo);
        game.program.click(options.cmdOk);
        auto &battle = game.form(Form1);
        QVERIFY(battle.Visible());
        QVERIFY(!battle.Enabled()); // disabled by the first Do Battle; this one does not enable it
        QVERIFY(!practice.Visible());
        QVERIFY(!practice.Enabled());
        QCOMPARE(practice.Timer1.Interval(), 20);

        // The hidden practice arena plays on and still shows its messages; being disabled it takes no keys.
        sendBallOutLeft(practice);
        game.program.keyUp(practice, runtime::keyZ, 0);
        QCOMPARE(practice.imgP1.Top(), 2280.f);
        game.advanceMs(20);
        QCOMPARE(game.messages.prompts(), QStringList{"Torvak looses a life"});
        QCOMPARE(practice.livesP1, std::int16_t(2));
        QVERIFY(practice.Timer1.isArmed());
        // The arena shown now ticks but takes no keys either.
        const float battleLeft = battle.imgBall.Left();
        game.program.keyUp(battle, runtime::keyZ, 0);
        QCOMPARE(battle.imgP1.Top(), 2280.f);
        game.advanceMs(20);
        QCOMPARE(battle.imgBall.Left(), battleLeft - 40);

        // Back to practice: shown again, still disabled, with its lives as they were.
        game.program.selectOption(options.optOne);
        game.program.click(options.cmdOk);
        QVERIFY(practice.Visible());
        QVERIFY(!practice.Enabled());
        QCOMPARE(practice.livesP1, std::int16_t(2));
        QVERIFY(!battle.Visible());
        QVERIFY(!battle.Enabled());
    }

    void closedArenaComesBackFresh()
    {
        GameFixture game;
        auto &options = openOptions(game, QStringLiteral("20"), Choice::Two);
        game.program.click(options.cmdOk);
        auto *battle = &game.form(Form1);
        battle->livesP2 = 1;
        game.advanceMs(200);
        game.program.closeBox(*battle);
        QVERIFY(!game.program.isLoaded(Form1));
        QVERIFY(!game.program.hasEnded());
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1)); // the hidden practice arena's interval is 0

        game.program.click(options.cmdOk);
        battle = &game.form(Form1);
        QVERIFY(battle->Visible());
        QVERIFY(battle->Enabled());
        QCOMPARE(battle->livesP1, std::int16_t(3));
        QCOMPARE(battle->livesP2, std::int16_t(3));
        QCOMPARE(battle->imgBall.Left(), 3840.f);
        QCOMPARE(battle->imgBall.Top(), 240.f);
        QCOMPARE(battle->Timer1.Interval(), 20);
        game.advanceMs(20);
        QCOMPARE(battle->imgBall.Left(), 3800.f);
    }
};

QTEST_GUILESS_MAIN(TestDoBattle)
#include "tst_do_battle.moc"
