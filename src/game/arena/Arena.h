// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena window: one arena state and one ArenaTick; all that differs between two arenas is one rules record.
#pragma once

#include "BallDir.h"
#include "ComputerPlayer.h"
#include "Rules.h"
#include "StampedInput.h"
#include "runtime/Form.h"

#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace arena {

struct ArenaRow;

// An arena window, built from its row of the table of arenas.
class ArenaForm : public runtime::Form
{
public:
    ArenaForm(runtime::Program &program, const ArenaRow &row);

    const ArenaRow &row() const { return m_row; }
    ArenaKind kind() const { return m_rules.kind; }
    const ArenaRules &rules() const { return m_rules; }

    void Form_Load() override;
    void Form_KeyUp(int KeyCode, int Shift) override;
    void Form_Unload(int &Cancel) override;
    void Timer1_Timer();
    // One step of the game: exits, walls, move, paddles, black hole, paddle limits; every step runs in this order.
    void ArenaTick();
    // What a player at imgP1 or imgP2 sees of this arena, and its paddle's key step.
    Seat seatAt(runtime::Image ArenaForm::*paddle);
    // Whether the next tick's exits would take a life or end the battle: what a player would see as an event.
    bool exitDue() const;
    // One recorded key step of a paddle, as a key release would make it; a paddle nobody moves stays.
    void applyStep(PaddleSide paddle, Step step);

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

private:
    void addBackdrop();
    void stackControls();
    void seatComputers();
    bool driven() const;

    // The phases of ArenaTick, in their order.
    void applyExits();
    void turnAtWalls();
    void moveBall();
    void reboundFromPaddles();
    void passBlackHole();
    void holdPaddlesInside();

    // Whether the ball has reached a line on the side it moves to when its horizontal sign is towards.
    bool ballReaches(int towards, float line) const;
    // The Left at which the ball leaves by the exit on the side it moves to when its horizontal sign is towards.
    float exitLine(int towards) const;
    // A life lost on one side, or the battle's end when it was the last one.
    void applyExit(std::int16_t &lives, const ArenaExit &exit);
    // Turns a ball that moves towards the paddle (towards: the sign of that move) and speeds it up.
    void reboundFrom(const runtime::Image &paddle, int towards);
    // One key step up (-1) or down (+1), for a key release or a move of the computer; the tick's clamps hold it.
    void stepPaddle(runtime::Image &paddle, int sign);

    ArenaForm(runtime::Program &program, const ArenaRow &row, const ArenaRules &rules);

    const ArenaRow &m_row;
    ArenaRules m_rules;
    // The computer at imgP1 and at imgP2, where the rules seat it.
    std::array<std::optional<ComputerPlayer>, 2> m_computers;
    // Where a paddle is Remote: the network battle that runs the ticks, once found.
    RemoteDriver *m_driver = nullptr;
};

} // namespace arena
