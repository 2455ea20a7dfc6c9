// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two arena windows: one arena state and one ArenaTick; all that differs between them is one rules record.
#pragma once

#include "Backdrop.h"
#include "BallDir.h"
#include "ComputerPlayer.h"
#include "runtime/Form.h"
#include "runtime/KeyCodes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

namespace arena {

// Which arena a record describes, for those who ask; the arena itself reads only the rest of the record.
enum class ArenaKind { TwoPlayer, Practice };

// Shows the window of the player who won a battle.
using ShowWinner = void (*)(runtime::Program &);

// A side the ball leaves the arena by, and the lives of the player who guards it.
struct ArenaExit
{
    std::int16_t startingLives; // also the most the exit rule counts down from
    QString lostLife;           // the message when a life is lost
    QString ending;             // the message when the last one is
    ShowWinner showWinner;      // none: the ending message is all
};

// A wall: a ball that reaches it moving towards it is sent back.
struct Wall
{
    float left; // the ball's Left at which it turns
};

// What stands at one side of the arena: an exit, or a wall.
using ArenaSide = std::variant<ArenaExit, Wall>;

// Who moves a paddle: a person with two keys, each release one key step; the computer, at its pace; or nobody.
struct Keys
{
    int up;
    int down;
};
struct Computer
{
    Pace pace = computerPace;
};
struct Nobody
{
};
using Mover = std::variant<Keys, Computer, Nobody>;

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
    float keyStep;     // twips a paddle moves per key release, and per move of the computer
    PaddleRules p1;    // Torvak's, on the left
    PaddleRules p2;    // Melzin's, on the right
    ArenaSide left;    // an exit's lives are livesP1
    ArenaSide right;   // an exit's lives are livesP2
    P2Stacking p2Stacking;
};

extern const ArenaRules twoPlayerRules;
// The two-player arena with Melzin's paddle moved by the computer; the arrows move nothing there.
extern const ArenaRules againstComputerRules;
extern const ArenaRules practiceRules;

// Who plays Melzin in the two-player arena: chosen once, when the program starts, for the whole run.
struct Players
{
    bool computerPlaysMelzin = false;
};

class ArenaForm : public runtime::Form
{
public:
    ArenaKind kind() const { return m_rules.kind; }
    const ArenaRules &rules() const { return m_rules; }

    void Form_Load() override;
    void Form_KeyUp(int KeyCode, int Shift) override;
    void Timer1_Timer();
    // One step of the game: exits, walls, move, paddles, black hole, paddle limits; every step runs in this order.
    void ArenaTick();
    // What a player at imgP1 or imgP2 sees of this arena, and its paddle's key step.
    Seat seatAt(runtime::Image ArenaForm::*paddle);

    // The arena state.
    std::int16_t livesP1 = 0; // only where the left side is an exit
    std::int16_t livesP2 = 0; // only where the right side is an exit
    BallDir ballDir = BallDir::dl;
    std::int16_t ballSpeedX = 0;
    std::int16_t ballSpeedY = 0;

    // Listed front to back as the two-player arena draws them; where imgP2 stands is in the rules.
    std::deque<runtime::Image> imgStars;
    runtime::Image imgBlackHole;
    runtime::Image imgBall;
    runtime::Image imgP2;
    runtime::Image imgP1;
    std::deque<runtime::Image> Image1;
    runtime::Timer Timer1;

protected:
    ArenaForm(runtime::Program &program, const ArenaRules &rules);

private:
    void addBackdrop();
    void stackControls();
    void seatComputers();

    // The phases of ArenaTick, in their order.
    void applyExits();
    void turnAtWalls();
    void moveBall();
    void reboundFromPaddles();
    void passBlackHole();
    void holdPaddlesInside();

    // Whether the ball has reached a line on the side it moves to when its horizontal sign is towards.
    bool ballReaches(int towards, float line) const;
    // A life lost on one side, or the battle's end when it was the last one.
    void applyExit(std::int16_t &lives, const ArenaExit &exit);
    // Turns a ball that moves towards the paddle (towards: the sign of that move) and speeds it up.
    void reboundFrom(const runtime::Image &paddle, int towards);
    // One key step up (-1) or down (+1), for a key release or a move of the computer; the tick's clamps hold it.
    void stepPaddle(runtime::Image &paddle, int sign);

    ArenaRules m_rules;
    // The computer at imgP1 and at imgP2, where the rules seat it.
    std::array<std::optional<ComputerPlayer>, 2> m_computers;
};

// The two-player arena: Torvak on the left (A, Z) against Melzin on the right (Up, Down, or the computer).
class Form1 : public ArenaForm
{
public:
    explicit Form1(runtime::Program &program);
};

// The practice arena: Torvak alone against a wall on the right.
class Form3 : public ArenaForm
{
public:
    explicit Form3(runtime::Program &program);
};

} // namespace arena
