// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Rollback over one arena: prediction, restore and re-run, and the rule that events wait for confirmed ticks.
#include "RollbackBattle.h"

#include "Arena.h"
#include "StampedRun.h"

#include <algorithm>
#include <limits>

namespace arena {

RollbackBattle::RollbackBattle(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &start,
                               PaddleSide local, Tick inputDelay)
    : m_arena(arena), m_random(random), m_local(local), m_delay(inputDelay), m_localThrough(inputDelay)
{
    restoreState(m_arena, m_random, start);
    m_states.push_back(start);
    m_checksums[0] = checksumOf(start);
}

StampedInput RollbackBattle::pressLocal(Step step)
{
    const StampedInput input{m_localThrough + 1, m_local, step};
    m_inputs[input.tick].push_back(input);
    return input;
}

bool RollbackBattle::receiveRemote(Tick after, Tick through, std::span<const StampedInput> inputs)
{
    // The remote player finalises a tick when it tries to run it, and runs at most maxPrediction ahead of us.
    const Tick reach = m_localThrough + maxPrediction + 1 + m_delay;
    if (after > m_remoteThrough || through <= m_remoteThrough || through > reach || after < 0)
        return false;
    const PaddleSide remote = m_local == PaddleSide::P1 ? PaddleSide::P2 : PaddleSide::P1;
    Tick firstNew = std::numeric_limits<Tick>::max(); // no step: the prediction held
    for (const StampedInput &input : inputs) {
        if (input.paddle != remote || input.tick <= m_remoteThrough || input.tick > through)
            continue;
        m_inputs[input.tick].push_back(input);
        firstNew = std::min(firstNew, input.tick);
    }
    m_remoteThrough = through;
    // The prediction was no step: a tick already run with a remote step in it ran wrong.
    if (firstNew <= present()) {
        const Tick end = present();
        rollBackTo(firstNew - 1);
        ++m_counts.rollbacks;
        const Tick before = present();
        runTo(end);
        m_counts.rerunTicks += present() - before;
    }
    settle();
    return true;
}

bool RollbackBattle::advance()
{
    if (m_over)
        return false;
    const Tick next = present() + 1;
    m_localThrough = std::max(m_localThrough, next + m_delay);
    if (next > m_remoteThrough + maxPrediction || !mayRun(next)) {
        ++m_counts.waits;
        return false;
    }
    runNext();
    settle();
    if (m_syncCheck > 0)
        checkSync();
    return true;
}

// A tick whose remote steps are not all known may run on a prediction, unless it would take an exit or follows one.
bool RollbackBattle::mayRun(Tick tick) const
{
    return tick <= m_remoteThrough || (tick != m_exitTick + 1 && !m_arena.exitDue());
}

void RollbackBattle::runNext()
{
    const Tick tick = present() + 1;
    const auto found = m_inputs.find(tick);
    if (m_arena.exitDue())
        m_exitTick = tick; // only ever a confirmed tick
    runStampedTick(m_arena, tick, found == m_inputs.end() ? std::span<const StampedInput>() : found->second);
    m_states.push_back(captureState(m_arena, m_random));
    if (!m_states.back().running)
        m_over = true; // only ever on a confirmed tick: an unconfirmed one never takes an exit
}

// Restores the state after a tick that is not older than the confirmed one.
void RollbackBattle::rollBackTo(Tick after)
{
    m_states.resize(std::size_t(after - m_base + 1));
    restoreState(m_arena, m_random, m_states.back());
}

// Runs towards a tick, stopping where a tick may not run yet or the battle ends.
void RollbackBattle::runTo(Tick end)
{
    while (present() < end && !m_over && mayRun(present() + 1))
        runNext();
}

void RollbackBattle::settle()
{
    const Tick target = std::min(present(), m_remoteThrough);
    while (m_base < target) {
        m_states.pop_front();
        ++m_base;
        m_checksums[m_base] = checksumOf(m_states.front());
    }
    while (!m_checksums.empty() && m_checksums.begin()->first <= m_base - checksumsKept)
        m_checksums.erase(m_checksums.begin());
}

void RollbackBattle::checkSync()
{
    const Tick from = std::max(m_base, present() - m_syncCheck);
    const Tick end = present();
    const std::vector<ArenaState> expected(m_states.begin() + (from - m_base + 1), m_states.end());
    rollBackTo(from);
    runTo(end);
    const bool same = present() == end && std::equal(expected.begin(), expected.end(),
                                                       m_states.begin() + (from - m_base + 1), m_states.end());
    if (!same)
        ++m_counts.syncMismatches;
}

std::vector<StampedInput> RollbackBattle::localInputs(Tick after, Tick through) const
{
    std::vector<StampedInput> found;
    for (auto it = m_inputs.upper_bound(after); it != m_inputs.end() && it->first <= through; ++it)
        for (const StampedInput &input : it->second)
            if (input.paddle == m_local)
                found.push_back(input);
    return found;
}

std::optional<std::uint64_t> RollbackBattle::confirmedChecksum(Tick tick) const
{
    const auto found = m_checksums.find(tick);
    if (found == m_checksums.end())
        return std::nullopt;
    return found->second;
}

} // namespace arena
