// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Rollback over one arena: prediction, restore and re-run, and the rule that events wait for confirmed ticks.
#include "RollbackBattle.h"

#include "Arena.h"
#include "StampedRun.h"

#include <algorithm>
#include <cstdlib>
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
    m_keyPending = true;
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
    m_hold = holdAt(next);
    if (m_hold != Hold::None) {
        ++m_counts.waits;
        return false;
    }
    runNext();
    settle();
    if (m_syncCheck > 0)
        checkSync();
    return true;
}

int RollbackBattle::onTimer()
{
    if (m_over)
        return 0;
    ++m_due;
    if (runsAhead()) {
        --m_due;
        ++m_counts.inStepWaits;
        m_hold = Hold::InStep;
    }
    int ran = 0;
    while (present() < m_due && advance()) {
        ++ran;
        if (present() == m_exitTick) {
            m_due = present(); // the box held the timer
            break;
        }
    }
    if (m_hold == Hold::AfterBox)
        m_due = present(); // the battle holds until both players have answered the box
    m_counts.caughtUp += std::max(0, ran - 1);
    if (ran > 0)
        m_keyPending = false;
    return ran;
}

// Our lead (our final ticks beyond his that we have) less his (his beyond ours that he had) is twice how far we run
// ahead of him, whatever the network's delay; over each window we hold back that many ticks, one a tick of the
// timer. A box holds both games on their own, so it starts the count afresh.
bool RollbackBattle::runsAhead()
{
    if (m_remoteLeadAt < 0 || m_hold == Hold::Box || m_hold == Hold::AfterBox || m_exitTick == present()) {
        m_leadSamples = m_leadSum = 0;
        m_holdBack = 0;
        return false;
    }
    const Tick lead = m_localThrough - m_remoteThrough;
    if (++m_leadSamples > 0)
        m_leadSum += lead - m_remoteLead;
    if (m_leadSamples == inStepWindow) {
        m_holdBack = std::max(0, (2 * m_leadSum + inStepWindow) / (4 * inStepWindow)); // from three quarters of a tick
        // The other game sees a hold only a round trip later (our lead and his together): judge again after that.
        m_leadSamples = m_holdBack > 0 ? -std::clamp(lead + m_remoteLead, 0, 2 * maxPrediction) : 0;
        m_leadSum = 0;
    }
    if (m_holdBack == 0 || m_keyPending)
        return false; // a key released since the last tick shows first
    --m_holdBack;
    return true;
}

void RollbackBattle::receiveRemoteProgress(Tick through, Tick acknowledged)
{
    const Tick reach = maxPrediction + m_delay + 1;
    if (through < m_remoteLeadAt || acknowledged < 0 || acknowledged > m_localThrough
        || std::abs(through - acknowledged) > reach)
        return;
    m_remoteLeadAt = through;
    m_remoteLead = through - acknowledged;
}

RollbackBattle::Hold RollbackBattle::holdAt(Tick tick) const
{
    if (tick > m_remoteThrough + maxPrediction)
        return Hold::TooFarAhead;
    if (tick <= m_remoteThrough)
        return Hold::None;
    if (tick == m_exitTick + 1)
        return Hold::AfterBox;
    return m_arena.exitDue() ? Hold::Box : Hold::None;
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
