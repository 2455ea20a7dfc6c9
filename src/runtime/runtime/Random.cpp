// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's pseudo-random generator.
#include "Random.h"

#include <bit>

namespace runtime {

std::uint64_t MixingRandom::step()
{
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void MixingRandom::randomize(double seed)
{
    // The value is folded into the state, never put in its place, so the same seed does not restart a sequence.
    m_state ^= std::bit_cast<std::uint64_t>(seed + 0.0) * 0xD6E8FEB86659FD93ull;
    m_state = step();
}

float MixingRandom::next()
{
    // 24 random bits give every float in [0, 1) on a grid of 2^-24, and never 1.
    return float(step() >> 40) * (1.0f / 16777216.0f);
}

} // namespace runtime
