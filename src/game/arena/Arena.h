// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two arena windows: one arena state and one ArenaTick; all that differs between them is one rules record.
#pragma once

#include "Backdrop.h"
#include "ui/Form.h"
#include "ui/KeyCodes.h"

#include <QLatin1String>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <variant>

namespace arena {

enum class ArenaKind { TwoPlayer, Practice };

// The ball's direction: up or down, then left or right.
enum class BallDir : std::uint8_t { ul, ur, dl, dr };

// What a direction does to the ball's move: -1 towards Left 0 or Top 0, +1 away from it.
struct Heading
{
    int x;
    int y;
    const char *code; // the direction as the game writes it
};

inline constexpr std::array<Heading, 4> headings{{{-1, -1, "ul"}, {+1, -1, "ur"}, {-1, +1, "dl"}, {+1, +1, "dr"}}};

constexpr const Heading &headingOf(BallDir dir)
{
    return headings[std::size_t(dir)];
}

constexpr BallDir ballDirOf(int x, int y)
{
    return BallDir((y > 0 ? 2 : 0) + (x > 0 ? 1 : 0));
}

constexpr BallDir turnedLeftRight(BallDir dir)
{
    return ballDirOf(-headingOf(dir).x, headingOf(dir).y);
}

constexpr BallDir turnedUpDown(BallDir dir)
{
    return ballDirOf(headingOf(dir).x, -headingOf(dir).y);
}

inline QLatin1String ballDirCode(BallDir dir)
{
    return QLatin1String(headingOf(dir).code);
}

// Shows the window of the player who won a battle.
using ShowWinner = void (*)(ui::Program &);

// A side the ball leaves the arena by, and the lives of the player who guards it.
struct ArenaExit
{
    std::int16_t startingLives; // also the most the exit rule counts down from
    QString lostLife;           // the message when a life is lost
    QString ending;             // the message when the last one is
    ShowWinner showWinner;      // none: the ending message is all
};

// The practice wall on the right: a ball that reaches it moving right is sent back.
struct PracticeWall
{
    float left;
};

// Where imgP2 stands among the arena's pictures, front to back.
enum class P2Stacking { InFrontOfAll, BetweenBallAndP1 };

// Everything that sets the two arenas apart.
struct ArenaRules
{
    ArenaKind kind; // which arena this is, for those who ask; the arena itself reads only what follows
    QString caption;
    float clientWidth;
    float clientHeight;
    Place p2;
    Place hole;
    float keyStep;                                // twips a paddle moves per key release
    ArenaExit leftExit;                           // Torvak's side; its lives are livesP1
    std::variant<ArenaExit, PracticeWall> right;  // an exit whose lives are livesP2, or the practice wall
    bool arrowsMoveP2;                            // whether Up and Down move imgP2
    P2Stacking p2Stacking;
    bool holdP2Inside;                            // whether imgP2 is held inside the arena like imgP1
};

extern const ArenaRules twoPlayerRules;
extern const ArenaRules practiceRules;

class ArenaForm : public ui::Form
{
public:
    ArenaKind kind() const { return m_rules.kind; }
    const ArenaRules &rules() const { return m_rules; }

    void Form_Load() override;
    void Form_KeyUp(int KeyCode, int Shift) override;
    void Timer1_Timer();
    // One step of the game: exits, walls, move, paddles, black hole, paddle limits; every step runs in this order.
    void ArenaTick();

    // The arena state.
    std::int16_t livesP1 = 0;
    std::int16_t livesP2 = 0; // only where the right side is an exit
    BallDir ballDir = BallDir::dl;
    std::int16_t ballSpeedX = 0;
    std::int16_t ballSpeedY = 0;

    // Listed front to back as the two-player arena draws them; where imgP2 stands is in the rules.
    std::deque<ui::Image> imgStars;
    ui::Image imgBlackHole;
    ui::Image imgBall;
    ui::Image imgP2;
    ui::Image imgP1;
    std::deque<ui::Image> Image1;
    ui::Timer Timer1;

protected:
    ArenaForm(ui::Program &program, const ArenaRules &rules);

private:
    void addBackdrop();
    void stackControls();

    // The phases of ArenaTick, in their order.
    void applyExits();
    void turnAtWalls();
    void moveBall();
    void reboundFromPaddles();
    void passBlackHole();
    void holdPaddlesInside();

    void applyLeftExit();
    void applyRightSide();
    // A life lost on one side, or the battle's end when it was the last one.
    void applyExit(std::int16_t &lives, const ArenaExit &exit);
    // Turns a ball that moves towards the paddle (towards: the sign of that move) and speeds it up.
    void reboundFrom(const ui::Image &paddle, int towards);

    ArenaRules m_rules;
};

// The two-player arena: Torvak on the left (A, Z) against Melzin on the right (Up, Down).
class Form1 : public ArenaForm
{
public:
    explicit Form1(ui::Program &program);
};

// The practice arena: Torvak alone against a wall on the right.
class Form3 : public ArenaForm
{
public:
    explicit Form3(ui::Program &program);
};

} // namespace arena
