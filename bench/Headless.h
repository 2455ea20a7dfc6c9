// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The rally of the in-process benchmarks, in which both paddles follow the ball so that the play goes on; their game
// is the tests' headless one (support/SeededGame.h).
#pragma once

#include "arena/Arena.h"

#include <cstdint>

namespace bench {

// The in-process benchmarks' generator seed.
inline constexpr std::uint64_t seed = 0x5eed;

// Before a tick: nobody reaches a last life, and each paddle stands level with the ball.
inline void prepareRally(arena::ArenaForm &arena)
{
    arena.livesP1 = 3;
    arena.livesP2 = 3;
    const float ballMiddle = arena.imgBall.Top() + arena.imgBall.Height() / 2;
    arena.imgP1.setTop(ballMiddle - arena.imgP1.Height() / 2);
    arena.imgP2.setTop(ballMiddle - arena.imgP2.Height() / 2);
}

} // namespace bench
