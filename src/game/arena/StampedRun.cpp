// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Running a battle from its stamped inputs.
#include "StampedRun.h"

#include "Arena.h"

#include <algorithm>
#include <map>

namespace arena {

// Plays a battle back from its start: the whole-run function groups the inputs by tick, keeping
// their order within each, and hands the single-tick one its steps to apply just before the
// arena's tick.
void runStampedTick(ArenaForm &arena, Tick tick, std::span<const StampedInput> inputs)
{
    for (const PaddleSide paddle : {PaddleSide::P1, PaddleSide::P2})
        for (const StampedInput &input : inputs)
            if (input.tick == tick && input.paddle == paddle)
                arena.applyStep(paddle, input.step);
    arena.ArenaTick();
}

std::vector<ArenaState> playStamped(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &start,
                                    std::span<const StampedInput> inputs, Tick ticks)
{
    std::map<Tick, std::vector<StampedInput>> byTick;
    for (const StampedInput &input : inputs)
        byTick[input.tick].push_back(input);
    restoreState(arena, random, start);
    std::vector<ArenaState> states;
    // The timer is looked at before each tick, so a tick that turns it off is still run and its
    // state recorded, as the last one.
    for (Tick tick = 1; tick <= ticks && arena.Timer1.Enabled(); ++tick) {
        const auto found = byTick.find(tick);
        runStampedTick(arena, tick, found == byTick.end() ? std::span<const StampedInput>() : found->second);
        states.push_back(captureState(arena, random));
    }
    return states;
}

} // namespace arena
