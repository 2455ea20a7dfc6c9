// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A player's input as a battle records it: one key step of one paddle, stamped with the tick before which it applies.
#pragma once

#include <cstdint>

namespace arena {

// Ticks count from 1, the first tick of a battle; tick 0 is the battle before its first tick.
using Tick = std::int32_t;

enum class PaddleSide : std::uint8_t { P1, P2 }; // Torvak's on the left, Melzin's on the right

enum class Step : std::int8_t { Up = -1, Down = +1 };

struct StampedInput
{
    Tick tick; // applies before this tick runs
    PaddleSide paddle;
    Step step;

    bool operator==(const StampedInput &) const = default;
};

} // namespace arena
