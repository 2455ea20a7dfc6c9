// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer at a paddle: what it sees, when it answers, and where it wants its paddle.
#include "ComputerPlayer.h"

#include "Reach.h"

#include <algorithm>
#include <bit>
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
    float run = 0;   // twips across, from the ball to there
    int walls = 0;   // the walls that turn it on the way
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
    int walls = 0;
    // A path across the whole arena takes a few hundred steps.
    for (int steps = 0; steps < 2000; ++steps) {
        if (float(seat.towards) * (reach - x) <= 0)
            return {top, false, float(steps) * pathStep, walls};
        if (holeTakes(seat.hole, seat.ball, x - seat.ball.Width() / 2, top))
            return {top, true, float(steps) * pathStep, walls};
        x += float(seat.towards) * pathStep;
        top += float(down) * pathStep;
        if (top < 0) {
            top = -top;
            down = +1;
            ++walls;
        } else if (top > seat.bottomWall) {
            top = 2 * seat.bottomWall - top;
            down = -1;
            ++walls;
        }
    }
    return {top, false, 2000 * pathStep, walls};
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

// A long rally tires: its near error grows by itself in this time of one rally, from when the ball was last put in
// play, as a person's attention drifts.
constexpr std::int64_t tiringMs = 40'000;

constexpr std::uint64_t reactionSalt = 0x5eedULL << 40;
constexpr std::uint64_t paceSalt = 0xfaceULL << 40;

// A share from -1 to +1 drawn from what it sees, the same for the same sight: the computer's own chance, apart from
// the game's random source, so a battle stays a function of the hole's seed and the keys.
// Another such share for another choice is drawn with another salt.
float offFrom(const Sight &seen, std::uint64_t salt = 0)
{
    std::uint64_t z = std::uint64_t(std::bit_cast<std::uint32_t>(seen.left)) << 32
        | (std::bit_cast<std::uint32_t>(seen.top) ^ std::uint32_t(seen.dir) << 28);
    z ^= salt ^ std::uint64_t(std::bit_cast<std::uint32_t>(seen.opponentTop)) << 13;
    // splitmix64's finaliser
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return float(double(z >> 11) / double(1ULL << 53) * 2 - 1);
}

// On a log scale of the Interval, from one end's value to the other's.
float between(float atFast, float atSlow, double share)
{
    return float(atFast + (atSlow - atFast) * share);
}

} // namespace

namespace {

// The skill between two points of a level, on a log scale of the Interval, held beyond them.
Skill skillBetween(std::int32_t fastest, const Skill &a, std::int32_t slowest, const Skill &b, std::int32_t interval)
{
    const double fast = std::log(double(std::max(fastest, 1)));
    const double slow = std::log(double(std::max(slowest, fastest + 1)));
    const double share = std::clamp((std::log(double(std::max(interval, 1))) - fast) / (slow - fast), 0.0, 1.0);
    const auto ms = [&](std::int32_t Pace::*field) {
        return std::int32_t(std::lround(between(float(a.pace.*field), float(b.pace.*field), share)));
    };
    return {{ms(&Pace::look), ms(&Pace::moveEvery), ms(&Pace::reaction)}, between(a.aimError, b.aimError, share),
            between(a.wallError, b.wallError, share), between(a.nearError, b.nearError, share)};
}

} // namespace

Skill skillAt(const Level &level, std::int32_t interval)
{
    if (level.middle <= level.fast || level.middle >= level.slow)
        return skillBetween(level.fast, level.atFast, level.slow, level.atSlow, interval);
    if (interval <= level.middle)
        return skillBetween(level.fast, level.atFast, level.middle, level.atMiddle, interval);
    return skillBetween(level.middle, level.atMiddle, level.slow, level.atSlow, interval);
}

Sight sightFrom(const Seat &seat)
{
    return {seat.ball.Left(), seat.ball.Top(), seat.ballDir, seat.opponent ? seat.opponent->Top() : 0};
}

bool hiddenFrom(const Seat &seat)
{
    if (!seat.cover)
        return false;
    const runtime::Image &ball = seat.ball;
    return std::any_of(seat.cover->begin(), seat.cover->end(), [&](const runtime::Image &over) {
        return over.Visible() && over.Left() <= ball.Left() && ball.Left() + ball.Width() <= over.Left() + over.Width()
            && over.Top() <= ball.Top() && ball.Top() + ball.Height() <= over.Top() + over.Height();
    });
}

bool gameGoesOn(const Seat &seat)
{
    return seat.arena.Enabled() && seat.tick.Enabled() && seat.tick.Interval() > 0
        && seat.arena.runtime().messageBox.openBoxes() == 0;
}

float foreseenTop(const Seat &seat, const Sight &seen)
{
    return foreseenTop(seat, seen, {0, 0, 0});
}

float foreseenTop(const Seat &seat, const Sight &seen, const Aim &aim)
{
    if (headingOf(seen.dir).x != seat.towards)
        return (seat.highest + seat.lowest) / 2;
    const PathEnd end = followPath(seat, seen);
    if (end.inTheHole)
        return readyForAThrow(seat, end.top);
    const float error = aim.off * (aim.nearError + aim.aimError * end.run / 1000 + aim.wallError * float(end.walls));
    return facing(seat, end.top + error);
}

// Its timer wakes it at each look; the pace and the delay are counted in looks, at the skill of the game speed now.
ComputerPlayer::ComputerPlayer(Seat seat, Level level)
    : m_seat(std::move(seat)),
      m_level(level),
      m_skill(skillAt(m_level, m_seat.tick.Interval())),
      m_timer(m_seat.arena, QStringLiteral("Computer(%1)").arg(m_seat.paddle.name()), std::max(m_skill.pace.look, 1),
              true)
{
    takeSkill();
    m_sinceMove = m_pace;
    m_timer.onTimer = [this] { look(); };
}

void ComputerPlayer::takeSkill()
{
    m_skill = skillAt(m_level, m_seat.tick.Interval());
    const std::int32_t look = std::max(m_skill.pace.look, 1);
    const auto reaction = std::int32_t(std::lround(float(std::max(m_skill.pace.reaction, 0))
                                                   * (1 + paceSpread * m_reactionShare)));
    m_delay = (reaction + look - 1) / look;
    const auto moveEvery = std::int32_t(std::lround(float(std::max(m_skill.pace.moveEvery, 0))
                                                    * (1 + paceSpread * m_paceShare)));
    m_pace = std::max((moveEvery + look - 1) / look, 1);
    if (m_timer.Interval() != look)
        m_timer.setInterval(look);
}

// Each look sees the ball now, unless a star field hides it; the paddle answers the look taken the delay before, at
// most once in its pace. Its reaction and pace vary from one turn of the ball it answers to the next, as a person's
// do. It knows where its own paddle stands now, as a player knows the keys it has pressed.
void ComputerPlayer::look()
{
    if (!gameGoesOn(m_seat)) {
        // Nothing is answered across a pause: when the game goes on again the delay starts afresh.
        m_seen.clear();
        m_rallyMs = 0;
        return;
    }
    m_rallyMs += m_timer.Interval();
    takeSkill();
    m_seen.push_back(hiddenFrom(m_seat) ? std::nullopt : std::optional<Sight>(sightFrom(m_seat)));
    m_sinceMove = std::min(m_sinceMove + 1, m_pace);
    // A quicker reaction than the last skips the looks between; a slower one waits for them.
    while (int(m_seen.size()) > m_delay + 1)
        m_seen.pop_front();
    if (int(m_seen.size()) <= m_delay)
        return;
    const std::optional<Sight> seen = m_seen.front();
    m_seen.pop_front();
    // A turn it answers sets how quickly it answers and moves from then on.
    if (seen && m_lastSeen && seen->dir != m_lastSeen->dir) {
        m_reactionShare = offFrom(*seen, reactionSalt);
        m_paceShare = offFrom(*seen, paceSalt);
    }
    const float off = wanted(seen) - m_seat.paddle.Top();
    if (m_sinceMove < m_pace || std::abs(off) <= m_seat.keyStep / 2)
        return;
    m_sinceMove = 0;
    m_seat.step(off < 0 ? -1 : +1);
}

// A turn of the ball it sees is a fresh judgement of where the ball goes, with a fresh error.
float ComputerPlayer::wanted(const std::optional<Sight> &seen)
{
    if (!seen)
        return m_estimate.value_or(m_seat.paddle.Top());
    if (!m_lastSeen || m_lastSeen->dir != seen->dir)
        m_off = offFrom(*seen);
    m_lastSeen = seen;
    const float tired = 1 + float(m_rallyMs) / float(tiringMs);
    m_estimate = foreseenTop(m_seat, *seen, {m_skill.aimError, m_skill.wallError, m_off, m_skill.nearError * tired});
    return *m_estimate;
}

} // namespace arena
