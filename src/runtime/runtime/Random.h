// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's pseudo-random generator: splitmix64 steps, with a reseed that mixes its value into the state.
#pragma once

#include "RandomMemory.h"
#include "Services.h"

#include <cstdint>

namespace runtime {

class MixingRandom : public RandomSource, public RandomMemory
{
public:
    explicit MixingRandom(std::uint64_t state) : m_state(state) {}
    void randomize(double seed) override;
    float next() override;
    std::uint64_t state() const override { return m_state; }
    void setState(std::uint64_t state) override { m_state = state; }

private:
    std::uint64_t step();
    std::uint64_t m_state;
};

} // namespace runtime
