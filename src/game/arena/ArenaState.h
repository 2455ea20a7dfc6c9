// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena's whole state between two ticks, as plain data: what rollback saves and restores, and what the two sides
// of a network battle compare by its checksum.
#pragma once

#include "BallDir.h"

#include <cstdint>

namespace runtime {
class RandomMemory;
}

namespace arena {

class ArenaForm;

struct ArenaState
{
    std::int16_t livesP1 = 0;
    std::int16_t livesP2 = 0;
    BallDir ballDir = BallDir::dl;
    std::int16_t ballSpeedX = 0;
    std::int16_t ballSpeedY = 0;
    float ballLeft = 0;
    float ballTop = 0;
    float p1Left = 0;
    float p1Top = 0;
    float p2Left = 0;
    float p2Top = 0;
    bool running = true;     // Timer1 is on: the battle has not ended
    std::uint64_t random = 0; // the generator the hole draws from

    bool operator==(const ArenaState &) const = default;
};

ArenaState captureState(const ArenaForm &arena, const runtime::RandomMemory &random);
void restoreState(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &state);
// The state of a freshly loaded arena with the hole's generator at the battle's seed.
ArenaState startOf(const ArenaForm &loadedArena, std::uint64_t seed);

// FNV-1a over the fields in a fixed order, little-endian, floats by their bits: equal on every machine for equal
// states.
std::uint64_t checksumOf(const ArenaState &state);

} // namespace arena
