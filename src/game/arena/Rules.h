// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The record types of an arena: its sides, its paddles and who moves them, and everything else that sets one arena
// apart from another. The values live in the table of arenas (Arenas.cpp).
#pragma once

#include "Backdrop.h"
#include "StampedInput.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace runtime {
class Program;
}

namespace arena {

class ArenaForm;

// Which arena a record describes, for those who ask; the arena itself reads only the rest of the record.
enum class ArenaKind { TwoPlayer, Practice };

// The window of the player who won a battle: its design name, and how the program shows it.
struct WinnerWindow
{
    QString name;
    void (*show)(runtime::Program &);
};

// A side the ball leaves the arena by, and the lives of the player who guards it.
struct ArenaExit
{
    std::int16_t startingLives; // also the most the exit rule counts down from
    QString lostLife;           // the message when a life is lost
    QString ending;             // the message when the last one is
    WinnerWindow winner;        // no show: the ending message is all
};

// A wall: a ball that reaches it moving towards it is sent back.
struct Wall
{
    float left; // the ball's Left at which it turns
};

// What stands at one side of the arena: an exit, or a wall.
using ArenaSide = std::variant<ArenaExit, Wall>;

// How quickly a player plays, in milliseconds of the game's own timers, so a faster game speed leaves it less time.
// It moves only when it looks, so the other two count in whole looks (rounded up).
struct Pace
{
    std::int32_t look;      // it looks at the arena this often
    std::int32_t moveEvery; // at most one move in this time
    std::int32_t reaction;  // a move answers what was seen this long before
};

// How well the computer plays at one game speed: its pace, and how far off it aims. It foresees where the ball comes
// within reach, and misses that spot by up to aimError twips for each 1000 twips of the ball's path still to come,
// and wallError more for each wall still to turn it; so it aims better as the ball comes nearer, down to nearError,
// the misjudgement of a ball about to arrive, which a person's eye and hand never quite lose.
struct Skill
{
    Pace pace;
    float aimError;
    float wallError;
    float nearError = 0;
};

// The computer's level: its skill at a quick game (Interval fast or less) and at a slow one (Interval slow or more),
// and, if middle is above fast and below slow, at Interval middle; between two of them its pace and errors go from one
// to the other on a log scale of the Interval, as a person's skill depends on the game speed.
struct Level
{
    std::int32_t fast;
    Skill atFast;
    std::int32_t slow;
    Skill atSlow;
    std::int32_t middle = 0;
    Skill atMiddle = {};
};

// The levels a player chooses on the command line.
enum class ComputerLevel { Easy, Normal, Hard };

// Who moves a paddle: a person with two keys, each release one key step; the computer, at its level; the player of
// the other game in a network battle, whose steps come over the network; or nobody.
struct Keys
{
    int up;
    int down;
};
struct Computer
{
    Level level;
};
struct Remote
{
};
struct Nobody
{
};
using Mover = std::variant<Keys, Computer, Remote, Nobody>;

// A paddle: where it starts and who moves it. The tick holds inside the arena every paddle that somebody moves.
struct PaddleRules
{
    Place start;
    Mover mover;
};

// Where imgP2 stands among the arena's pictures, front to back.
enum class P2Stacking { InFrontOfAll, BetweenBallAndP1 };

// Everything that sets one arena apart from another.
struct ArenaRules
{
    ArenaKind kind;
    QString caption;
    float clientWidth;
    float clientHeight;
    Place hole;
    float keyStep;   // twips a paddle moves per key release, and per move of the computer
    PaddleRules p1;  // Torvak's, on the left
    PaddleRules p2;  // Melzin's, on the right
    ArenaSide left;  // an exit's lives are livesP1
    ArenaSide right; // an exit's lives are livesP2
    P2Stacking p2Stacking;
};

// Who plays in this run, chosen once when the program starts: the rows of the table make each arena's record for it.
struct Players
{
    bool computerPlaysMelzin = false;
    ComputerLevel level = ComputerLevel::Normal;
    // In a network battle, the paddle the other game's player moves in the two-player arena.
    std::optional<PaddleSide> remote;
};

// What drives an arena one of whose paddles is Remote: its ticks and its local player's key steps go through it.
class RemoteDriver
{
public:
    virtual void tick() = 0;
    virtual void localStep(Step step) = 0;
    // The arena's close box was used: the other game is told that this player leaves.
    virtual void arenaClosed() = 0;

protected:
    ~RemoteDriver() = default;
};

// How an arena with a Remote paddle finds its driver when its timer first fires; none: the arena waits.
struct RemoteDrivers
{
    std::function<RemoteDriver *(ArenaForm &)> attach;
};

} // namespace arena
