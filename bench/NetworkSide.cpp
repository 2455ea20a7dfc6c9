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
    keysAtBoxFirstRun += o.keysAtBoxFirstRun;
    keysAtBoxSecondRun += o.keysAtBoxSecondRun;
    keysToTheBox += o.keysToTheBox;
    keysLateAtBox += o.keysLateAtBox;
    keysLateAhead += o.keysLateAhead;
    keysLateInStep += o.keysLateInStep;
    keysLateOther += o.keysLateOther;
    keyTicksTotal += o.keyTicksTotal;
    keyTicksWorst = std::max(keyTicksWorst, o.keyTicksWorst);
    lateWorst = std::max(lateWorst, o.lateWorst);
    lateTicks += o.lateTicks;
    inStepWaits += o.inStepWaits;
    caughtUp += o.caughtUp;
    heldBox += o.heldBox;
    heldAfterBox += o.heldAfterBox;
    heldAhead += o.heldAhead;
    heldOther += o.heldOther;
    exitsTakenAway += o.exitsTakenAway;
    aheadSum += o.aheadSum;
    aheadSamples += o.aheadSamples;
    aheadWorst = std::max(aheadWorst, o.aheadWorst);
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

Side::Side(const arena::ArenaState &start, PaddleSide local, Tick inputDelay, std::uint64_t seed,
           runtime::Network &network, Stepping stepping)
    : m_battle(m_game.arena(), m_game.random, start, local, inputDelay), m_player(m_game.arena(), local, seed),
      m_network(network), m_stepping(stepping)
{
    m_network.setHandlers({[](runtime::Network::Bytes bytes) {
                               const netplay::Parsed parsed = netplay::parse(bytes, joinCode, gameVersion);
                               return runtime::Network::Admission{
                                   parsed.message && std::holds_alternative<netplay::Hello>(*parsed.message), {}};
                           },
                           [this](runtime::Network::Bytes bytes) { receive(bytes); }, {}});
}

void Side::look(std::int64_t nowMs)
{
    const std::optional<Step> step = m_player.look(!m_battle.over() && m_battle.presentState().running);
    if (!step)
        return;
    if (nowMs < m_boxOpenUntilMs) {
        ++m_measures.keysToTheBox; // the box has the keys, as at one keyboard
        return;
    }
    const StampedInput input = m_battle.pressLocal(*step);
    m_made.push_back(input);
    // Held for a box at the release: made before the box's tick was confirmed, or while the other answered.
    const std::optional<arena::RollbackBattle::Hold> held =
        m_waiting ? std::optional(m_battle.hold()) : std::nullopt;
    m_pending.push_back({input.tick, m_measures.fires, m_waiting, held, 0});
}

void Side::fire(std::int64_t nowMs)
{
    m_nowMs = nowMs;
    if (nowMs >= m_boxOpenUntilMs) {
        ++m_measures.fires;
        ++m_gridFires;
        runTick();
        collectConfirmed();
    }
    sendProgress();
}

void Side::poll(std::int64_t nowMs)
{
    m_nowMs = nowMs;
    m_network.poll();
}

// Runs the ticks the battle's timer makes due, and measures how late the first of them comes after its grid point.
// The grid starts afresh at a box's tick and again at the tick after it, as the game's timer does when the box
// closes; the box's own wait is measured apart, and so are the intervals the timer held back to keep step.
void Side::runTick()
{
    const Tick from = m_battle.present();
    const arena::ArenaState before = m_battle.presentState();
    const int inStepBefore = m_battle.counts().inStepWaits;
    const std::int64_t start = cpuNow();
    const int ran = m_stepping == Stepping::Game ? m_battle.onTimer() : int(m_battle.advance());
    m_measures.advanceNs += nanosSince(start);
    measureHolds(ran, before);
    m_gridInStep += m_battle.counts().inStepWaits - inStepBefore;
    m_waiting = ran == 0 && !m_battle.over() && m_battle.hold() != arena::RollbackBattle::Hold::InStep;
    const arena::ArenaState &after = m_battle.presentState();
    const bool box = ran > 0
                     && (after.livesP1 != before.livesP1 || after.livesP2 != before.livesP2 || !after.running);
    measureKeysShown(from, box ? m_battle.present() : -1);
    if (ran == 0)
        return;
    if (m_afterBox) { // the first tick after a box: how long the battle held after this player answered
        const int held = m_gridFires - 1;
        m_measures.boxWaitTotal += held;
        m_measures.boxWaitWorst = std::max(m_measures.boxWaitWorst, held);
        m_afterBox = false;
        m_gridFires = 1;
        m_gridTicks = 0;
        m_gridInStep = 0;
    }
    const int late = m_gridFires - m_gridInStep - (m_gridTicks + 1);
    m_gridTicks += ran;
    if (box) {
        const int boxLate = m_gridFires - m_gridInStep - m_gridTicks;
        ++m_measures.boxes;
        m_measures.boxWaitTotal += boxLate;
        m_measures.boxWaitWorst = std::max(m_measures.boxWaitWorst, boxLate);
        m_gridFires = m_gridTicks = m_gridInStep = 0;
        m_afterBox = after.running;
        if (after.running)
            m_boxOpenUntilMs = m_nowMs + m_player.readBoxMs();
        if (ran == 1)
            return;
    }
    m_measures.lateWorst = std::max(m_measures.lateWorst, late);
    m_measures.lateTicks += late > 1 ? 1 : 0;
}

void Side::measureHolds(int ran, const arena::ArenaState &before)
{
    using Hold = arena::RollbackBattle::Hold;
    const arena::ArenaState &after = m_battle.presentState();
    const bool box = after.livesP1 != before.livesP1 || after.livesP2 != before.livesP2 || !after.running;
    if (ran > 0 && m_lastHold == Hold::Box && !box)
        ++m_measures.exitsTakenAway;
    m_lastHold = ran > 0 ? Hold::None : m_battle.hold();
    if (ran > 0 || m_battle.over())
        return;
    const Hold hold = m_battle.hold();
    (hold == Hold::Box ? m_measures.heldBox : hold == Hold::AfterBox ? m_measures.heldAfterBox
     : hold == Hold::TooFarAhead ? m_measures.heldAhead : m_measures.heldOther) += 1;
}

// A key shows on the local screen at the first tick of the timer after which the present includes its tick.
void Side::measureKeysShown(Tick from, Tick boxTick)
{
    using Hold = arena::RollbackBattle::Hold;
    const Tick present = m_battle.present();
    std::erase_if(m_pending, [&](Pending &key) {
        const bool ranOther = present > from && !(present == from + 1 && present == boxTick);
        if (key.tick > present) {
            if (!key.lateFor) // a box's tick run at the first tick of the timer counts as a hold for the box
                key.lateFor = boxTick >= 0 ? Hold::Box : m_battle.hold();
            key.runsSince += ranOther ? 1 : 0;
            return false;
        }
        const int ticks = int(m_measures.fires - key.fire);
        ++m_measures.keys;
        m_measures.keysAtNextTick += ticks == 1 ? 1 : 0;
        m_measures.keysWhileWaiting += key.waiting ? 1 : 0;
        const Hold why = key.lateFor.value_or(Hold::None);
        if (ticks > 1 && (why == Hold::Box || why == Hold::AfterBox)) {
            ++m_measures.keysLateAtBox;
            m_measures.keysAtBoxFirstRun += key.runsSince == 0 ? 1 : 0;
            m_measures.keysAtBoxSecondRun += key.runsSince == 1 ? 1 : 0;
        } else if (ticks > 1) {
            (why == Hold::TooFarAhead ? m_measures.keysLateAhead
             : why == Hold::InStep    ? m_measures.keysLateInStep
                                      : m_measures.keysLateOther) += 1;
        }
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
    m_measures.inStepWaits = m_battle.counts().inStepWaits;
    m_measures.caughtUp = m_battle.counts().caughtUp;
}

// As the game's session: the steps the other side lacks, when there are any, and the last confirmed checksum.
void Side::sendProgress()
{
    netplay::Inputs inputs{m_battle.remoteThrough(), m_peerHas,
                           std::min(m_battle.localThrough(), m_peerHas + netplay::maxSpan), {}};
    if (inputs.through > inputs.after) {
        for (const StampedInput &step : m_battle.localInputs(inputs.after, inputs.through))
            inputs.steps.push_back({step.tick, step.step});
        m_network.send(encode(inputs, joinCode), runtime::Network::Delivery::Unreliable);
    }
    const Tick confirmed = m_battle.confirmed();
    m_network.send(encode(netplay::Checksum{confirmed, *m_battle.confirmedChecksum(confirmed)}, joinCode),
                   runtime::Network::Delivery::Unreliable);
}

void Side::receive(runtime::Network::Bytes bytes)
{
    const netplay::Parsed parsed = netplay::parse(bytes, joinCode, gameVersion);
    if (!parsed.message)
        return;
    m_measures.longestSilenceMs = std::max(m_measures.longestSilenceMs, m_nowMs - m_lastHeardMs);
    m_lastHeardMs = m_nowMs;
    if (const auto *inputs = std::get_if<netplay::Inputs>(&*parsed.message)) {
        m_peerHas = std::max(m_peerHas, inputs->acknowledged);
        std::vector<StampedInput> steps;
        for (const auto &stamped : inputs->steps)
            steps.push_back({stamped.tick, otherThan(m_battle.local()), stamped.step});
        timedReceive(inputs->after, inputs->through, steps);
        m_battle.receiveRemoteProgress(inputs->through, inputs->acknowledged);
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
