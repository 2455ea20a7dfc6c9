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
};

// What a player sees of the ball at one look: its place and direction.
struct Sight
{
    float left;
    float top;
    BallDir dir;
};

Sight sightFrom(const Seat &seat);

// Whether the game goes on for a player at this seat as for a key release: the arena takes keys, and its timer runs,
// neither paused by a message nor stopped at the end.
bool gameGoesOn(const Seat &seat);

// Where a player wants its paddle after a look. While the ball comes towards it: facing the spot where the ball
// comes within the paddle's reach, its straight path followed across the walls; when that path runs into the black
// hole, it cannot know the throw and makes ready for one towards itself, up or down, whichever spot is nearer. While
// the ball goes away: in the middle. Held within the Tops the arena holds the paddle between.
float foreseenTop(const Seat &seat, const Sight &seen);

class ComputerPlayer
{
public:
    ComputerPlayer(Seat seat, Pace pace);
    ComputerPlayer(const ComputerPlayer &) = delete;
    ComputerPlayer &operator=(const ComputerPlayer &) = delete;

    // Its timer, which the arena holds with its own: it stops when the arena goes.
    runtime::Timer &timer() { return m_timer; }

private:
    void look();

    Seat m_seat;
    std::int32_t m_look; // milliseconds between two looks
    int m_delay;         // looks between seeing and answering
    int m_pace;          // looks from one move to the next
    int m_sinceMove;     // looks since the last move, up to m_pace
    std::deque<Sight> m_seen; // the looks not answered yet, oldest first
    runtime::Timer m_timer;
};

} // namespace arena
