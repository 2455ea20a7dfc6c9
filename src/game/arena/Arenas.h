// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of arenas: each row an arena window, by its design name, with its record for the players of this run
// and the option of the options window that chooses it. A new arena is a new row.
#pragma once

#include "Rules.h"

#include <array>

namespace arena {

class ArenaForm;

struct ArenaRow
{
    using Window = ArenaForm; // the program builds the row's window from the row: program.form(row)

    QString name;                             // its design name
    ArenaRules (*rules)(const Players &);     // its record, for the players of this run
    QString chosenBy;                         // the option button of the options window that chooses it; empty:
                                              // chosen when no other row's option is selected
    bool loadedToHide;                        // Do Battle loads it to hide it when another is chosen; else it hides
                                              // it only when loaded
};

extern const std::array<ArenaRow, 2> arenaRows;

// The two-player arena: Torvak on the left (A, Z) against Melzin on the right (Up, Down, or the computer).
extern const ArenaRow &Form1;
// The practice arena: Torvak alone against a wall on the right.
extern const ArenaRow &Form3;

// The records of the rows, for the players who play them.
extern const ArenaRules twoPlayerRules;
// The two-player arena with Melzin's paddle moved by the computer; the arrows move nothing there.
extern const ArenaRules againstComputerRules;
extern const ArenaRules practiceRules;

// The computer's pace at the normal level at the quickest game speeds: a look every 25 ms, a move at most every 140 ms
// (about 7 a second), each answering what it saw 500 ms before.
extern const Pace computerPace;

// The computer's levels, chosen with bench/bench_computer against three models of a person (docs/PERFORMANCE.md):
// each wins between a third and two thirds of the battles against the player it is made for, at every game speed
// from 10 to 100.
extern const Level easyLevel;
extern const Level normalLevel;
extern const Level hardLevel;
const Level &levelOf(ComputerLevel level);

} // namespace arena
