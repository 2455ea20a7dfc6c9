// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One game of a network battle in virtual time: its scripted player, its messages and its measures.
#include "NetworkSide.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace netbench {

namespace {

// The CPU time this thread has used, in nanoseconds: a wait for another process on the shared machine adds none.
std::int64_t cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t nanosSince(std::int64_t start)
{
    return cpuNow() - start;
}

PaddleSide otherThan(PaddleSide side)
{
    return side == PaddleSide::P1 ? PaddleSide::P2 : PaddleSide::P1;
}

} // namespace

ScriptedPlayer::ScriptedPlayer(arena::ArenaForm &arena, PaddleSide paddle, std::uint64_t seed)
    : m_seat(arena.seatAt(paddle == PaddleSide::P1 ? &arena::ArenaForm::imgP1 : &arena::ArenaForm::imgP2)),
      m_draw(seed)
{
}

std::optional<Step> ScriptedPlayer::look(bool battleGoesOn)
{
    if (!battleGoesOn) {
        m_seen.clear();
        return std::nullopt;
    }
    const arena::Sight now = arena::sightFrom(m_seat);
    if (!m_seen.empty() && now.dir != m_seen.back().dir)
        m_lag = between(fastestNoticeMs, slowestNoticeMs) / lookMs;
    m_seen.push_back(now);
    if (m_seen.size() > std::size_t(slowestNoticeMs / lookMs + 1))
        m_seen.pop_front();
    m_sinceMove = std::min(m_sinceMove + lookMs, moveEveryMs);
    if (int(m_seen.size()) <= m_lag)
        return std::nullopt;
    const arena::Sight &seen = m_seen[m_seen.size() - 1 - std::size_t(m_lag)];
    if (seen.dir != m_aimedAt) {
        m_aimedAt = seen.dir;
        m_aim = float(between(-aimErrorTwips, aimErrorTwips));
    }
    if (m_sinceMove < moveEveryMs)
        return std::nullopt;
    const float wanted = std::clamp(arena::foreseenTop(m_seat, seen) + m_aim, m_seat.highest, m_seat.lowest);
    const float off = wanted - m_seat.paddle.Top();
    if (std::abs(off) <= m_seat.keyStep / 2)
        return std::nullopt;
    m_sinceMove = 0;
    return off < 0 ? Step::Up : Step::Down;
}

void SideMeasures::add(const SideMeasures &o)
{
    ticks += o.ticks;
    fires += o.fires;
    keys += o.keys;
    keysAtNextTick += o.keysAtNextTick;
    keysWhileWaiting += o.keysWhileWaiting;
    keyTicksTotal += o.keyTicksTotal;
    keyTicksWorst = std::max(keyTicksWorst, o.keyTicksWorst);
    lateWorst = std::max(lateWorst, o.lateWorst);
    boxes += o.boxes;
    boxWaitTotal += o.boxWaitTotal;
    boxWaitWorst = std::max(boxWaitWorst, o.boxWaitWorst);
    rollbacks += o.rollbacks;
    rerunTicks += o.rerunTicks;
    rollbackNs += o.rollbackNs;
    advanceNs += o.advanceNs;
    desyncs += o.desyncs;
    compared += o.compared;
    longestSilenceMs = std::max(longestSilenceMs, o.longestSilenceMs);
}

Side::Side(const arena::ArenaState &start, PaddleSide local, Tick inputDelay, std::uint64_t seed)
    : m_battle(m_game.arena(), m_game.random, start, local, inputDelay), m_player(m_game.arena(), local, seed)
{
}

void Side::look()
{
    const std::optional<Step> step = m_player.look(!m_battle.over() && m_battle.presentState().running);
    if (!step)
        return;
    const StampedInput input = m_battle.pressLocal(*step);
    m_made.push_back(input);
    m_pending.push_back({input.tick, m_measures.fires, m_waiting});
}

void Side::fire(std::int64_t nowMs, Link &out)
{
    ++m_measures.fires;
    ++m_gridFires;
    runTick();
    measureKeysShown();
    collectConfirmed();
    out.send(inputsMessage(), nowMs);
    const Tick confirmed = m_battle.confirmed();
    out.send(encode(netplay::Checksum{confirmed, *m_battle.confirmedChecksum(confirmed)}, joinCode), nowMs);
}

// Runs the battle's next tick, and measures how late it comes after its grid point; the grid starts again after
// a box, as the game's timer does when the box closes.
void Side::runTick()
{
    const arena::ArenaState before = m_battle.presentState();
    const std::int64_t start = cpuNow();
    const bool ran = m_battle.advance();
    m_measures.advanceNs += nanosSince(start);
    m_waiting = !ran && !m_battle.over();
    if (!ran)
        return;
    ++m_gridTicks;
    const int late = m_gridFires - m_gridTicks;
    const arena::ArenaState &after = m_battle.presentState();
    if (after.livesP1 != before.livesP1 || after.livesP2 != before.livesP2 || !after.running) {
        ++m_measures.boxes;
        m_measures.boxWaitTotal += late;
        m_measures.boxWaitWorst = std::max(m_measures.boxWaitWorst, late);
        m_gridFires = m_gridTicks = 0;
    } else {
        m_measures.lateWorst = std::max(m_measures.lateWorst, late);
    }
}

// A key shows on the local screen at the first tick of the timer after which the present includes its tick.
void Side::measureKeysShown()
{
    std::erase_if(m_pending, [this](const Pending &key) {
        if (key.tick > m_battle.present())
            return false;
        const int ticks = int(m_measures.fires - key.fire);
        ++m_measures.keys;
        m_measures.keysAtNextTick += ticks == 1 ? 1 : 0;
        m_measures.keysWhileWaiting += key.waiting ? 1 : 0;
        m_measures.keyTicksTotal += ticks;
        m_measures.keyTicksWorst = std::max(m_measures.keyTicksWorst, ticks);
        return true;
    });
}

void Side::collectConfirmed()
{
    while (Tick(m_sums.size()) < m_battle.confirmed())
        m_sums.push_back(m_battle.confirmedChecksum(Tick(m_sums.size()) + 1).value_or(0));
    m_measures.ticks = m_battle.confirmed();
    m_measures.rollbacks = m_battle.counts().rollbacks;
    m_measures.rerunTicks = m_battle.counts().rerunTicks;
}

std::vector<std::uint8_t> Side::inputsMessage() const
{
    netplay::Inputs inputs{m_battle.remoteThrough(), m_peerHas,
                           std::min(m_battle.localThrough(), m_peerHas + netplay::maxSpan), {}};
    for (const StampedInput &step : m_battle.localInputs(inputs.after, inputs.through))
        inputs.steps.push_back({step.tick, step.step});
    return encode(inputs, joinCode);
}

void Side::receive(const std::vector<std::uint8_t> &bytes, std::int64_t nowMs)
{
    const netplay::Parsed parsed = netplay::parse(bytes, joinCode, gameVersion);
    if (!parsed.message)
        return;
    m_measures.longestSilenceMs = std::max(m_measures.longestSilenceMs, nowMs - m_lastHeardMs);
    m_lastHeardMs = nowMs;
    if (const auto *inputs = std::get_if<netplay::Inputs>(&*parsed.message)) {
        m_peerHas = std::max(m_peerHas, inputs->acknowledged);
        std::vector<StampedInput> steps;
        for (const auto &stamped : inputs->steps)
            steps.push_back({stamped.tick, otherThan(m_battle.local()), stamped.step});
        timedReceive(inputs->after, inputs->through, steps);
    } else if (const auto *checksum = std::get_if<netplay::Checksum>(&*parsed.message)) {
        const auto mine = m_battle.confirmedChecksum(checksum->tick);
        m_measures.compared += mine ? 1 : 0;
        m_measures.desyncs += mine && *mine != checksum->sum ? 1 : 0;
    }
    collectConfirmed();
}

// The time of a message that rolls back is the cost of re-running: the restore and the ticks run again.
void Side::timedReceive(Tick after, Tick through, const std::vector<StampedInput> &steps)
{
    const int rollbacksBefore = m_battle.counts().rollbacks;
    const std::int64_t start = cpuNow();
    m_battle.receiveRemote(after, through, steps);
    const std::int64_t spent = nanosSince(start);
    if (m_battle.counts().rollbacks != rollbacksBefore)
        m_measures.rollbackNs += spent;
}

} // namespace netbench
