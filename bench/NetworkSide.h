// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One game of a network battle in virtual time, as the network benchmark plays it: its arena and rollback battle, a
// scripted player at its paddle who watches its own screen, the session that sends and reads the messages, and what
// it measures on the way.
#pragma once

#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "arena/RollbackBattle.h"
#include "doubles/VirtualTime.h"
#include "netplay/WireFormat.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "runtime/Network.h"
#include "support/SeededGame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace netbench {

using arena::PaddleSide;
using arena::StampedInput;
using arena::Step;
using arena::Tick;

inline constexpr std::uint32_t joinCode = 0x5EED5EED;

// How a side's timer drives its battle: as the game does (RollbackBattle::onTimer), or one tick at most at each tick
// of the timer with no catching up and no keeping step (RollbackBattle::advance), as the game did before, to compare.
enum class Stepping { Game, OneTickPerTimerTick };
inline const std::string gameVersion = "bench";

// A person of average skill at one paddle, who sees only his own screen (the battle's present, the other paddle
// where it was last known): looks every 10 ms, answers what he saw 200 to 300 ms before (drawn for each turn of the
// ball), releases a key at most every 200 ms, and aims where the computer would (arena::foreseenTop) off by up to one
// key step, drawn for each turn he notices; he reads a box for 300 to 900 ms.
class ScriptedPlayer
{
public:
    static constexpr int lookMs = 10;
    static constexpr int fastestNoticeMs = 200;
    static constexpr int slowestNoticeMs = 300;
    static constexpr int moveEveryMs = 200;
    static constexpr int aimErrorTwips = 200;
    static constexpr int fastestReadMs = 300;
    static constexpr int slowestReadMs = 900;

    ScriptedPlayer(arena::ArenaForm &arena, PaddleSide paddle, std::uint64_t seed);
    // One look at the screen: the step he makes now, if any.
    std::optional<Step> look(bool battleGoesOn);
    // How long he reads a box before he answers it.
    int readBoxMs() { return between(fastestReadMs, slowestReadMs); }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_draw); }

    arena::Seat m_seat;
    std::mt19937_64 m_draw;
    std::deque<arena::Sight> m_seen;
    int m_lag = (fastestNoticeMs + slowestNoticeMs) / 2 / lookMs;
    int m_sinceMove = moveEveryMs;
    arena::BallDir m_aimedAt = arena::BallDir::dl;
    float m_aim = 0;
};

// What one side measured over its battles.
struct SideMeasures
{
    std::int64_t ticks = 0;           // confirmed ticks
    std::int64_t fires = 0;           // its timer's ticks
    std::int64_t keys = 0;            // local key releases that showed
    std::int64_t keysAtNextTick = 0;  // ... at its timer's next tick
    std::int64_t keysWhileWaiting = 0; // ... made while its battle waited for the other side
    // Of the keys made while the battle held for a box (before the box's tick, or after it for the other player's
    // answer), those that showed at the first and at the second tick the battle ran after it, a box's tick aside.
    std::int64_t keysAtBoxFirstRun = 0;
    std::int64_t keysAtBoxSecondRun = 0;
    std::int64_t keysToTheBox = 0;     // releases while its own box was open: they went to the box
    // Keys not at the next timer tick, by why the first timer tick after them did not show them.
    std::int64_t keysLateAtBox = 0;      // the battle held before a box's tick, or after it for the other's answer
    std::int64_t keysLateAhead = 0;      // it ran too far ahead of the other side
    std::int64_t keysLateInStep = 0;     // its timer held back one interval to keep step with the other side
    std::int64_t keysLateOther = 0;
    std::int64_t keyTicksTotal = 0;    // timer ticks from release to screen, summed
    int keyTicksWorst = 0;
    int lateWorst = 0;                // intervals a tick ran after its grid point, boxes and in-step waits aside
    std::int64_t lateTicks = 0;       // ticks that ran more than one interval late so
    std::int64_t inStepWaits = 0;     // ticks of the timer held back one interval to keep step
    std::int64_t caughtUp = 0;        // ticks run at a timer tick beyond its first
    // Timer ticks that ran nothing, by why: before a box's tick, after it, too far ahead; and waits before an exit
    // that a late remote step then took away (the tick ran without a box).
    std::int64_t heldBox = 0;
    std::int64_t heldAfterBox = 0;
    std::int64_t heldAhead = 0;
    std::int64_t heldOther = 0; // the timer held back to keep step
    std::int64_t exitsTakenAway = 0;
    std::int64_t aheadSum = 0;        // how far this side's present ran ahead of the other's, in ticks, summed
    std::int64_t aheadSamples = 0;
    int aheadWorst = 0;
    std::int64_t boxes = 0;
    std::int64_t boxWaitTotal = 0;    // intervals a box's tick waited for the other side, summed
    int boxWaitWorst = 0;
    std::int64_t rollbacks = 0;
    std::int64_t rerunTicks = 0;
    std::int64_t rollbackNs = 0;      // CPU time of the messages that rolled back: restore and re-run
    std::int64_t advanceNs = 0;       // CPU time of the ticks run at the timer
    std::int64_t desyncs = 0;         // the other side's checksums unlike this side's
    std::int64_t compared = 0;
    std::int64_t longestSilenceMs = 0;

    void add(const SideMeasures &other);
};

// One game of the battle: its player, its battle and its session with the other game.
class Side
{
public:
    Side(const arena::ArenaState &start, PaddleSide local, Tick inputDelay, std::uint64_t seed,
         runtime::Network &network, Stepping stepping);

    // The player's look at the screen, between two ticks.
    void look(std::int64_t nowMs);
    // One tick of this side's timer: the ticks of the battle it makes due, and the messages to the other side.
    // While a box is open the arena's timer is off, and the session's own timer only sends.
    void fire(std::int64_t nowMs);
    void poll(std::int64_t nowMs);
    // The session's rule: no message for this long, and the other side is gone.
    bool peerGone(std::int64_t nowMs, std::int64_t timeoutMs) const { return nowMs - m_lastHeardMs >= timeoutMs; }

    const arena::RollbackBattle &battle() const { return m_battle; }
    // Whether the battle holds for a box: this player's is open, or the other's answer has not come.
    bool atBox() const
    {
        return m_nowMs < m_boxOpenUntilMs || m_battle.hold() == arena::RollbackBattle::Hold::AfterBox;
    }
    SeededGame &game() { return m_game; }
    const std::vector<StampedInput> &made() const { return m_made; }
    // The checksum of every confirmed tick, the first after tick 1.
    const std::vector<std::uint64_t> &confirmedSums() const { return m_sums; }
    const SideMeasures &measures() const { return m_measures; }
    SideMeasures &measures() { return m_measures; }

private:
    struct Pending
    {
        Tick tick;
        std::int64_t fire;
        bool waiting;
        // Why it did not show at the first timer tick after it: the hold for a box it was made in, or else what
        // held that timer tick.
        std::optional<arena::RollbackBattle::Hold> lateFor;
        int runsSince = 0; // timer ticks that ran a tick other than a box's since it, without showing it
    };
    void receive(runtime::Network::Bytes bytes);
    void sendProgress();
    void timedReceive(Tick after, Tick through, const std::vector<StampedInput> &steps);
    void runTick();
    void measureHolds(int ran, const arena::ArenaState &before);
    void measureKeysShown(Tick from, Tick boxTick);
    void collectConfirmed();

    SeededGame m_game;
    arena::RollbackBattle m_battle;
    ScriptedPlayer m_player;
    runtime::Network &m_network;
    Stepping m_stepping;
    arena::RollbackBattle::Hold m_lastHold = arena::RollbackBattle::Hold::None;
    std::int64_t m_nowMs = 0;
    std::int64_t m_boxOpenUntilMs = -1; // the player reads the box until then
    Tick m_peerHas = 0;
    std::int64_t m_lastHeardMs = 0;
    std::vector<StampedInput> m_made;
    std::vector<Pending> m_pending;
    std::vector<std::uint64_t> m_sums;
    bool m_waiting = false;  // the last tick of the timer ran nothing though the battle goes on
    int m_gridFires = 0;     // timer ticks since the grid started: the battle's start, or the last box
    int m_gridTicks = 0;     // battle ticks run since then
    int m_gridInStep = 0;    // timer ticks held back since then to keep step
    bool m_afterBox = false; // a box's tick ran, and the tick after it has not yet
    SideMeasures m_measures;
};

} // namespace netbench
