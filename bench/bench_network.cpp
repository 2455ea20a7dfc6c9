// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How well network battles play: whole battles between two games over a simulated network in virtual time, a
// scripted player at each paddle, each battle checked tick for tick against the same steps at one keyboard; prints
// the table of desyncs, key and tick lateness, rollbacks and their cost, and how soon a vanished peer is noticed.
//   bench_network [BATTLES] [--one-tick-per-timer-tick]   (default 1000 battles in each row; the option steps each
//   battle as the game did before it caught up and kept step, to compare)
#include "NetworkSide.h"

#include "arena/StampedRun.h"
#include "doubles/SimulatedNetwork.h"
#include "netplay/NetworkSession.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace netbench;

namespace {

// The game's session rule: no message for this long, and the other side is gone.
constexpr std::int64_t peerTimeoutMs = netplay::NetworkSession::silenceMs;
// A battle still going after an hour of play is counted as unfinished.
constexpr std::int64_t longestMs = 3'600'000;

using doubles::LinkConditions;

struct Row
{
    const char *network;
    LinkConditions link;
    std::int32_t speedMs;
    Tick inputDelay;
    bool vanish;   // one side stops at a random moment of the battle, without a word
    int driftPpm;  // the host's clock runs this much fast, the joiner's this much slow, in millionths
};

// The joiner's battle starts when the host's start message reaches it, its timer this much after that.
constexpr int joinerPhaseMs = 7;

Stepping stepping = Stepping::Game;

struct Totals
{
    int battles = 0;
    int unfinished = 0;
    std::int64_t ticksUnlike = 0;   // confirmed ticks on either side unlike the one-keyboard battle's
    int boxesUnlike = 0;            // battles whose boxes on either side differ from the one-keyboard battle's
    double sideSeconds = 0;         // the game time both sides played, summed
    std::int64_t reordered = 0;
    std::int64_t aheadSum = 0;      // how far the host's present ran ahead of the joiner's, boxes aside, summed
    std::int64_t aheadSamples = 0;
    int aheadWorst = 0;
    int falseAlarms = 0;            // battles in which a side's timeout would have fired though the peer was there
    int vanished = 0;               // battles in which the peer vanished before the end
    int noticed = 0;                // ... and was noticed
    std::int64_t noticeTotalMs = 0; // from the peer's last message sent to the timeout, summed
    std::int64_t noticeWorstMs = 0;
    SideMeasures sides;
};

struct Battle
{
    Battle(const Row &row, int index);
    void play();
    void checkAgainstOneKeyboard(Totals &totals);
    void addTo(Totals &totals);

    const Row &row;
    std::mt19937_64 draw;
    SeededGame keyboard;
    arena::ArenaState start;
    doubles::VirtualScheduler netClock;
    doubles::SimulatedNetwork net;
    Side host;
    Side joiner;
    int hostLook;
    int joinerLook;
    bool hostVanishes;
    std::int64_t vanishAtMs;
    std::int64_t nowMs = 0;
    std::optional<std::int64_t> noticedAfterMs;
    std::int64_t aheadSum = 0;
    std::int64_t aheadSamples = 0;
    int aheadWorst = 0;
};

std::uint64_t seedOf(const Row &row, int index)
{
    return std::uint64_t(row.speedMs) << 48 | std::uint64_t(row.inputDelay) << 40
           | std::uint64_t(row.link.oneWayMs) << 24 | std::uint64_t(row.vanish) << 20
           | std::uint64_t(row.driftPpm != 0) << 19 | unsigned(index);
}

Battle::Battle(const Row &row, int index)
    : row(row),
      draw(seedOf(row, index)),
      start(arena::startOf(keyboard.arena(), draw())),
      net(netClock, row.link, draw()),
      host(start, PaddleSide::P1, row.inputDelay, draw(), net.host(), stepping),
      joiner(start, PaddleSide::P2, row.inputDelay, draw(), net.joiner(), stepping),
      hostLook(int(draw() % ScriptedPlayer::lookMs)),
      joinerLook(int(draw() % ScriptedPlayer::lookMs)),
      hostVanishes(index % 2 == 0),
      vanishAtMs(row.vanish ? std::int64_t(1000 + draw() % 19'000) : longestMs)
{
}

// Millisecond by millisecond: messages arrive, players look, and each side's timer fires on its own grid, its clock
// off by the row's drift. The joiner's hello is admitted before the battle; the host's Do Battle starts the host's
// battle at 0 ms and the joiner's when the start message reaches it (the reliable delay), its timer 7 ms later.
void Battle::play()
{
    net.joiner().send(encode(netplay::Hello{gameVersion}, joinCode), runtime::Network::Delivery::Reliable);
    netClock.advanceMs(row.link.oneWayMs);
    net.host().poll();
    const double hostPeriod = row.speedMs * (1.0 + row.driftPpm / 1e6);
    const double joinerPeriod = row.speedMs * (1.0 - row.driftPpm / 1e6);
    double hostNext = 0;
    double joinerNext = row.link.oneWayMs + joinerPhaseMs;
    for (; nowMs < longestMs && !(host.battle().over() && joiner.battle().over()); ++nowMs, netClock.advanceMs(1)) {
        const bool hostHere = !hostVanishes || nowMs < vanishAtMs;
        const bool joinerHere = hostVanishes || nowMs < vanishAtMs;
        const bool joinerStarted = nowMs >= row.link.oneWayMs + joinerPhaseMs;
        if (hostHere)
            host.poll(nowMs);
        if (joinerHere)
            joiner.poll(nowMs);
        if (hostHere && nowMs % ScriptedPlayer::lookMs == hostLook)
            host.look(nowMs);
        if (joinerHere && joinerStarted && nowMs % ScriptedPlayer::lookMs == joinerLook)
            joiner.look(nowMs);
        if (hostHere && nowMs >= hostNext) {
            host.fire(nowMs);
            hostNext += hostPeriod;
        }
        if (joinerHere && nowMs >= joinerNext) {
            joiner.fire(nowMs);
            joinerNext += joinerPeriod;
        }
        if (nowMs % row.speedMs == 0 && hostHere && joinerHere && joinerStarted && !host.atBox()
            && !joiner.atBox()) {
            const int ahead = host.battle().present() - joiner.battle().present();
            aheadSum += std::abs(ahead);
            ++aheadSamples;
            aheadWorst = std::max(aheadWorst, std::abs(ahead));
        }
        const Side &stays = hostVanishes ? joiner : host;
        if (row.vanish && nowMs >= vanishAtMs && stays.peerGone(nowMs, peerTimeoutMs)) {
            noticedAfterMs = nowMs - vanishAtMs;
            return;
        }
    }
}

// The one-keyboard battle: both sides' steps played from the same start, for as many ticks as both confirmed.
void Battle::checkAgainstOneKeyboard(Totals &totals)
{
    std::vector<StampedInput> steps = host.made();
    steps.insert(steps.end(), joiner.made().begin(), joiner.made().end());
    const Tick ticks = std::max(host.battle().confirmed(), joiner.battle().confirmed());
    const std::vector<arena::ArenaState> expected =
        arena::playStamped(keyboard.arena(), keyboard.random, start, steps, ticks);
    for (const Side *side : {&host, &joiner}) {
        const std::vector<std::uint64_t> &sums = side->confirmedSums();
        for (std::size_t i = 0; i < sums.size(); ++i)
            totals.ticksUnlike += i >= expected.size() || arena::checksumOf(expected[i]) != sums[i] ? 1 : 0;
        if (!row.vanish && Tick(sums.size()) != Tick(expected.size()))
            totals.ticksUnlike += std::abs(std::int64_t(expected.size()) - std::int64_t(sums.size()));
    }
    if (!row.vanish)
        totals.boxesUnlike += host.game().messages.prompts() != keyboard.messages.prompts()
                                      || joiner.game().messages.prompts() != keyboard.messages.prompts()
                                  ? 1
                                  : 0;
}

void Battle::addTo(Totals &totals)
{
    ++totals.battles;
    totals.sideSeconds += 2.0 * double(nowMs) / 1000.0;
    totals.reordered += net.reordered();
    totals.aheadSum += aheadSum;
    totals.aheadSamples += aheadSamples;
    totals.aheadWorst = std::max(totals.aheadWorst, aheadWorst);
    bool falseAlarm = false;
    for (const Side *side : {&host, &joiner}) {
        totals.sides.add(side->measures());
        falseAlarm = falseAlarm || (!row.vanish && side->measures().longestSilenceMs >= peerTimeoutMs);
    }
    totals.falseAlarms += falseAlarm ? 1 : 0;
    if (row.vanish && nowMs >= vanishAtMs) {
        ++totals.vanished;
        totals.noticed += noticedAfterMs ? 1 : 0;
        totals.noticeTotalMs += noticedAfterMs.value_or(0);
        totals.noticeWorstMs = std::max(totals.noticeWorstMs, noticedAfterMs.value_or(longestMs));
    } else {
        totals.unfinished += host.battle().over() && joiner.battle().over() ? 0 : 1;
    }
}

Totals playRow(const Row &row, int battles)
{
    Totals totals;
    for (int i = 0; i < battles; ++i) {
        Battle battle(row, i);
        battle.play();
        battle.checkAgainstOneKeyboard(totals);
        battle.addTo(totals);
    }
    return totals;
}

double percent(std::int64_t part, std::int64_t whole)
{
    return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
}

void printPlay(const Row &row, const Totals &t)
{
    const SideMeasures &s = t.sides;
    std::printf("| %s | %d | %d | %.1f %% | %d | %d | %lld | %lld | %lld | %lld | %d | %.2f %% (%lld of %lld) | %.2f %% | "
                "%lld: %lld / %lld | %lld / %lld / %lld | %lld | %.2f / %d | %d | %lld | %.1f / %d | %lld | %lld | %.2f / %d | "
                "%lld |\n",
                row.network, row.speedMs, int(row.inputDelay), row.driftPpm / 1e4, t.battles, t.unfinished,
                static_cast<long long>(s.ticks / 2), static_cast<long long>(s.compared),
                static_cast<long long>(s.desyncs), static_cast<long long>(t.ticksUnlike), t.boxesUnlike,
                percent(s.keysAtNextTick, s.keys), static_cast<long long>(s.keysAtNextTick),
                static_cast<long long>(s.keys), percent(s.keysAtNextTick, s.keys - s.keysLateAtBox),
                static_cast<long long>(s.keysLateAtBox), static_cast<long long>(s.keysAtBoxFirstRun),
                static_cast<long long>(s.keysAtBoxSecondRun), static_cast<long long>(s.keysLateAhead),
                static_cast<long long>(s.keysLateInStep), static_cast<long long>(s.keysLateOther),
                static_cast<long long>(s.keysToTheBox), s.keys ? double(s.keyTicksTotal) / double(s.keys) : 0.0,
                s.keyTicksWorst, s.lateWorst, static_cast<long long>(s.lateTicks),
                s.boxes ? double(s.boxWaitTotal) / double(s.boxes) : 0.0, s.boxWaitWorst,
                static_cast<long long>(s.inStepWaits), static_cast<long long>(s.caughtUp),
                t.aheadSamples ? double(t.aheadSum) / double(t.aheadSamples) : 0.0, t.aheadWorst,
                static_cast<long long>(t.reordered));
    std::fflush(stdout);
}

void printCost(const Row &row, const Totals &t)
{
    const SideMeasures &s = t.sides;
    const double rerunUs = s.rerunTicks ? double(s.rollbackNs) / 1000.0 / double(s.rerunTicks) : 0.0;
    std::printf("| %s | %d | %d | %.1f %% | %.2f | %.2f | %.1f | %.2f | %.3f %% | %.2f | %lld | %d |\n", row.network,
                row.speedMs, int(row.inputDelay), row.driftPpm / 1e4, double(s.rollbacks) / t.sideSeconds, double(s.rerunTicks) / t.sideSeconds,
                s.rollbacks ? double(s.rollbackNs) / 1000.0 / double(s.rollbacks) : 0.0, rerunUs,
                100.0 * double(s.rollbackNs) / 1e9 / t.sideSeconds, double(s.advanceNs) / 1000.0 / double(s.fires),
                static_cast<long long>(s.longestSilenceMs), t.falseAlarms);
    std::fflush(stdout);
}

void printHolds(const Row &row, const Totals &t)
{
    const SideMeasures &s = t.sides;
    std::printf("| %s | %d | %d | %.1f %% | %lld | %lld | %lld | %lld | %lld | %lld |\n", row.network, row.speedMs,
                int(row.inputDelay), row.driftPpm / 1e4, static_cast<long long>(s.fires),
                static_cast<long long>(s.heldBox), static_cast<long long>(s.heldAfterBox),
                static_cast<long long>(s.heldAhead), static_cast<long long>(s.heldOther),
                static_cast<long long>(s.exitsTakenAway));
    std::fflush(stdout);
}

void printVanish(const Row &row, const Totals &t)
{
    std::printf("| %s | %d | %d | %d | %d | %.0f ms | %lld ms | %lld ms |\n", row.network, row.speedMs, t.battles,
                t.vanished, t.noticed, t.noticed ? double(t.noticeTotalMs) / t.noticed : 0.0,
                static_cast<long long>(t.noticeWorstMs), static_cast<long long>(peerTimeoutMs));
    std::fflush(stdout);
}

constexpr LinkConditions direct{0, 0, 0, 0};
constexpr LinkConditions usual{50, 20, 2, 2};
constexpr LinkConditions poor{150, 0, 10, 0};
constexpr int drift = 1000; // 0.1 %

const Row rows[] = {
    {"no delay", direct, 20, 0, false, 0},
    {"no delay", direct, 10, 0, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 0, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 1, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 2, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 0, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 1, false, 0},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 2, false, 0},
    {"100 ms, +-20 ms, 2 % loss, clocks +-0.1 %", usual, 20, 0, false, drift},
    {"100 ms, +-20 ms, 2 % loss, clocks +-0.1 %", usual, 10, 0, false, drift},
    {"300 ms, 10 % loss", poor, 20, 0, false, 0},
    {"300 ms, 10 % loss", poor, 10, 0, false, 0},
};

const Row vanishRows[] = {
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 0, true, 0},
    {"300 ms, 10 % loss", poor, 20, 0, true, 0},
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool oneTick = argc > 1 && std::string(argv[argc - 1]) == "--one-tick-per-timer-tick";
    const int counted = argc - (oneTick ? 1 : 0);
    const int battles = counted > 1 ? std::atoi(argv[1]) : 1000;
    if (battles < 1 || counted > 2) {
        std::fprintf(stderr, "usage: bench_network [BATTLES] [--one-tick-per-timer-tick]\n");
        return 2;
    }
    stepping = oneTick ? Stepping::OneTickPerTimerTick : Stepping::Game;
    std::vector<Totals> totals;
    for (const Row &row : rows)
        totals.push_back(playRow(row, battles));
    std::printf("| Network (round trip) | Speed | Input delay | Clock drift | Battles | Unfinished | Ticks | Checksums "
                "compared | Desyncs | Ticks unlike one keyboard | Boxes unlike | Keys at the next timer tick | Keys at "
                "the next tick, box holds aside | Keys held at a box: at the first / second tick after it | Keys "
                "later, box holds aside: ahead / in step / other | Keys to the box | Key ticks mean / "
                "worst | Latest tick (intervals) | Ticks over one interval late | Box hold mean / worst (intervals) | "
                "In-step waits | Ticks caught up | Host ahead of joiner mean / worst (ticks) | Reordered |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---|---|---:|---:|---:|---:|---:|---:|---:|"
                "---:|---:|\n");
    for (std::size_t i = 0; i < totals.size(); ++i)
        printPlay(rows[i], totals[i]);
    std::printf("\n| Network (round trip) | Speed | Input delay | Clock drift | Rollbacks/s | Re-run ticks/s | us per rollback | us "
                "per re-run tick | Re-run CPU (of a core) | us per tick at the timer | Longest silence (ms) | False "
                "alarms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < totals.size(); ++i)
        printCost(rows[i], totals[i]);
    std::printf("\n| Network (round trip) | Speed | Input delay | Clock drift | Timer ticks | Ran nothing: before a box's "
                "tick | after it | too far ahead | keeping step | Exits waited for, then taken away by a late step |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < totals.size(); ++i)
        printHolds(rows[i], totals[i]);
    std::printf("\n| Network (round trip), the peer vanishes | Speed | Battles | Vanished before the end | Noticed | Mean | Worst | Timeout |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : vanishRows)
        printVanish(row, playRow(row, battles));
    return 0;
}
