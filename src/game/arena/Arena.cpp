// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena window, its tick, its exit rules and its keys.
#include "Arena.h"

#include "Arenas.h"
#include "Reach.h"
#include "assets/BuiltIn.h"
#include "runtime/Program.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <variant>

namespace arena {

namespace {

using assets::PictureId;
using assets::builtIn;

constexpr std::int16_t lastLife = 1;
constexpr BallDir startDir = BallDir::dl;
constexpr std::int16_t startSpeed = 40;

constexpr Place ballStart{3840, 240};
constexpr Place ballParked{100, 100};
constexpr float paddleResetTop = 2280; // both paddles go back to the height Torvak's starts at
constexpr float leftExitLine = 0;
constexpr float rightExitMargin = 250; // from the window's outer width
constexpr float bottomWallMargin = 550; // from the window's outer height
constexpr std::int16_t paddleSpeedUp = 5;
constexpr std::int16_t holeSpeed = 65;
constexpr float paddleTopLimit = 20;
constexpr float paddleTopReset = 50;
constexpr float paddleBottomLimit = 4800;
constexpr float paddleBottomReset = 4750;

// Where the hole throws the ball, by the draw r = 1 to 4: a direction and a Left from the hole's Left. 1035 is a
// constant, not a read of the hole's width.
struct HoleThrow
{
    BallDir dir;
    float fromHoleLeft;
};
constexpr std::array<HoleThrow, 4> holeThrows{{
    {BallDir::ur, 1035}, {BallDir::dl, -10}, {BallDir::dr, 1035}, {BallDir::ul, -10}}};

// The two paddles, left then right, and the horizontal sign of a ball that moves towards each.
struct Paddle
{
    runtime::Image ArenaForm::*picture;
    PaddleRules ArenaRules::*rules;
    int towards;
};
constexpr std::array<Paddle, 2> paddles{
    {{&ArenaForm::imgP1, &ArenaRules::p1, -1}, {&ArenaForm::imgP2, &ArenaRules::p2, +1}}};

// The two sides, left then right: the lives that guard an exit there, and the sign of a ball that moves towards it.
struct Side
{
    ArenaSide ArenaRules::*rules;
    std::int16_t ArenaForm::*lives;
    int towards;
};
constexpr std::array<Side, 2> sides{
    {{&ArenaRules::left, &ArenaForm::livesP1, -1}, {&ArenaRules::right, &ArenaForm::livesP2, +1}}};

// The tick holds inside the arena a paddle that somebody moves.
bool played(const PaddleRules &paddle)
{
    return !std::holds_alternative<Nobody>(paddle.mover);
}

// Holds a paddle inside the arena.
void holdInside(runtime::Image &paddle)
{
    if (paddle.Top() <= paddleTopLimit)
        paddle.setTop(paddleTopReset);
    if (paddle.Top() >= paddleBottomLimit)
        paddle.setTop(paddleBottomReset);
}

// Only the lives an exit can reach count: from its starting lives down to the last.
bool exitCounts(std::int16_t lives, const ArenaExit &exit)
{
    return (lives > lastLife && lives <= exit.startingLives) || lives == lastLife;
}

} // namespace

// The row makes the record for the players of this run, once, when the window is built.
ArenaForm::ArenaForm(runtime::Program &program, const ArenaRow &row)
    : ArenaForm(program, row, row.rules(program.module<Players>()))
{
}

ArenaForm::ArenaForm(runtime::Program &program, const ArenaRow &row, const ArenaRules &rules)
    : runtime::Form(program, {rules.caption, rules.clientWidth, rules.clientHeight}),
      imgBlackHole(*this, QStringLiteral("imgBlackHole"), rules.hole.left, rules.hole.top,
                   builtIn(PictureId::BlackHole)),
      imgBall(*this, QStringLiteral("imgBall"), ballStart.left, ballStart.top, builtIn(PictureId::Earth)),
      imgP2(*this, QStringLiteral("imgP2"), rules.p2.start.left, rules.p2.start.top, builtIn(PictureId::Melzin)),
      imgP1(*this, QStringLiteral("imgP1"), rules.p1.start.left, rules.p1.start.top, builtIn(PictureId::Torvak)),
      Timer1(*this, QStringLiteral("Timer1"), 0, true),
      m_row(row),
      m_rules(rules)
{
    addBackdrop();
    stackControls();
    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
    seatComputers();
}

void ArenaForm::seatComputers()
{
    for (std::size_t i = 0; i < paddles.size(); ++i) {
        if (const auto *computer = std::get_if<Computer>(&(m_rules.*paddles[i].rules).mover))
            addTimer(m_computers[i].emplace(seatAt(paddles[i].picture), computer->level).timer());
    }
}

Seat ArenaForm::seatAt(runtime::Image ArenaForm::*picture)
{
    const auto seated = std::find_if(paddles.begin(), paddles.end(),
                                     [&](const Paddle &candidate) { return candidate.picture == picture; });
    runtime::Image &paddle = this->*picture;
    return {*this, Timer1, imgBall, ballDir, imgBlackHole, paddle, seated->towards, Height() - bottomWallMargin,
            paddleTopReset, paddleBottomReset, m_rules.keyStep,
            [this, &paddle](int sign) { stepPaddle(paddle, sign); }, &imgStars,
            picture == &ArenaForm::imgP1 ? &imgP2 : &imgP1};
}

void ArenaForm::addBackdrop()
{
    const runtime::Picture starField = builtIn(PictureId::StarField);
    for (int i = 0; i < starFieldCount; ++i) {
        const Place place = starFieldPlaces[std::size_t(i)];
        imgStars.emplace_back(*this, QStringLiteral("imgStars(%1)").arg(i), place.left, place.top, starField);
        imgStars.back().setFixed(true);
    }
    const runtime::Picture tile = builtIn(PictureId::StarTile);
    for (int i = 0; i < tileCount; ++i) {
        const Place place = tilePlace(i);
        Image1.emplace_back(*this, QStringLiteral("Image1(%1)").arg(i), place.left, place.top, tile);
        Image1.back().setFixed(true); // no code moves the backdrop
    }
}

void ArenaForm::stackControls()
{
    std::vector<runtime::Control *> order;
    if (m_rules.p2Stacking == P2Stacking::InFrontOfAll)
        order.push_back(&imgP2);
    for (int i = starFieldCount - 1; i >= 0; --i)
        order.push_back(&imgStars[std::size_t(i)]);
    order.push_back(&imgBlackHole);
    order.push_back(&imgBall);
    if (m_rules.p2Stacking == P2Stacking::BetweenBallAndP1)
        order.push_back(&imgP2);
    order.push_back(&imgP1);
    for (int i = tileCount - 1; i >= 0; --i)
        order.push_back(&Image1[std::size_t(i)]);
    setStacking(std::move(order));
}

void ArenaForm::Form_Load()
{
    for (const Side &side : sides)
        if (const auto *exit = std::get_if<ArenaExit>(&(m_rules.*side.rules)))
            this->*side.lives = exit->startingLives;
    ballDir = startDir;
    ballSpeedX = startSpeed;
    ballSpeedY = startSpeed;
}

// Where a paddle is Remote, the network battle runs the ticks, and there is none until it is found.
void ArenaForm::Timer1_Timer()
{
    if (!driven()) {
        ArenaTick();
        return;
    }
    if (!m_driver && program().module<RemoteDrivers>().attach)
        m_driver = program().module<RemoteDrivers>().attach(*this);
    if (m_driver)
        m_driver->tick();
}

void ArenaForm::Form_Unload(int &Cancel)
{
    (void)Cancel;
    if (m_driver)
        std::exchange(m_driver, nullptr)->arenaClosed();
}

bool ArenaForm::driven() const
{
    return std::holds_alternative<Remote>(m_rules.p1.mover) || std::holds_alternative<Remote>(m_rules.p2.mover);
}

void ArenaForm::ArenaTick()
{
    applyExits();
    turnAtWalls();
    moveBall();
    reboundFromPaddles();
    passBlackHole();
    holdPaddlesInside();
}

// The left side, then the right; each reads the ball's Left afresh. An exit takes a life; a wall sends back a ball
// that moves towards it.
void ArenaForm::applyExits()
{
    for (const Side &side : sides) {
        const ArenaSide &rules = m_rules.*side.rules;
        if (const auto *exit = std::get_if<ArenaExit>(&rules)) {
            if (ballReaches(side.towards, exitLine(side.towards)))
                applyExit(this->*side.lives, *exit);
        } else if (ballReaches(side.towards, std::get<Wall>(rules).left) && headingOf(ballDir).x == side.towards) {
            ballDir = turnedLeftRight(ballDir);
        }
    }
}

bool ArenaForm::ballReaches(int towards, float line) const
{
    return towards < 0 ? imgBall.Left() <= line : imgBall.Left() >= line;
}

float ArenaForm::exitLine(int towards) const
{
    return towards < 0 ? leftExitLine : Width() - rightExitMargin;
}

bool ArenaForm::exitDue() const
{
    for (const Side &side : sides) {
        const auto *exit = std::get_if<ArenaExit>(&(m_rules.*side.rules));
        if (exit && ballReaches(side.towards, exitLine(side.towards)) && exitCounts(this->*side.lives, *exit))
            return true;
    }
    return false;
}

// Each wall reads Height and Top afresh; a ball turned at the bottom is not turned again at the top.
void ArenaForm::turnAtWalls()
{
    if (imgBall.Top() >= Height() - bottomWallMargin && headingOf(ballDir).y > 0)
        ballDir = turnedUpDown(ballDir);
    if (imgBall.Top() <= 0 && headingOf(ballDir).y < 0)
        ballDir = turnedUpDown(ballDir);
}

// Left or right first, then up or down.
void ArenaForm::moveBall()
{
    const Heading &heading = headingOf(ballDir);
    imgBall.setLeft(imgBall.Left() + float(heading.x * ballSpeedX));
    imgBall.setTop(imgBall.Top() + float(heading.y * ballSpeedY));
}

void ArenaForm::reboundFromPaddles()
{
    for (const Paddle &paddle : paddles)
        reboundFrom(this->*paddle.picture, paddle.towards);
}

// A ball moving away from a paddle is never turned by it.
void ArenaForm::reboundFrom(const runtime::Image &paddle, int towards)
{
    if (!paddleReaches(paddle, imgBall))
        return;
    if (headingOf(ballDir).x != towards)
        return;
    ballDir = turnedLeftRight(ballDir);
    ballSpeedX += paddleSpeedUp;
    ballSpeedY += paddleSpeedUp;
}

// The black hole swallows the ball and throws it out in one of four directions, at a fixed speed.
void ArenaForm::passBlackHole()
{
    if (!holeTakes(imgBlackHole, imgBall, imgBall.Left(), imgBall.Top()))
        return;
    rtcRandomize(0.0); // an empty value counts as 0
    const float d = rtcRandomNext();
    const int r = 1 + int(std::floor(4.0f * d));
    if (r >= 1 && r <= int(holeThrows.size())) {
        const HoleThrow &hole = holeThrows[std::size_t(r - 1)];
        ballDir = hole.dir;
        imgBall.setLeft(imgBlackHole.Left() + hole.fromHoleLeft);
    }
    ballSpeedY = holeSpeed;
    ballSpeedX = holeSpeed;
}

// Each paddle's two limits concern it alone, so the order of the paddles does not matter.
void ArenaForm::holdPaddlesInside()
{
    for (const Paddle &paddle : paddles)
        if (played(m_rules.*paddle.rules))
            holdInside(this->*paddle.picture);
}

// Only the lives the exit can reach count: from its starting lives down to the last, any other value does nothing.
void ArenaForm::applyExit(std::int16_t &lives, const ArenaExit &exit)
{
    // The timer is off while a message is open, so no tick starts meanwhile.
    if (lives > lastLife && lives <= exit.startingLives) {
        lives -= 1;
        Timer1.setEnabled(false);
        imgBall.setLeft(ballStart.left);
        imgBall.setTop(ballStart.top);
        rtcMsgBox(exit.lostLife);
        imgP1.setTop(paddleResetTop);
        imgP2.setTop(paddleResetTop);
        Timer1.setEnabled(true);
    } else if (lives == lastLife) {
        Timer1.setEnabled(false);
        rtcMsgBox(exit.ending);
        imgBall.setLeft(ballParked.left);
        imgBall.setTop(ballParked.top);
        if (exit.winner.show)
            exit.winner.show(program());
    }
}

// A key moves the paddle whose key it is (in a network battle, through the battle's stamped steps); the keys of a paddle that the computer or nobody moves do nothing.
void ArenaForm::Form_KeyUp(int KeyCode, int Shift)
{
    (void)Shift; // A moves the paddle with or without Shift
    for (const Paddle &paddle : paddles) {
        const auto *keys = std::get_if<Keys>(&(m_rules.*paddle.rules).mover);
        if (!keys || (KeyCode != keys->up && KeyCode != keys->down))
            continue;
        if (driven() && m_driver)
            m_driver->localStep(KeyCode == keys->up ? Step::Up : Step::Down); // stamped, for both games
        else if (!driven())
            stepPaddle(this->*paddle.picture, KeyCode == keys->up ? -1 : +1);
    }
}

void ArenaForm::applyStep(PaddleSide side, Step step)
{
    const Paddle &paddle = paddles[side == PaddleSide::P1 ? 0 : 1];
    if (played(m_rules.*paddle.rules))
        stepPaddle(this->*paddle.picture, int(step));
}

void ArenaForm::stepPaddle(runtime::Image &paddle, int sign)
{
    paddle.setTop(paddle.Top() + float(sign) * m_rules.keyStep);
}

} // namespace arena
