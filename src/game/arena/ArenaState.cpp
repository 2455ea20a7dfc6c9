// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving, restoring and summing up the arena's state.
#include "ArenaState.h"

#include "Arena.h"
#include "runtime/RandomMemory.h"

#include <bit>

namespace arena {

namespace {

class Fnv1a
{
public:
    // Takes the low bytes of value, lowest first, by shifting rather than by reading memory, so
    // the machine's byte order has no effect. For 0x0128 in 2 bytes it mixes in 0x28, then 0x01.
    void add(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 0x100000001B3ull;
        }
    }
    // The unsigned cast keeps the bit pattern: -1 goes in as 0xFF, 0xFF.
    void add(std::int16_t value) { add(std::uint16_t(value), 2); }
    void add(float value) { add(std::bit_cast<std::uint32_t>(value), 4); }
    std::uint64_t hash() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

} // namespace

ArenaState captureState(const ArenaForm &arena, const runtime::RandomMemory &random)
{
    // The values must follow the field order of ArenaState; many neighbours share a type, so a
    // swapped pair would still compile.
    return {arena.livesP1,           arena.livesP2,          arena.ballDir,       arena.ballSpeedX,
            arena.ballSpeedY,        arena.imgBall.Left(),   arena.imgBall.Top(), arena.imgP1.Left(),
            arena.imgP1.Top(),       arena.imgP2.Left(),     arena.imgP2.Top(),   arena.Timer1.Enabled(),
            random.state()};
}

// Mirrors captureState field by field. A field added to the state has to be added in both and in
// checksumOf, or it is lost on restore or ignored in the comparison.
void restoreState(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &state)
{
    arena.livesP1 = state.livesP1;
    arena.livesP2 = state.livesP2;
    arena.ballDir = state.ballDir;
    arena.ballSpeedX = state.ballSpeedX;
    arena.ballSpeedY = state.ballSpeedY;
    arena.imgBall.setLeft(state.ballLeft);
    arena.imgBall.setTop(state.ballTop);
    arena.imgP1.setLeft(state.p1Left);
    arena.imgP1.setTop(state.p1Top);
    arena.imgP2.setLeft(state.p2Left);
    arena.imgP2.setTop(state.p2Top);
    arena.Timer1.setEnabled(state.running);
    random.setState(state.random);
}

// Needs Form_Load to have run, since that sets the exit lives, the direction and the speeds.
ArenaState startOf(const ArenaForm &loadedArena, std::uint64_t seed)
{
    // Lets captureState read the seed as if from a generator, leaving any real one untouched.
    class Seed : public runtime::RandomMemory
    {
    public:
        explicit Seed(std::uint64_t value) : m_value(value) {}
        std::uint64_t state() const override { return m_value; }
        void setState(std::uint64_t value) override { m_value = value; }

    private:
        std::uint64_t m_value;
    };
    return captureState(loadedArena, Seed(seed));
}

std::uint64_t checksumOf(const ArenaState &state)
{
    Fnv1a sum;
    // Order and byte widths are part of the result: changing either gives a different sum for the
    // same state, so both sides of a battle must agree on them.
    for (const std::int16_t value : {state.livesP1, state.livesP2, state.ballSpeedX, state.ballSpeedY})
        sum.add(value);
    sum.add(std::uint8_t(state.ballDir), 1);
    for (const float value :
         {state.ballLeft, state.ballTop, state.p1Left, state.p1Top, state.p2Left, state.p2Top})
        sum.add(value);
    sum.add(state.running ? 1 : 0, 1);
    sum.add(state.random, 8);
    return sum.hash();
}

} // namespace arena
