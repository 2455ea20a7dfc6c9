// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A virtual-time game whose hole draws from the real generator, seeded as given, whose state rollback saves and
// restores; the one headless game of the tests and the benchmarks, with the random arenas and scripts that the battle
// tests play.
#pragma once

#include "arena/Arena.h"
#include "arena/ArenaState.h"
#include "arena/Arenas.h"
#include "doubles/VirtualTime.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"

#include <random>
#include <vector>

// The services and the program of a headless game on a clock it is given, its generator seeded as given: the two
// games of a network battle share one clock.
struct GameOnClock
{
    GameOnClock(doubles::VirtualScheduler &clock, std::uint64_t seed) : clock(clock), random(seed) {}
    GameOnClock(const GameOnClock &) = delete;
    GameOnClock &operator=(const GameOnClock &) = delete;
    arena::ArenaForm &arena(const arena::ArenaRow &row = arena::Form1) { return program.form(row); }
    void advanceMs(std::int64_t ms) { clock.advanceMs(ms); }

    doubles::VirtualScheduler &clock;
    doubles::RecordingMessageBox messages{clock};
    runtime::FilePictureLoader pictures;
    runtime::MixingRandom random;
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program{
        {clock, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")}};
};

namespace seededgame {
struct OwnClock
{
    doubles::VirtualScheduler ownClock;
};
} // namespace seededgame

// A headless game on a clock of its own.
struct SeededGame : seededgame::OwnClock, GameOnClock
{
    explicit SeededGame(std::uint64_t seed = 0) : GameOnClock(ownClock, seed) {}
};

// A state an arena may be in mid-battle: the ball anywhere in the arena, at any speed the game gives it, and any
// lives, so that short runs meet the exits, the walls, the paddles and the hole.
inline arena::ArenaState randomArenaState(const arena::ArenaForm &arena, std::mt19937_64 &draw)
{
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    arena::ArenaState state = arena::startOf(arena, draw());
    state.livesP1 = std::int16_t(between(1, 3));
    state.livesP2 = arena.rules().kind == arena::ArenaKind::TwoPlayer ? std::int16_t(between(1, 3)) : 0;
    state.ballDir = arena::BallDir(between(0, 3));
    state.ballSpeedX = std::int16_t(between(8, 18) * 5);
    state.ballSpeedY = std::int16_t(between(8, 18) * 5);
    state.ballLeft = float(between(-40, int(arena.Width()) - 200));
    state.ballTop = float(between(-40, int(arena.Height()) - 500));
    state.p1Top = float(between(50, 4750));
    state.p2Top = float(between(50, 4750));
    state.running = true; // whatever battle the arena played before
    return state;
}

// Key steps of one paddle at random ticks from 1 to the last, about one tick in `every`, now and then two at once.
inline std::vector<arena::StampedInput> randomSteps(arena::PaddleSide paddle, arena::Tick last, int every,
                                                    std::mt19937_64 &draw)
{
    std::vector<arena::StampedInput> steps;
    for (arena::Tick tick = 1; tick <= last; ++tick) {
        const int roll = std::uniform_int_distribution<int>(0, every * 4 - 1)(draw);
        for (int i = 0; i < (roll == 0 ? 2 : roll < 4 ? 1 : 0); ++i)
            steps.push_back({tick, paddle, draw() % 2 ? arena::Step::Up : arena::Step::Down});
    }
    return steps;
}
