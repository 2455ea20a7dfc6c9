// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A battle as a pure function of its start and its stamped inputs: one tick at a time, or a whole run.
#pragma once

#include "ArenaState.h"
#include "StampedInput.h"

#include <span>
#include <vector>

namespace arena {

// Runs one tick: first the steps stamped for it, Torvak's then Melzin's, each side's in the order given, then
// ArenaTick. Inputs stamped for other ticks are skipped.
void runStampedTick(ArenaForm &arena, Tick tick, std::span<const StampedInput> inputs);

// Plays from a start, with the given inputs in any order, for at most the given ticks or to the battle's end: the
// state after each tick run, the first after tick 1. The arena's exits open their boxes as in any battle.
std::vector<ArenaState> playStamped(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &start,
                                    std::span<const StampedInput> inputs, Tick ticks);

} // namespace arena
