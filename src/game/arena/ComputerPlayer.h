// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer at a paddle: on a timer of its own it looks at the arena as a player sees it, and moves its paddle one
// key step at a time, at a person's pace and after a person's delay.
#pragma once

#include "BallDir.h"
#include "Rules.h"
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/Timer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace arena {

// What a player at one paddle sees of the arena, and the one thing it can do there: a key step of its paddle.
struct Seat
{
    runtime::Form &arena;        // a disabled arena takes no key, and no move of the computer either
    const runtime::Timer &tick;  // the arena's timer: the game goes on while it counts
    const runtime::Image &ball;
    const BallDir &ballDir;
    const runtime::Image &hole;
    const runtime::Image &paddle;
    int towards;            // the horizontal sign of a ball that comes towards this paddle
    float bottomWall;       // the ball turns up at this Top, and down at Top 0
    float highest;          // the Tops the arena holds the paddle between
    float lowest;
    float keyStep;
    std::function<void(int sign)> step; // one key step of the paddle: -1 up, +1 down
    const std::deque<runtime::Image> *cover = nullptr; // the opaque pictures in front of the ball, if any
    const runtime::Image *opponent = nullptr;          // the paddle at the other side, if one plays there
};

// What a player sees of the ball at one look: its place and direction; and where the other paddle stands.
struct Sight
{
    float left;
    float top;
    BallDir dir;
    float opponentTop = 0;
};

Sight sightFrom(const Seat &seat);

// Whether a picture in front of the ball hides it wholly: a player sees nothing of it there.
bool hiddenFrom(const Seat &seat);

// Whether the game goes on for a player at this seat as for a key release: the arena takes keys, and its timer runs,
// neither paused by a message nor stopped at the end; and no message box of the program is open, as a person's keys
// go to the box then.
bool gameGoesOn(const Seat &seat);

// Where a player wants its paddle after a look. While the ball comes towards it: facing the spot where the ball
// comes within the paddle's reach, its straight path followed across the walls; when that path runs into the black
// hole, it cannot know the throw and makes ready for one towards itself, up or down, whichever spot is nearer. While
// the ball goes away: in the middle. Held within the Tops the arena holds the paddle between.
float foreseenTop(const Seat &seat, const Sight &seen);

// How far off a player aims: off, from -1 to +1, is the share of its largest error this time.
struct Aim
{
    float aimError;  // twips per 1000 twips of the ball's path still to come
    float wallError; // twips per wall still to turn it
    float off;
    float nearError = 0; // twips however near the ball is
};

// Where a player wants its paddle when it misjudges the spot the ball comes within reach at by its aim: the error
// grows with the path and the walls still to come, from its near error. A throw of the hole and a ball going away are judged as above.
float foreseenTop(const Seat &seat, const Sight &seen, const Aim &aim);

// How much the computer's reaction and key rate vary from one turn of the ball it sees to the next, either way, as a
// share of its level's, as a person's do.
constexpr float paceSpread = 0.2f;

// The computer's skill at a game speed (the arena's Interval), from its level.
Skill skillAt(const Level &level, std::int32_t interval);

class ComputerPlayer
{
public:
    ComputerPlayer(Seat seat, Level level);
    ComputerPlayer(const ComputerPlayer &) = delete;
    ComputerPlayer &operator=(const ComputerPlayer &) = delete;

    // Its timer, which the arena holds with its own: it stops when the arena goes.
    runtime::Timer &timer() { return m_timer; }

private:
    void look();
    // Its pace and aim for the game speed now; the timer follows a change of its look.
    void takeSkill();
    // Where it wants its paddle after the look it answers now: nothing seen keeps its last estimate.
    float wanted(const std::optional<Sight> &seen);

    Seat m_seat;
    Level m_level;
    Skill m_skill;
    int m_delay;         // looks between seeing and answering
    int m_pace;          // looks from one move to the next
    int m_sinceMove;     // looks since the last move, up to m_pace
    float m_reactionShare = 0;   // where its reaction stands this time between its quickest and slowest, -1 to +1
    float m_paceShare = 0;       // and its key rate
    std::int64_t m_rallyMs = 0;  // how long the ball has been in play
    std::deque<std::optional<Sight>> m_seen; // the looks not answered yet, oldest first; none while hidden
    std::optional<Sight> m_lastSeen;         // the last sight it answered
    float m_off = 0;                         // its aim's share of its error, drawn at each turn of the ball it sees
    std::optional<float> m_estimate;         // where it wanted its paddle last
    runtime::Timer m_timer;
};

} // namespace arena
