// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ball's direction: the four codes the game writes, and what each does to the ball's move.
#pragma once

#include <QLatin1String>
#include <array>
#include <cstddef>
#include <cstdint>

namespace arena {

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

} // namespace arena
