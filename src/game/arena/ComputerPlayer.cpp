// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer at a paddle: what it sees, when it answers, and where it wants its paddle.
#include "ComputerPlayer.h"

#include "Reach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace arena {

namespace {

// The path is followed in steps this long, in twips along each axis.
constexpr float pathStep = 20;

// Where the path of a ball ends for the player: within reach of its paddle, or in the hole.
struct PathEnd
{
    float top;       // the ball's Top there
    bool inTheHole;
};

// The ball's centre X at which the paddle reaches it: half the two widths before the paddle's centre.
float reachOf(const Seat &seat)
{
    const runtime::Image &paddle = seat.paddle;
    return paddle.Left() + paddle.Width() / 2 - float(seat.towards) * (paddle.Width() + seat.ball.Width()) / 2;
}

// Follows a ball that comes towards the paddle along its straight path: the walls turn it up or down, and the path
// ends within reach of the paddle or in the hole. The two speeds of the ball are always equal, so it goes as far up
// or down as across.
PathEnd followPath(const Seat &seat, const Sight &seen)
{
    const float reach = reachOf(seat);
    float x = seen.left + seat.ball.Width() / 2;
    float top = seen.top;
    int down = headingOf(seen.dir).y;
    // A path across the whole arena takes a few hundred steps.
    for (int steps = 0; steps < 2000; ++steps) {
        if (float(seat.towards) * (reach - x) <= 0)
            return {top, false};
        if (holeTakes(seat.hole, seat.ball, x - seat.ball.Width() / 2, top))
            return {top, true};
        x += float(seat.towards) * pathStep;
        top += float(down) * pathStep;
        if (top < 0) {
            top = -top;
            down = +1;
        } else if (top > seat.bottomWall) {
            top = 2 * seat.bottomWall - top;
            down = -1;
        }
    }
    return {top, false};
}

// The ball's Top on a straight path folded back at the walls, Top 0 and bottom, as the walls turn it.
float foldedBetweenWalls(float top, float bottom)
{
    const float period = 2 * bottom;
    float folded = std::fmod(top, period);
    if (folded < 0)
        folded += period;
    return folded > bottom ? period - folded : folded;
}

float facing(const Seat &seat, float ballTop)
{
    return std::clamp(ballTop + seat.ball.Height() / 2 - seat.paddle.Height() / 2, seat.highest, seat.lowest);
}

// A throw towards the paddle leaves the hole's near edge at the Top the hole took the ball at, going up or down.
float readyForAThrow(const Seat &seat, float takenAt)
{
    const runtime::Image &hole = seat.hole;
    const float edge = seat.towards > 0 ? hole.Left() + hole.Width() + seat.ball.Width() / 2
                                        : hole.Left() - seat.ball.Width() / 2;
    const float run = std::max(0.f, float(seat.towards) * (reachOf(seat) - edge));
    const float up = facing(seat, foldedBetweenWalls(takenAt - run, seat.bottomWall));
    const float down = facing(seat, foldedBetweenWalls(takenAt + run, seat.bottomWall));
    const float now = seat.paddle.Top();
    return std::abs(up - now) <= std::abs(down - now) ? up : down;
}

} // namespace

Sight sightFrom(const Seat &seat)
{
    return {seat.ball.Left(), seat.ball.Top(), seat.ballDir};
}

bool gameGoesOn(const Seat &seat)
{
    return seat.arena.Enabled() && seat.tick.Enabled() && seat.tick.Interval() > 0;
}

float foreseenTop(const Seat &seat, const Sight &seen)
{
    if (headingOf(seen.dir).x != seat.towards)
        return (seat.highest + seat.lowest) / 2;
    const PathEnd end = followPath(seat, seen);
    return end.inTheHole ? readyForAThrow(seat, end.top) : facing(seat, end.top);
}

// Its timer wakes it at each look; the pace and the delay are counted in looks.
ComputerPlayer::ComputerPlayer(Seat seat, Pace pace)
    : m_seat(std::move(seat)),
      m_look(std::max(pace.look, 1)),
      m_delay((std::max(pace.reaction, 0) + m_look - 1) / m_look),
      m_pace(std::max((pace.moveEvery + m_look - 1) / m_look, 1)),
      m_sinceMove(m_pace),
      m_timer(m_seat.arena, QStringLiteral("Computer(%1)").arg(m_seat.paddle.name()), m_look, true)
{
    m_timer.onTimer = [this] { look(); };
}

// Each look sees the ball now; the paddle answers the look taken the delay before, at most once in its pace. It knows
// where its own paddle stands now, as a player knows the keys it has pressed.
void ComputerPlayer::look()
{
    if (!gameGoesOn(m_seat)) {
        // Nothing is answered across a pause: when the game goes on again the delay starts afresh.
        m_seen.clear();
        return;
    }
    m_seen.push_back(sightFrom(m_seat));
    m_sinceMove = std::min(m_sinceMove + 1, m_pace);
    if (int(m_seen.size()) <= m_delay)
        return;
    const Sight seen = m_seen.front();
    m_seen.pop_front();
    if (m_sinceMove < m_pace)
        return;
    const float off = foreseenTop(m_seat, seen) - m_seat.paddle.Top();
    if (std::abs(off) <= m_seat.keyStep / 2)
        return;
    m_sinceMove = 0;
    m_seat.step(off < 0 ? -1 : +1);
}

} // namespace arena
