// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lives, lost-life resets, the end of a battle or of practice, and the keys; the tick goes on after every rule.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "runtime/KeyCodes.h"
#include "support/BallDirText.h"
#include "support/GameFixture.h"
#include "victory/VictoryForms.h"

#include <QTest>
#include <algorithm>
#include <map>
#include <variant>

using arena::ArenaForm;
using arena::Form1;
using arena::Form3;

namespace {

// Both places lie beyond the exits, which the tick takes from a Left of 0 downward and from 7745
// upward. A Top of 1000 keeps the ball clear of the top and bottom walls. The direction is left as
// it was, since an exit is judged by the ball's place and not by where it is heading.
void sendBallOut(ArenaForm &a, bool left)
{
    a.imgBall.setLeft(left ? -10.f : 7800.f);
    a.imgBall.setTop(1000);
}

// The exit on one side of an arena, as its rules record has it.
const arena::ArenaExit &exitOf(const arena::ArenaRules &rules, bool left)
{
    // std::get throws std::bad_variant_access when that side holds a wall. So ask for a side that
    // has an exit: both sides of the two-player arena do, but in practice just the left one.
    return std::get<arena::ArenaExit>(left ? rules.left : rules.right);
}

// What one tick is expected to tell the player: no message, the exit's lostLife text or its ending
// text. Ending goes with a stopped timer as well.
enum class Told { Nothing, LostLife, Ending };

// The two-player arena with one number of its record changed: Torvak starts with four lives, Melzin with three.
const arena::ArenaRow fourLivesForTorvak{QStringLiteral("Form1"), [](const arena::Players &) {
                                             // The record is copied first, so the change stays
                                             // within this arena and the shared twoPlayerRules
                                             // keeps its three lives for the other tests.
                                             arena::ArenaRules fourLives = arena::twoPlayerRules;
                                             std::get<arena::ArenaExit>(fourLives.left).startingLives = 4;
                                             return fourLives;
                                         },
                                         QStringLiteral("optTwo"), true};

// A third arena as a row alone: Melzin against a wall on the left, Torvak's paddle out of sight and nobody's.
const arena::ArenaRow melzinAgainstAWall{QStringLiteral("Form7"), [](const arena::Players &) {
                                             // What is not replaced below stays as in the
                                             // two-player arena, among it Melzin's exit from 7745
                                             // on and his three lives. A ball sent out on the
                                             // right relies on that.
                                             arena::ArenaRules wall = arena::twoPlayerRules;
                                             wall.caption = QStringLiteral("Zandrel Melzin Practice Arena");
                                             // At -1000 a paddle 555 twips wide is wholly out of
                                             // view. With Nobody as its player no key moves it,
                                             // the tick does not hold it within the paddle limits,
                                             // and its side has no lives.
                                             wall.p1 = {{-1000, 2280}, arena::Nobody{}};
                                             wall.left = arena::Wall{400};
                                             // A reference, so that the two lines below change the
                                             // record about to be returned and not a copy of its
                                             // exit.
                                             auto &exit = std::get<arena::ArenaExit>(wall.right);
                                             exit.ending = QStringLiteral("Practice is over");
                                             // Without a winner the ending is a message alone, and
                                             // no victory window is loaded after it.
                                             exit.winner = {};
                                             return wall;
                                         },
                                         QString(), false};

} // namespace

// The macro specialises a Qt template in the global namespace, so it has to stand outside the
// unnamed namespace that holds Told. It lets the type travel through addColumn and QFETCH.
Q_DECLARE_METATYPE(Told)

class TestArenaRules : public QObject
{
    Q_OBJECT
private slots:
    // A lost life runs wholly inside one call of ArenaTick: the timer goes off, the ball goes back
    // to its start and the message opens; once it is closed the paddles go back, the timer comes
    // on and the ball takes its step. The state is looked at twice, during the message and after
    // the call, because the end result alone does not show this order.
    void lostLifeResetsWhileTheTimerIsOff()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        a.Timer1.setInterval(20);
        a.ballDir = arena::BallDir::ul;
        // Speed and direction differ from a fresh arena's 40 and dl, so the checks at the end can
        // tell a kept value from a restored one. The paddles are moved off 2280 for the same
        // reason.
        a.ballSpeedX = a.ballSpeedY = 60;
        a.imgP1.setTop(900);
        a.imgP2.setTop(3100);
        sendBallOut(a, true);
        // A failed check returns from the lambda alone and lets the test run on. The flag is set
        // on the lambda's last line, so it stays false when a check in it failed and also when no
        // message opened.
        bool checked = false;
        game.messages.whileOpen([&](const QString &) {
            QVERIFY(!a.Timer1.Enabled());
            QCOMPARE(a.imgBall.Left(), 3840.f);
            QCOMPARE(a.imgBall.Top(), 240.f);
            QCOMPARE(a.imgP1.Top(), 900.f); // the paddles go back only when the message is closed
            checked = true;
        });
        a.ArenaTick();
        QVERIFY(checked);
        QCOMPARE(game.messages.prompts(), QStringList{"Torvak looses a life"});
        QCOMPARE(a.livesP1, std::int16_t(2));
        QCOMPARE(a.livesP2, std::int16_t(3));
        QVERIFY(a.Timer1.Enabled());
        QCOMPARE(a.imgP1.Top(), 2280.f);
        QCOMPARE(a.imgP2.Top(), 2280.f);
        // The same tick takes the first step from the start, in the old direction and at the old speed.
        QCOMPARE(a.ballDir, QStringLiteral("ul"));
        QCOMPARE(a.ballSpeedX, std::int16_t(60));
        // From 3840, 240 in direction ul at speed 60: 3840 - 60 = 3780 and 240 - 60 = 180.
        QCOMPARE(a.imgBall.Left(), 3780.f);
        QCOMPARE(a.imgBall.Top(), 180.f);
    }

    void thirdExitEndsTheBattle_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<QString>("won");
        QTest::newRow("out on the left") << true << "Torvak looses a life" << "Melzin Wins the battle!";
        QTest::newRow("out on the right") << false << "Melzin looses a life" << "Torvak Wins the battle!";
    }
    // Three lives go from 3 to 2 and from 2 to 1, and the exit at 1 ends the battle without taking
    // the last one. That is why the loser is left with 1 and the third prompt is the ending text,
    // not another lost life.
    void thirdExitEndsTheBattle()
    {
        QFETCH(bool, left);
        QFETCH(QString, lost);
        QFETCH(QString, won);
        GameFixture game;
        auto &a = game.form(Form1);
        a.Timer1.setInterval(20);
        for (int i = 0; i < 3; ++i) {
            sendBallOut(a, left);
            // A known direction makes the last tick's step known too: from its parking place the
            // ball goes right and down by the starting speed of 40.
            a.ballDir = arena::BallDir::dr;
            a.ArenaTick();
        }
        QCOMPARE(game.messages.prompts(), (QStringList{lost, lost, won}));
        QCOMPARE(left ? a.livesP1 : a.livesP2, std::int16_t(1));
        QCOMPARE(left ? a.livesP2 : a.livesP1, std::int16_t(3)); // a battle can end at 1 against 3
        QVERIFY(!a.Timer1.Enabled());
        // Parked at 100, 100, then this tick's move.
        QCOMPARE(a.imgBall.Left(), 140.f);
        QCOMPARE(a.imgBall.Top(), 140.f);
        // Asked before the window is fetched below, so that the fetch cannot be what loaded it.
        // The victory window of the other player must be absent as well.
        QVERIFY(left ? game.program.isLoaded<victory::Form6>() : game.program.isLoaded<victory::Form5>());
        QVERIFY(!(left ? game.program.isLoaded<victory::Form5>() : game.program.isLoaded<victory::Form6>()));
        // The two windows are different classes and a conditional expression needs one type, hence
        // the casts to their common base.
        runtime::Form &winner = left ? static_cast<runtime::Form &>(game.form<victory::Form6>())
                                : static_cast<runtime::Form &>(game.form<victory::Form5>());
        QVERIFY(winner.Visible());

        // Over: the timer stays off and a further exit changes nothing.
        game.advanceMs(1000);
        QCOMPARE(game.messages.prompts().size(), 3);
        // A ball put out again is left where it lies: no tick runs to find it.
        sendBallOut(a, left);
        // At 20 ms a running timer would tick 50 times in this second, and the first tick would
        // find the ball beyond the exit.
        game.advanceMs(1000);
        QCOMPARE(game.messages.prompts().size(), 3);
        QCOMPARE(a.imgBall.Left(), left ? -10.f : 7800.f);
        QCOMPARE(a.imgBall.Top(), 1000.f);
        QCOMPARE(left ? a.livesP1 : a.livesP2, std::int16_t(1));
        QVERIFY(!a.Timer1.Enabled());
    }

    // From the starting lives down, each exit takes one, and the last ends the battle; a value the game never
    // reaches, above the start or below the last life, does nothing at all.
    void exitRuleByLives_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("lives");
        QTest::addColumn<Told>("told");
        QTest::addColumn<int>("livesAfter");
        // Practice appears once, as its right side is a wall and has no exit to test.
        const struct
        {
            const char *name;
            bool practice;
            bool left;
        } exits[] = {{"two-player left", false, true}, {"two-player right", false, false}, {"practice", true, true}};
        for (const auto &exit : exits) {
            // The start comes from the record, so the rows around it move with it. With three
            // lives the rows are: 4 does nothing, 3 goes to 2, 2 goes to 1, 1 ends the game and
            // stays 1, and 0 and -1 do nothing. The fixed row for two is a case of its own as long
            // as the start is above 2.
            const int start = exitOf(exit.practice ? arena::practiceRules : arena::twoPlayerRules, exit.left)
                                  .startingLives;
            const auto row = [&](const char *what, int lives, Told told, int after) {
                QTest::addRow("%s, %s", exit.name, what) << exit.practice << exit.left << lives << told << after;
            };
            row("one above the start", start + 1, Told::Nothing, start + 1);
            row("the start", start, Told::LostLife, start - 1);
            row("two", 2, Told::LostLife, 1);
            row("the last", 1, Told::Ending, 1);
            row("none", 0, Told::Nothing, 0);
            row("below none", -1, Told::Nothing, -1);
        }
    }
    void exitRuleByLives()
    {
        QFETCH(bool, practice);
        QFETCH(bool, left);
        QFETCH(int, lives);
        QFETCH(Told, told);
        QFETCH(int, livesAfter);
        GameFixture game;
        ArenaForm &a = practice ? game.form(Form3) : game.form(Form1);
        // A reference to the arena's own counter: it sets the lives before the tick and reads what
        // the tick made of them afterwards.
        std::int16_t &guarded = left ? a.livesP1 : a.livesP2;
        guarded = std::int16_t(lives);
        sendBallOut(a, left);
        a.ArenaTick();
        const arena::ArenaExit &exit = exitOf(a.rules(), left);
        const QStringList expected = told == Told::LostLife ? QStringList{exit.lostLife}
                                     : told == Told::Ending ? QStringList{exit.ending}
                                                            : QStringList{};
        QCOMPARE(game.messages.prompts(), expected);
        QCOMPARE(guarded, std::int16_t(livesAfter));
        // After a lost life the timer is on again by the time ArenaTick returns, and a value that
        // does nothing leaves it on. The ending is the one outcome that leaves it off.
        QCOMPARE(a.Timer1.Enabled(), told != Told::Ending);
        // A two-player ending loads the winner's window beside the arena, which makes two forms.
        // Practice ends with the arena as the single loaded form.
        QCOMPARE(game.program.loadedForms().size(), size_t(told == Told::Ending && !practice ? 2 : 1));
    }

    // Four exits on the left take Torvak from 4 to 3, 2 and 1 with a message each time, and the
    // fourth exit ends the battle. That is one lost life more than with the usual three, while
    // Melzin's count stays at its own number.
    void aFourthLifeIsOneNumberInTheRecord()
    {
        GameFixture game;
        auto &a = game.form(fourLivesForTorvak);
        QCOMPARE(a.livesP1, std::int16_t(4));
        QCOMPARE(a.livesP2, std::int16_t(3));
        a.Timer1.setInterval(20);
        for (int i = 0; i < 4; ++i) {
            sendBallOut(a, true);
            a.ArenaTick();
        }
        const QString lost = QStringLiteral("Torvak looses a life");
        QCOMPARE(game.messages.prompts(), (QStringList{lost, lost, lost, QStringLiteral("Melzin Wins the battle!")}));
        QVERIFY(game.program.isLoaded<victory::Form6>());
    }

    // Goes through what the row changed, one thing at a time: the wall, the paddle without a
    // player, then the exit whose ending names no winner. The steps share one arena, so the wall
    // and the keys are tried first, before the last exit stops the timer.
    void aThirdArenaIsARecord()
    {
        GameFixture game;
        auto &a = game.form(melzinAgainstAWall);
        a.Show();
        QCOMPARE(a.livesP2, std::int16_t(3));
        // The wall sends back a ball that reaches it moving left.
        a.imgBall.setLeft(400);
        a.imgBall.setTop(1000);
        a.ballDir = arena::BallDir::ul;
        a.ArenaTick();
        QCOMPARE(a.ballDir, QStringLiteral("ur"));
        QCOMPARE(a.imgBall.Left(), 440.f);
        // Torvak's keys move nothing, Melzin's arrows move his paddle, and the paddle nobody moves is not held.
        game.program.keyUp(a, runtime::keyA, 0);
        game.program.keyUp(a, runtime::keyUp, 0);
        QCOMPARE(a.imgP1.Top(), 2280.f);
        // Melzin's paddle starts at 2400, and one Up takes it 200 twips higher.
        QCOMPARE(a.imgP2.Top(), 2200.f);
        // The tick puts a played paddle whose Top is 20 or less back to 50. A Top that is still 0
        // after the tick shows that this paddle is left out.
        a.imgP1.setTop(0);
        a.ArenaTick();
        QCOMPARE(a.imgP1.Top(), 0.f);

        a.Timer1.setInterval(20);
        for (int i = 0; i < 3; ++i) {
            sendBallOut(a, false);
            a.ArenaTick();
        }
        const QString lost = QStringLiteral("Melzin looses a life");
        QCOMPARE(game.messages.prompts(), (QStringList{lost, lost, QStringLiteral("Practice is over")}));
        // The side without a player has no lives, and the exits on Melzin's side do not touch its
        // counter.
        QCOMPARE(a.livesP1, std::int16_t(0));
        QCOMPARE(game.program.loadedForms().size(), size_t(1));
    }

    void practiceEndsWithAMessageAndNoWindow()
    {
        GameFixture game;
        auto &a = game.form(Form3);
        a.Timer1.setInterval(20);
        // This paddle is designed at 2760, yet a lost life puts it at 2280 like the other one.
        // 3000 differs from both, so the check in the loop sees the reset itself.
        a.imgP2.setTop(3000);
        for (int i = 0; i < 3; ++i) {
            sendBallOut(a, true);
            a.ArenaTick();
            // Looked at after the first exit alone: from then on the paddle already stands at
            // 2280, and a later check would pass whether or not it was reset again.
            if (i == 0)
                QCOMPARE(a.imgP2.Top(), 2280.f); // the hidden paddle is reset too
        }
        QCOMPARE(game.messages.prompts(),
                 (QStringList{"Torvak looses a life", "Torvak looses a life", "Your good but you need more practice!"}));
        QCOMPARE(a.livesP1, std::int16_t(1));
        QVERIFY(!a.Timer1.Enabled());
        QCOMPARE(game.program.loadedForms().size(), size_t(1));
    }

    void keysMovePaddles_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<float>("p1");
        QTest::addColumn<float>("p2");
        // One key moves a paddle by 200 in the two-player arena and by 150 in practice: A takes
        // the left paddle from 2280 to 2080 or to 2130. A shift state changes nothing about the
        // step. The right paddle starts at 2400 or 2760, and the rows that do not move it expect
        // that number.
        QTest::newRow("A") << false << 65 << 0 << 2080.f << 2400.f;
        QTest::newRow("Shift A") << false << 65 << 1 << 2080.f << 2400.f;
        QTest::newRow("Ctrl Alt Z") << false << 90 << 6 << 2480.f << 2400.f;
        QTest::newRow("Up") << false << 38 << 0 << 2280.f << 2200.f;
        QTest::newRow("Down") << false << 40 << 0 << 2280.f << 2600.f;
        QTest::newRow("other key") << false << 66 << 0 << 2280.f << 2400.f;
        QTest::newRow("practice A") << true << 65 << 0 << 2130.f << 2760.f;
        QTest::newRow("practice Z") << true << 90 << 0 << 2430.f << 2760.f;
        QTest::newRow("practice Up does nothing") << true << 38 << 0 << 2280.f << 2760.f;
        QTest::newRow("practice Down does nothing") << true << 40 << 0 << 2280.f << 2760.f;
    }
    void keysMovePaddles()
    {
        QFETCH(bool, practice);
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(float, p1);
        QFETCH(float, p2);
        GameFixture game;
        ArenaForm &a = practice ? game.form(Form3) : game.form(Form1);
        a.Show();
        // One release of a key is one step. Both paddles are compared afterwards, so a key that
        // moved the wrong one, or both, would fail too.
        game.program.keyUp(a, key, shift);
        QCOMPARE(a.imgP1.Top(), p1);
        QCOMPARE(a.imgP2.Top(), p2);
    }

    // The key has no limits of its own: 50 - 200 leaves the paddle at -150 until the next tick,
    // which brings it back to 50.
    void keysDoNotHoldThePaddleInside()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        a.imgP1.setTop(50);
        game.program.keyUp(a, 65, 0);
        QCOMPARE(a.imgP1.Top(), -150.f);
        a.ArenaTick();
        QCOMPARE(a.imgP1.Top(), 50.f);
    }

    void aHiddenArenaKeepsPlayingWithItsMessages()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        a.Show();
        a.Timer1.setInterval(10);
        a.setVisible(false);
        a.setEnabled(false);
        // A minute at 10 ms is up to 6000 ticks. With nobody at the keys at least one exit must
        // have come in that time.
        game.advanceMs(60'000);
        QVERIFY(!game.messages.prompts().isEmpty());
        // Read after the minute of play, because a lost life may have put the paddle back in the
        // meantime.
        const float p1 = a.imgP1.Top();
        game.program.keyUp(a, 65, 0); // a disabled arena takes no keys
        QCOMPARE(a.imgP1.Top(), p1);
        // The arena is enabled again but still hidden, so the key that works now shows that being
        // visible has no part in taking keys.
        a.setEnabled(true);
        game.program.keyUp(a, 65, 0);
        QCOMPARE(a.imgP1.Top(), p1 - 200);
    }

    void aWholeBattlePlaysToAWinner()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        a.Show();
        a.Timer1.setInterval(5);
        game.messages.setOpenFor(700);
        // The loop gives up after 600 seconds of game time, so a battle without an end fails the
        // checks below and does not hang the test.
        for (int i = 0; i < 600 && a.Timer1.Enabled(); ++i)
            game.advanceMs(1000);
        const QStringList prompts = game.messages.prompts();
        // The loser accounts for three messages, two lost lives and the ending. The winner can
        // have lost at most two lives on the way, hence three to five.
        QVERIFY2(prompts.size() >= 3 && prompts.size() <= 5, qPrintable(prompts.join(u'|')));
        QVERIFY(prompts.last().endsWith(QStringLiteral("Wins the battle!")));
        // Between two bools != holds when exactly one of them is true: one victory window and not
        // both.
        QVERIFY(game.program.isLoaded<victory::Form5>() != game.program.isLoaded<victory::Form6>());
        QVERIFY(a.livesP1 == 1 || a.livesP2 == 1);
        for (const auto &shown : game.messages.shown())
            QVERIFY(shown.at > 0);
        // Each message comes from a tick, on the 5 ms grid; the next can come only after the box was open for its
        // 700 ms with the timer off, and a tick after the timer came on again.
        const std::int64_t ms = 1'000'000;
        // Stands for no message so far. It cannot be mistaken for a real time, as the loop above
        // has shown those to be greater than 0.
        std::int64_t previous = -1;
        for (const auto &shown : game.messages.shown()) {
            QCOMPARE(shown.at % (5 * ms), std::int64_t(0));
            if (previous >= 0)
                QVERIFY2(shown.at >= previous + 705 * ms, qPrintable(QString::number(shown.at - previous)));
            previous = shown.at;
        }
    }

    void aClosedArenaComesBackFresh()
    {
        GameFixture game;
        // The practice arena stays loaded, so closing Form1 does not leave the program without a
        // form.
        game.form(Form3);
        auto &a = game.form(Form1);
        sendBallOut(a, true);
        a.ArenaTick();
        QCOMPARE(a.livesP1, std::int16_t(2));
        game.program.closeBox(a);
        // From here on the test uses b alone, because a refers to the form that was just closed.
        auto &b = game.form(Form1);
        QCOMPARE(b.livesP1, std::int16_t(3));
        QCOMPARE(b.imgBall.Left(), 3840.f);
        // The lost life had put this paddle at 2280. Finding it at 2400, where it was designed,
        // tells a rebuilt arena from one that was merely reset.
        QCOMPARE(b.imgP2.Top(), 2400.f);
    }

    void stackingPutsStarsInFrontAndTilesBehind_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::newRow("two-player") << false;
        QTest::newRow("practice") << true;
    }
    void stackingPutsStarsInFrontAndTilesBehind()
    {
        QFETCH(bool, practice);
        GameFixture game;
        ArenaForm &a = practice ? game.form(Form3) : game.form(Form1);
        const auto &order = a.stacking();
        // Eight star fields, four sprites (the hole, the ball and two paddles) and 180 tiles make
        // 192 entries, the front one first.
        QCOMPARE(order.size(), size_t(8 + 4 + 180));
        // In practice imgP2 lies in front of everything and pushes the stars, the hole and the
        // ball back by one place. imgP1 and the tiles need no offset: they start at 11 and 12 in
        // both arenas.
        const int offset = practice ? 1 : 0;
        if (practice)
            QCOMPARE(order[0]->name(), QStringLiteral("imgP2"));
        QCOMPARE(order[size_t(offset)]->name(), QStringLiteral("imgStars(7)"));
        QCOMPARE(order[size_t(offset + 7)]->name(), QStringLiteral("imgStars(0)"));
        QCOMPARE(order[size_t(offset + 8)]->name(), QStringLiteral("imgBlackHole"));
        QCOMPARE(order[size_t(offset + 9)]->name(), QStringLiteral("imgBall"));
        QCOMPARE(order[11]->name(), QStringLiteral("imgP1"));
        QCOMPARE(order[12]->name(), QStringLiteral("Image1(179)"));
        QCOMPARE(order.back()->name(), QStringLiteral("Image1(0)"));
    }

    void backdropTilesStandByTheirGroups_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // An index splits into the group, index / 9, and the member, index % 9. Tile 69 is member
        // 6 of group 7: the origin -480, 120 plus the offset 2160, 0 gives 1680, 120.
        QTest::newRow("0") << 0 << 720.f << 1200.f;
        QTest::newRow("11") << 11 << 0.f << 0.f;
        QTest::newRow("69") << 69 << 1680.f << 120.f;
        QTest::newRow("179") << 179 << 5280.f << 1320.f;
        // By their group, 16, tile 145 would stand at 960, 4440 and tile 147 at 960, 3720.
        QTest::newRow("145 apart from its group") << 145 << 960.f << 4320.f;
        QTest::newRow("147 apart from its group") << 147 << 960.f << 4080.f;
        // Tiles 25, 155 and 166 come from groups 2, 17 and 18 and still land on one spot: 0 +
        // 2280, 2160 + 720 for the first of them. Tiles lying on one another belong to the layout,
        // so none of them is to be dropped as a duplicate.
        QTest::newRow("25") << 25 << 2280.f << 2880.f;
        QTest::newRow("155") << 155 << 2280.f << 2880.f;
        QTest::newRow("166") << 166 << 2280.f << 2880.f;
    }
    void backdropTilesStandByTheirGroups()
    {
        QFETCH(int, index);
        QFETCH(float, left);
        QFETCH(float, top);
        GameFixture game;
        for (ArenaForm *a : {static_cast<ArenaForm *>(&game.form(Form1)), static_cast<ArenaForm *>(&game.form(Form3))}) {
            QCOMPARE(a->Image1[size_t(index)].Left(), left);
            QCOMPARE(a->Image1[size_t(index)].Top(), top);
        }
    }

    // Every sprite and star field of both arenas stands where it was designed, at its picture's size.
    void picturesStandWhereDesigned_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRectF>("rect"); // twips
        const auto row = [](bool practice, const char *name, QRectF rect) {
            QTest::addRow("%s, %s", practice ? "practice" : "two-player", name) << practice << name << rect;
        };
        // Two pictures differ between the arenas: the practice hole stands 600 twips further
        // right, and imgP2 has a place of its own. The loop below gives the ten shared ones to
        // both, which makes 4 + 2 x 10 = 24 rows.
        row(false, "imgP2", {7080, 2400, 555, 810});
        row(false, "imgBlackHole", {3360, 2160, 1035, 1065});
        row(true, "imgP2", {5880, 2760, 555, 810});
        row(true, "imgBlackHole", {3960, 2160, 1035, 1065});
        for (bool practice : {false, true}) {
            row(practice, "imgBall", {3840, 240, 195, 165});
            row(practice, "imgP1", {240, 2280, 555, 810});
            row(practice, "imgStars(0)", {1200, 1080, 1230, 840});
            row(practice, "imgStars(1)", {1800, 3840, 1230, 840});
            row(practice, "imgStars(2)", {1800, 2400, 1230, 840});
            row(practice, "imgStars(3)", {5160, 360, 1230, 840});
            row(practice, "imgStars(4)", {5160, 1800, 1230, 840});
            row(practice, "imgStars(5)", {4920, 4080, 1230, 840});
            row(practice, "imgStars(6)", {3120, 1200, 1230, 840});
            row(practice, "imgStars(7)", {3360, 3600, 1230, 840});
        }
    }
    void picturesStandWhereDesigned()
    {
        QFETCH(bool, practice);
        QFETCH(QString, name);
        QFETCH(QRectF, rect);
        GameFixture game;
        ArenaForm &a = practice ? game.form(Form3) : game.form(Form1);
        const auto &order = a.stacking();
        // The check that follows leaves the function when the name is missing, so the end iterator
        // is not dereferenced after it.
        const auto found = std::find_if(order.begin(), order.end(), [&](auto *c) { return c->name() == name; });
        QVERIFY(found != order.end());
        QCOMPARE(QRectF((*found)->Left(), (*found)->Top(), (*found)->Width(), (*found)->Height()), rect);
    }

    // Every tile of both backdrops: member m of group g stands at the group's origin plus the member's offset, but
    // for Image1(145) and Image1(147), which stand apart.
    void everyTileStandsByItsGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QPointF>("origin");
        // The place in this table is the group's number, so its order matters. Twenty origins with
        // nine members each cover the 180 tiles.
        const QPointF origins[] = {{720, 480},    {0, 0},       {0, 2160},    {0, 3600},     {2280, 3360},
                                   {2280, 1920},  {0, 1920},    {-480, 120},  {3120, 0},     {3240, 1560},
                                   {3360, 2880},  {3840, 3840}, {4680, 0},    {4800, 1440},  {4920, 2640},
                                   {4560, 3600},  {-120, 3720}, {2280, 2880}, {2280, 1560},  {3000, -120}};
        for (int g = 0; g < 20; ++g)
            QTest::addRow("group %d", g) << g << origins[g];
    }
    void everyTileStandsByItsGroup()
    {
        QFETCH(int, group);
        QFETCH(QPointF, origin);
        // Indexed by the member's number, in the same way as the origins are by the group's.
        const QPointF offsets[] = {{0, 720},    {1080, 720}, {0, 0},       {1080, 0},   {0, 1320},
                                   {1080, 1440}, {2160, 0},  {2280, 720}, {2280, 1440}};
        // Keyed by the tile's whole index: 9 x 16 + 1 = 145 and 9 x 16 + 3 = 147, so both
        // exceptions fall in group 16.
        const std::map<int, QPointF> apart = {{145, {960, 4320}}, {147, {960, 4080}}};
        GameFixture game;
        // The array behind a named initializer_list lives as long as the list, so the pointers are
        // still there when the loop walks it.
        const std::initializer_list<ArenaForm *> arenas{&game.form(Form1), &game.form(Form3)};
        for (ArenaForm *a : arenas)
            for (int m = 0; m < 9; ++m) {
                const int index = 9 * group + m;
                const QPointF expected = apart.count(index) ? apart.at(index) : origin + offsets[m];
                const runtime::Image &tile = a->Image1[size_t(index)];
                QCOMPARE(QPointF(tile.Left(), tile.Top()), expected);
                QCOMPARE(QSizeF(tile.Width(), tile.Height()), QSizeF(1230, 840));
            }
    }
};

// The main without a GUI makes a QCoreApplication, so the test needs no display. The moc file is
// included after it because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestArenaRules)
#include "tst_arena_rules.moc"
