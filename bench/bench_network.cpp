// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How well network battles play: whole battles between two games over a simulated network in virtual time, a
// scripted player at each paddle, each battle checked tick for tick against the same steps at one keyboard; prints
// the table of desyncs, key and tick lateness, rollbacks and their cost, and how soon a vanished peer is noticed.
//   bench_network [BATTLES]   (default 1000 battles in each row)
#include "NetworkSide.h"

#include "arena/StampedRun.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace netbench;

namespace {

// The bench's session rule, as long as the game has none of its own: no message for this long, and the other
// side is gone.
constexpr std::int64_t peerTimeoutMs = 3000;
// A battle still going after an hour of play is counted as unfinished.
constexpr std::int64_t longestMs = 3'600'000;

struct Row
{
    const char *network;
    Network link;
    std::int32_t speedMs;
    Tick inputDelay;
    bool vanish; // one side stops at a random moment of the battle, without a word
};

struct Totals
{
    int battles = 0;
    int unfinished = 0;
    std::int64_t ticksUnlike = 0;   // confirmed ticks on either side unlike the one-keyboard battle's
    int boxesUnlike = 0;            // battles whose boxes on either side differ from the one-keyboard battle's
    double sideSeconds = 0;         // the game time both sides played, summed
    std::int64_t reordered = 0;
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
    Game keyboard;
    arena::ArenaState start;
    Side host;
    Side joiner;
    std::mt19937_64 networkDraw;
    Link toJoiner;
    Link toHost;
    int hostLook;
    int joinerLook;
    bool hostVanishes;
    std::int64_t vanishAtMs;
    std::int64_t nowMs = 0;
    std::optional<std::int64_t> noticedAfterMs;
};

std::uint64_t seedOf(const Row &row, int index)
{
    return std::uint64_t(row.speedMs) << 48 | std::uint64_t(row.inputDelay) << 40 | std::uint64_t(row.link.oneWayMs)
                                                                                         << 24
           | std::uint64_t(row.vanish) << 20 | unsigned(index);
}

Battle::Battle(const Row &row, int index)
    : row(row),
      draw(seedOf(row, index)),
      start(arena::startOf(keyboard.arena(), draw())),
      host(start, PaddleSide::P1, row.inputDelay, draw()),
      joiner(start, PaddleSide::P2, row.inputDelay, draw()),
      networkDraw(draw()),
      toJoiner(row.link, networkDraw),
      toHost(row.link, networkDraw),
      hostLook(int(draw() % ScriptedPlayer::lookMs)),
      joinerLook(int(draw() % ScriptedPlayer::lookMs)),
      hostVanishes(index % 2 == 0),
      vanishAtMs(row.vanish ? std::int64_t(1000 + draw() % 19'000) : longestMs)
{
}

// Millisecond by millisecond: messages arrive, players look, and each side's timer fires on its own grid, the
// joiner's 7 ms after the host's.
void Battle::play()
{
    for (; nowMs < longestMs && !(host.battle().over() && joiner.battle().over()); ++nowMs) {
        const bool hostHere = !hostVanishes || nowMs < vanishAtMs;
        const bool joinerHere = hostVanishes || nowMs < vanishAtMs;
        toHost.deliver(nowMs, [&](const auto &bytes) {
            if (hostHere)
                host.receive(bytes, nowMs);
        });
        toJoiner.deliver(nowMs, [&](const auto &bytes) {
            if (joinerHere)
                joiner.receive(bytes, nowMs);
        });
        if (hostHere && nowMs % ScriptedPlayer::lookMs == hostLook)
            host.look();
        if (joinerHere && nowMs % ScriptedPlayer::lookMs == joinerLook)
            joiner.look();
        if (hostHere && nowMs % row.speedMs == 0)
            host.fire(nowMs, toJoiner);
        if (joinerHere && nowMs % row.speedMs == 7 % row.speedMs)
            joiner.fire(nowMs, toHost);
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
    totals.reordered += toHost.reordered() + toJoiner.reordered();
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
    std::printf("| %s | %d | %d | %d | %d | %lld | %lld | %lld | %lld | %d | %.2f %% (%lld of %lld; %lld made while "
                "waiting) | %.2f / %d | %d | %.1f / %d | %lld |\n",
                row.network, row.speedMs, int(row.inputDelay), t.battles, t.unfinished,
                static_cast<long long>(s.ticks / 2), static_cast<long long>(s.compared),
                static_cast<long long>(s.desyncs), static_cast<long long>(t.ticksUnlike), t.boxesUnlike,
                percent(s.keysAtNextTick, s.keys), static_cast<long long>(s.keysAtNextTick),
                static_cast<long long>(s.keys), static_cast<long long>(s.keysWhileWaiting),
                s.keys ? double(s.keyTicksTotal) / double(s.keys) : 0.0, s.keyTicksWorst, s.lateWorst,
                s.boxes ? double(s.boxWaitTotal) / double(s.boxes) : 0.0, s.boxWaitWorst,
                static_cast<long long>(t.reordered));
    std::fflush(stdout);
}

void printCost(const Row &row, const Totals &t)
{
    const SideMeasures &s = t.sides;
    const double rerunUs = s.rerunTicks ? double(s.rollbackNs) / 1000.0 / double(s.rerunTicks) : 0.0;
    std::printf("| %s | %d | %d | %.2f | %.2f | %.1f | %.2f | %.3f %% | %.2f | %lld | %d |\n", row.network, row.speedMs,
                int(row.inputDelay), double(s.rollbacks) / t.sideSeconds, double(s.rerunTicks) / t.sideSeconds,
                s.rollbacks ? double(s.rollbackNs) / 1000.0 / double(s.rollbacks) : 0.0, rerunUs,
                100.0 * double(s.rollbackNs) / 1e9 / t.sideSeconds, double(s.advanceNs) / 1000.0 / double(s.fires),
                static_cast<long long>(s.longestSilenceMs), t.falseAlarms);
    std::fflush(stdout);
}

void printVanish(const Row &row, const Totals &t)
{
    std::printf("| %s | %d | %d | %d | %d | %.0f ms | %lld ms | %lld ms |\n", row.network, row.speedMs, t.battles,
                t.vanished, t.noticed, t.noticed ? double(t.noticeTotalMs) / t.noticed : 0.0,
                static_cast<long long>(t.noticeWorstMs), static_cast<long long>(peerTimeoutMs));
    std::fflush(stdout);
}

constexpr Network direct{0, 0, 0, 0};
constexpr Network usual{50, 20, 2, 2};
constexpr Network poor{150, 0, 10, 0};

const Row rows[] = {
    {"no delay", direct, 20, 0, false},
    {"no delay", direct, 10, 0, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 0, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 1, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 2, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 0, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 1, false},
    {"100 ms, +-20 ms, 2 % loss", usual, 10, 2, false},
    {"300 ms, 10 % loss", poor, 20, 0, false},
    {"300 ms, 10 % loss", poor, 10, 0, false},
};

const Row vanishRows[] = {
    {"100 ms, +-20 ms, 2 % loss", usual, 20, 0, true},
    {"300 ms, 10 % loss", poor, 20, 0, true},
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int battles = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (battles < 1 || argc > 2) {
        std::fprintf(stderr, "usage: bench_network [BATTLES]\n");
        return 2;
    }
    std::vector<Totals> totals;
    for (const Row &row : rows)
        totals.push_back(playRow(row, battles));
    std::printf("| Network (round trip) | Speed | Input delay | Battles | Unfinished | Ticks | Checksums compared | "
                "Desyncs | Ticks unlike one keyboard | Boxes unlike | Keys shown at the next tick | Key ticks mean / "
                "worst | Latest tick (intervals) | Box wait mean / worst (intervals) | Reordered |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < totals.size(); ++i)
        printPlay(rows[i], totals[i]);
    std::printf("\n| Network (round trip) | Speed | Input delay | Rollbacks/s | Re-run ticks/s | us per rollback | us "
                "per re-run tick | Re-run CPU (of a core) | us per tick at the timer | Longest silence (ms) | False "
                "alarms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < totals.size(); ++i)
        printCost(rows[i], totals[i]);
    std::printf("\n| Network (round trip), the peer vanishes | Speed | Battles | Vanished before the end | Noticed | Mean | Worst | Timeout |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : vanishRows)
        printVanish(row, playRow(row, battles));
    return 0;
}
