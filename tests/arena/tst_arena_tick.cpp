// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ball tick: walls, the move, paddle rebounds with speed-up, the black hole and the paddle limits, in order,
// with strict distance tests and the numbers the arenas are built with.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "support/BallDirText.h"
#include "support/GameFixture.h"

#include <QTest>
#include <set>

using arena::ArenaForm;
using arena::Form1;
using arena::Form3;

namespace {

ArenaForm &arenaOf(GameFixture &game, bool practice)
{
    return practice ? game.form(Form3) : game.form(Form1);
}

// Sets the ball up for a single tick. The direction code has two letters, u or d and then l or r.
// The default speed of 40 is the one a fresh arena starts with, on both axes.
void place(ArenaForm &a, float left, float top, const char *dir, std::int16_t speed = 40)
{
    a.imgBall.setLeft(left);
    a.imgBall.setTop(top);
    a.ballDir = arena::ballDirFromCode(QString::fromLatin1(dir));
    a.ballSpeedX = speed;
    a.ballSpeedY = speed;
}

// Places the ball so that, after this tick's move, its centre stands dx, dy from the given point.
void placeAfterMove(ArenaForm &a, int centreX, int centreY, int dx, int dy, const char *dir, std::int16_t speed = 40)
{
    // The move is taken off in advance; the tick adds it again, and the distance tests after the
    // move see the wanted centre. 97 and 82 are half the ball's 195 by 165 without the fraction.
    // For a centre of 3618, 2426 with dr at 40 the ball starts at 3618 - 97 - 40 = 3481 and 2426 -
    // 82 - 40 = 2304. That start must be clear of walls and exits, which act before the move.
    const QString d = QString::fromLatin1(dir);
    const float moveX = d.endsWith(u'r') ? speed : -speed;
    const float moveY = d.startsWith(u'd') ? speed : -speed;
    place(a, float(centreX + dx - 97) - moveX, float(centreY + dy - 82) - moveY, dir, speed);
}

} // namespace

class TestArenaTick : public QObject
{
    Q_OBJECT
private slots:
    void freshArenaStartsDownAndLeft_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::newRow("two-player") << false;
        QTest::newRow("practice") << true;
    }
    void freshArenaStartsDownAndLeft()
    {
        QFETCH(bool, practice);
        GameFixture game;
        ArenaForm &a = arenaOf(game, practice);
        QCOMPARE(a.imgBall.Left(), 3840.0f);
        QCOMPARE(a.imgBall.Top(), 240.0f);
        QCOMPARE(a.ballDir, QStringLiteral("dl"));
        QCOMPARE(a.ballSpeedX, std::int16_t(40));
        QCOMPARE(a.ballSpeedY, std::int16_t(40));
        QCOMPARE(a.livesP1, std::int16_t(3));
        QCOMPARE(a.Height(), 6000.0f);
        QCOMPARE(a.Width(), practice ? 5640.0f : 7995.0f);
        // The timer is on although its interval is 0; the tick below is called by the test itself.
        QCOMPARE(a.Timer1.Interval(), 0);
        QVERIFY(a.Timer1.Enabled());
        a.ArenaTick();
        QCOMPARE(a.imgBall.Left(), 3800.0f);
        QCOMPARE(a.imgBall.Top(), 280.0f);
    }

    void wallsTurnTheBallBeforeItMoves_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("newDir");
        QTest::addColumn<float>("newLeft");
        QTest::addColumn<float>("newTop");
        // The limits count from the number itself: 5450 at the bottom, 0 at the top, 5240 at the
        // practice wall. One twip inside nothing turns, and the ball at 5449 moves on to 5489,
        // beyond the limit.
        QTest::newRow("bottom turns dr") << false << 2000.f << 5450.f << "dr" << "ur" << 2040.f << 5410.f;
        QTest::newRow("bottom turns dl") << false << 2000.f << 5450.f << "dl" << "ul" << 1960.f << 5410.f;
        QTest::newRow("just above the bottom") << false << 2000.f << 5449.f << "dr" << "dr" << 2040.f << 5489.f;
        QTest::newRow("top turns ul") << false << 2000.f << 0.f << "ul" << "dl" << 1960.f << 40.f;
        QTest::newRow("top turns ur") << false << 2000.f << -3.f << "ur" << "dr" << 2040.f << 37.f;
        QTest::newRow("just below the top") << false << 2000.f << 1.f << "ul" << "ul" << 1960.f << -39.f;
        // A ball beyond a wall that is already leaving keeps its direction. Otherwise one that is
        // still beyond the limit after its move would be turned back towards the wall.
        QTest::newRow("bottom leaves ur") << false << 2000.f << 5450.f << "ur" << "ur" << 2040.f << 5410.f;
        QTest::newRow("top leaves dr") << false << 2000.f << 0.f << "dr" << "dr" << 2040.f << 40.f;
        QTest::newRow("practice wall turns dr") << true << 5240.f << 1000.f << "dr" << "dl" << 5200.f << 1040.f;
        QTest::newRow("practice wall turns ur") << true << 5300.f << 1000.f << "ur" << "ul" << 5260.f << 960.f;
        QTest::newRow("practice wall leaves dl") << true << 5240.f << 1000.f << "dl" << "dl" << 5200.f << 1040.f;
        QTest::newRow("practice wall leaves ul") << true << 5240.f << 1000.f << "ul" << "ul" << 5200.f << 960.f;
        QTest::newRow("before the practice wall") << true << 5239.f << 1000.f << "dr" << "dr" << 5279.f << 1040.f;
        // The same place as the practice wall, but here the right side is an exit that begins at
        // 7745.
        QTest::newRow("two-player has no wall") << false << 5240.f << 1000.f << "dr" << "dr" << 5280.f << 1040.f;
    }
    // The wall looks at the place from before the move, and the new direction already serves this
    // tick's move: dr at 5450 becomes ur and goes to 5450 - 40 = 5410. The ball is not set back to
    // the wall first, as -3 becoming 37 shows.
    void wallsTurnTheBallBeforeItMoves()
    {
        QFETCH(bool, practice);
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(QString, dir);
        QFETCH(QString, newDir);
        QFETCH(float, newLeft);
        QFETCH(float, newTop);
        GameFixture game;
        ArenaForm &a = arenaOf(game, practice);
        place(a, left, top, qPrintable(dir));
        a.ArenaTick();
        QCOMPARE(a.ballDir, newDir);
        QCOMPARE(a.imgBall.Left(), newLeft);
        QCOMPARE(a.imgBall.Top(), newTop);
        QVERIFY(game.messages.shown().empty());
    }

    void exitThresholds_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<QString>("message");
        QTest::newRow("left edge exactly 0") << 0.f << "Torvak looses a life";
        QTest::newRow("beyond the left edge") << -35.f << "Torvak looses a life";
        // The exit too is judged before the move: from 1 the ball goes on to -39 in this tick, and
        // no message comes yet.
        QTest::newRow("just inside on the left") << 1.f << "";
        QTest::newRow("right exactly 7745") << 7745.f << "Melzin looses a life";
        QTest::newRow("just inside on the right") << 7744.f << "";
    }
    void exitThresholds()
    {
        QFETCH(float, left);
        QFETCH(QString, message);
        GameFixture game;
        auto &a = game.form(Form1);
        // The direction is ul in the rows for the right side as well, where the ball is already
        // heading back in. The exit takes it all the same, by its place.
        place(a, left, 1000, "ul");
        a.ArenaTick();
        // Joining the prompts makes a second message in the same tick fail the comparison too.
        QCOMPARE(game.messages.prompts().join(u'|'), message);
    }

    void paddlesTurnOnlyWithinStrictLimits_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("newDir");
        QTest::newRow("left paddle, ul") << true << 80 << 0 << "ul" << "ur";
        QTest::newRow("left paddle, dl") << true << 80 << 100 << "dl" << "dr";
        // The ball turns when the centres are less than 375 apart across and less than 487 apart
        // in height, both at once. 375 is half the paddle's 555 plus half the ball's 195; 487 is
        // 405 + 82, the half heights without the fraction.
        QTest::newRow("486 above") << true << 80 << -486 << "ul" << "ur";
        QTest::newRow("487 above is clear") << true << 80 << -487 << "ul" << "ul";
        QTest::newRow("487 below is clear") << true << 80 << 487 << "dl" << "dl";
        QTest::newRow("374 beside") << true << 374 << 0 << "ul" << "ur";
        QTest::newRow("375 beside is clear") << true << 375 << 0 << "ul" << "ul";
        // A ball within the limits that is heading away is left alone. Without this rule a ball
        // just sent back would still be near the paddle one tick later and be turned again.
        QTest::newRow("moving away, ur") << true << 80 << 0 << "ur" << "ur";
        QTest::newRow("moving away, dr") << true << 80 << 0 << "dr" << "dr";
        QTest::newRow("right paddle, ur") << false << -80 << 0 << "ur" << "ul";
        QTest::newRow("right paddle, dr") << false << -80 << 200 << "dr" << "dl";
        QTest::newRow("right paddle, 375 beside") << false << -375 << 0 << "ur" << "ur";
        QTest::newRow("right paddle, moving away") << false << -80 << 0 << "ul" << "ul";
    }
    void paddlesTurnOnlyWithinStrictLimits()
    {
        QFETCH(bool, left);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QString, dir);
        QFETCH(QString, newDir);
        GameFixture game;
        auto &a = game.form(Form1);
        const runtime::Image &paddle = left ? a.imgP1 : a.imgP2;
        // The paddle's centre, from half of its 555 by 810: the left paddle at 240, 2280 has its
        // centre at 517, 2685.
        const int px = int(paddle.Left()) + 277;
        const int py = int(paddle.Top()) + 405;
        placeAfterMove(a, px, py, dx, dy, qPrintable(dir));
        a.ArenaTick();
        QCOMPARE(a.ballDir, newDir);
        // A rebound adds 5 to both speeds, 40 to 45. A ball that keeps its direction keeps its
        // speed, so the direction tells which speed to expect.
        const std::int16_t speed = newDir == dir ? 40 : 45;
        QCOMPARE(a.ballSpeedX, speed);
        QCOMPARE(a.ballSpeedY, speed);
    }

    void holeThrowsTheBallOut_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<float>("draw");
        QTest::addColumn<QString>("newDir");
        QTest::addColumn<float>("newLeft");
        // The draw picks r = 1 + int(4 x draw): 0.2499 gives 1, 0.25 gives 2, and 0.99999994 still
        // gives 4. An odd r throws the ball out on the right, at the hole's Left plus its width,
        // 3360 + 1035 = 4395. An even r throws it out on the left, 10 twips before the hole, at
        // 3350.
        QTest::newRow("r 1") << false << 0.0f << "ur" << 4395.f;
        QTest::newRow("r 1 at the top of its quarter") << false << 0.2499f << "ur" << 4395.f;
        QTest::newRow("r 2") << false << 0.25f << "dl" << 3350.f;
        QTest::newRow("r 3") << false << 0.5f << "dr" << 4395.f;
        QTest::newRow("r 4") << false << 0.75f << "ul" << 3350.f;
        QTest::newRow("r 4 at the top of the range") << false << 0.99999994f << "ul" << 3350.f;
        QTest::newRow("practice r 1") << true << 0.1f << "ur" << 4995.f;
        QTest::newRow("practice r 2") << true << 0.3f << "dl" << 3950.f;
    }
    void holeThrowsTheBallOut()
    {
        QFETCH(bool, practice);
        QFETCH(float, draw);
        QFETCH(QString, newDir);
        QFETCH(float, newLeft);
        GameFixture game;
        ArenaForm &a = arenaOf(game, practice);
        // Distances are measured from a point that is not the hole's centre: 258 and 266 are a
        // quarter of its 1035 by 1065 without the fraction.
        const int refX = int(a.imgBlackHole.Left()) + 258;
        const int refY = int(a.imgBlackHole.Top()) + 266;
        // 245 on both axes is a corner, about 346 from the point in a straight line. That the ball
        // is still swallowed shows the axes are tested apart, as a square and not a circle.
        placeAfterMove(a, refX, refY, 245, -245, "dr", 52);
        // Worked out before the tick changes the ball: the hole sets a new Left but keeps the Top
        // that the move has reached, and dr adds 52 to it.
        const float topAfterMove = a.imgBall.Top() + 52;
        game.random.queue({draw});
        a.ArenaTick();
        QCOMPARE(a.ballDir, newDir);
        QCOMPARE(a.imgBall.Left(), newLeft);
        QCOMPARE(a.imgBall.Top(), topAfterMove);
        // The ball leaves the hole at 65, whether it went in at 52 as here or at 45 after a
        // rebound as in paddlesComeBeforeTheHole.
        QCOMPARE(a.ballSpeedX, std::int16_t(65));
        QCOMPARE(a.ballSpeedY, std::int16_t(65));
        // One capture reseeds once, with 0.0, and does so before it draws.
        QCOMPARE(game.random.seeds(), std::vector<double>{0.0});
        QCOMPARE(game.random.reseedsBeforeDraws(), 1);
    }

    // The capture boundary is 246 twips around the hole's reference point, which stands where the hole was designed:
    // 3618, 2426 in the two-player arena and 4218, 2426 in the practice arena.
    void holeLimitIsStrict_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("swallowed");
        QTest::newRow("246 beside") << false << 246 << 0 << false;
        QTest::newRow("246 above") << false << 0 << -246 << false;
        QTest::newRow("245 beside") << false << 245 << 0 << true;
        QTest::newRow("245 to the left") << false << -245 << 0 << true;
        QTest::newRow("246 to the left") << false << -246 << 0 << false;
        QTest::newRow("245 above") << false << 0 << -245 << true;
        QTest::newRow("245 below") << false << 0 << 245 << true;
        QTest::newRow("246 below") << false << 0 << 246 << false;
        QTest::newRow("practice, 245 to the left") << true << -245 << 0 << true;
        QTest::newRow("practice, 246 to the left") << true << -246 << 0 << false;
        QTest::newRow("practice, 245 beside") << true << 245 << 0 << true;
        QTest::newRow("practice, 246 beside") << true << 246 << 0 << false;
        QTest::newRow("practice, 245 above") << true << 0 << -245 << true;
        QTest::newRow("practice, 246 above") << true << 0 << -246 << false;
        QTest::newRow("practice, 245 below") << true << 0 << 245 << true;
        QTest::newRow("practice, 246 below") << true << 0 << 246 << false;
    }
    void holeLimitIsStrict()
    {
        QFETCH(bool, practice);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, swallowed);
        GameFixture game;
        ArenaForm &a = arenaOf(game, practice);
        // The reference point is written out in numbers, where holeThrowsTheBallOut works it out
        // from the hole's place: 3360 + 258 = 3618, 3960 + 258 = 4218 and 2160 + 266 = 2426.
        placeAfterMove(a, practice ? 4218 : 3618, 2426, dx, dy, "dr");
        a.ArenaTick();
        // A draw is made for a capture, so counting draws tells whether the ball was swallowed.
        // The direction could not tell it, because r = 3 sends the ball out in dr, the way it came
        // in.
        QCOMPARE(game.random.draws(), swallowed ? 1 : 0);
        if (!swallowed)
            QCOMPARE(a.ballDir, QStringLiteral("dr"));
    }

    void aBallThrownLeftCanBeSwallowedAgain()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        // Put right on the reference point. A throw to the left ends just 171 away, within the
        // limit, while one to the right ends 874 away. Moving on at 65, a ball thrown left is 236
        // away after one tick and would be 301 away after two, so one tick is all the hole has to
        // take it again.
        placeAfterMove(a, 3618, 2426, 0, 0, "dr");
        game.random.queue({0.3f, 0.6f}); // out on the left moving dl, then out on the right moving dr
        a.ArenaTick();
        QCOMPARE(a.imgBall.Left(), 3350.f); // centre 171 left of the reference point
        a.ArenaTick();                      // 65 further: 236 away, still inside 246
        QCOMPARE(game.random.draws(), 2);
        QCOMPARE(a.imgBall.Left(), 4395.f);
        a.ArenaTick(); // thrown out on the right, 874 away: free
        QCOMPARE(game.random.draws(), 2);
    }

    void successiveCapturesVary()
    {
        runtime::MixingRandom random(2024);
        std::set<int> seen;
        for (int i = 0; i < 64; ++i) {
            // Reseeds with the same 0.0 that a capture uses. If that put the generator back to one
            // fixed state, all rounds would draw the same number and the set would hold one value,
            // not four.
            random.randomize(0.0);
            const float d = random.next();
            // The upper end has to stay out of the range: a draw of 1.0 would make r = 1 + 4 = 5,
            // and there are four directions.
            QVERIFY(d >= 0.0f && d < 1.0f);
            seen.insert(1 + int(4.0f * d));
        }
        QCOMPARE(seen.size(), size_t(4));
    }

    // Exits come before the walls: a ball that leaves at the bottom starts again in its old direction, unturned.
    void exitsComeBeforeTheWalls()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        // Here both the exit and the bottom wall apply. The exit puts the ball at 240 and dl takes
        // it down to 280. Had the wall acted first, dl would have become ul and the Top 240 - 40 =
        // 200.
        place(a, -10, 5450, "dl");
        a.ArenaTick();
        QCOMPARE(game.messages.prompts().size(), qsizetype(1));
        QCOMPARE(a.ballDir, QStringLiteral("dl"));
        QCOMPARE(a.imgBall.Top(), 280.f);
    }

    // The paddles come before the black hole. With Torvak's paddle put where the hole throws the ball, the paddle
    // turns the ball first and the hole then throws it; the other way round the paddle would turn the thrown ball.
    void paddlesComeBeforeTheHole()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        const float holeLeft = a.imgBlackHole.Left();
        const int refY = int(a.imgBlackHole.Top()) + 266;
        // The move brings the ball's centre to 3618, 171 from the paddle's 3447 and so within 375.
        // The paddle makes dl into dr and 40 into 45, then the hole makes it dl again at 65. In
        // the other order the thrown ball would still be moving left when the paddle came, and
        // would end as dr.
        placeAfterMove(a, int(holeLeft) + 258, refY, 0, 0, "dl");
        a.imgP1.setLeft(holeLeft - 10 + 97 - 277); // centred on the ball once thrown to the hole's Left - 10
        a.imgP1.setTop(float(refY - 405));
        game.random.queue({0.3f}); // r = 2: dl, to the hole's Left - 10
        a.ArenaTick();
        QCOMPARE(a.ballDir, QStringLiteral("dl"));
        QCOMPARE(a.ballSpeedX, std::int16_t(65));
        QCOMPARE(a.imgBall.Left(), holeLeft - 10);
    }

    // The paddle limits come last: a paddle beyond the top turns no ball that only its held place would reach.
    void paddlesAreHeldInsideAfterTheRebound()
    {
        GameFixture game;
        auto &a = game.form(Form1);
        a.imgP1.setTop(-300); // centre 105; held at 50, its centre would be 455
        // The ball's centre comes to 455 + 300 = 755. That is 650 from the paddle's centre at 105,
        // beyond the 487, but would be 300 from the held one, and then the ball would turn.
        placeAfterMove(a, int(a.imgP1.Left()) + 277, 455, 80, 300, "dl");
        a.ArenaTick();
        QCOMPARE(a.ballDir, QStringLiteral("dl"));
        QCOMPARE(a.ballSpeedX, std::int16_t(40));
        QCOMPARE(a.imgP1.Top(), 50.f);
    }

    void paddleLimits_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::addColumn<float>("p1");
        QTest::addColumn<float>("p2");
        QTest::addColumn<float>("newP1");
        QTest::addColumn<float>("newP2");
        // A paddle past a limit is set further inside and not on the limit: 20 and less become 50,
        // 4800 and more become 4750. One twip inside, at 21 or 4799, it stays where it is.
        QTest::newRow("20 becomes 50") << false << 20.f << 20.f << 50.f << 50.f;
        QTest::newRow("21 stays") << false << 21.f << 21.f << 21.f << 21.f;
        QTest::newRow("4800 becomes 4750") << false << 4800.f << 4800.f << 4750.f << 4750.f;
        QTest::newRow("4799 stays") << false << 4799.f << 4799.f << 4799.f << 4799.f;
        QTest::newRow("far above") << false << -150.f << -550.f << 50.f << 50.f;
        // The practice arena's right paddle is not held, so it keeps the Top it was given, beyond
        // the top or at the bottom.
        QTest::newRow("practice holds only Torvak") << true << -150.f << -150.f << 50.f << -150.f;
        QTest::newRow("practice bottom") << true << 4800.f << 4800.f << 4750.f << 4800.f;
    }
    void paddleLimits()
    {
        QFETCH(bool, practice);
        QFETCH(float, p1);
        QFETCH(float, p2);
        QFETCH(float, newP1);
        QFETCH(float, newP2);
        GameFixture game;
        ArenaForm &a = arenaOf(game, practice);
        a.imgP1.setTop(p1);
        a.imgP2.setTop(p2);
        // The ball is still at its start, 3840, 240, far from exits, paddles and hole, so this
        // tick changes the paddles by their limits alone.
        a.ArenaTick();
        QCOMPARE(a.imgP1.Top(), newP1);
        QCOMPARE(a.imgP2.Top(), newP2);
    }
};

QTEST_GUILESS_MAIN(TestArenaTick)
#include "tst_arena_tick.moc"
