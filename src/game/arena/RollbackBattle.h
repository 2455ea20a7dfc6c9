// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One arena played by a local and a remote player, GGPO-style: the local steps run at once, the remote player is
// predicted to press nothing, and when the remote steps for past ticks arrive the arena is restored to the last tick
// they agree with and run again to the present. A box or the battle's end happens only on a tick both have confirmed.
#pragma once

#include "ArenaState.h"
#include "StampedInput.h"

#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace arena {

class RollbackBattle
{
public:
    // The most ticks the present runs ahead of the remote player's confirmed ticks; beyond, it waits.
    static constexpr Tick maxPrediction = 30;
    // How many confirmed ticks' checksums are kept for the other side to compare with.
    static constexpr Tick checksumsKept = 256;

    struct Counts
    {
        int rollbacks = 0;      // restores because a prediction was wrong
        int rerunTicks = 0;     // ticks run again after those restores
        int waits = 0;          // calls of advance that ran nothing though the battle goes on
        int syncMismatches = 0; // re-runs of the sync check that came out otherwise
        int inStepWaits = 0;    // ticks of the local timer held back because this game ran ahead of the other
        int caughtUp = 0;       // ticks run at a tick of the local timer beyond its first, after a wait
    };

    // Why the last tick tried could not run: it would take an exit, or follow one, that the remote player has not
    // confirmed yet; or it would run too far ahead of him; or the local timer held back one interval to keep step.
    enum class Hold : std::uint8_t { None, Box, AfterBox, TooFarAhead, InStep };

    // The local timer's ticks, counted over this many to judge whether this game runs ahead of the other.
    static constexpr int inStepWindow = 8;

    // The arena is loaded, and the generator is the one its hole draws from. Local steps apply inputDelay ticks late.
    RollbackBattle(ArenaForm &arena, runtime::RandomMemory &random, const ArenaState &start, PaddleSide local,
                   Tick inputDelay = 0);

    // A release of the local player's key, stamped for the first tick whose local steps are not yet final.
    StampedInput pressLocal(Step step);
    // All the remote player's steps for the ticks after `after` up to `through`. Taken when it follows on what is
    // known and brings new ticks within reach; anything else (a gap, a repeat, a tick far ahead) is ignored.
    bool receiveRemote(Tick after, Tick through, std::span<const StampedInput> inputs);
    // Runs the next tick. False when the battle has ended, or the next tick would run too far ahead of the remote
    // player or take an exit (a box, the end) that the remote player has not confirmed yet, or it follows an exit
    // and the remote player has not confirmed it: a player finalises the tick after a box once he has answered it.
    bool advance();
    // One tick of the local timer: runs every tick its grid has made due, as far as they may run, so that a wait
    // is caught up; the grid starts afresh once a box's tick has run and again once the tick after it runs (the
    // battle holds while a box is open on either game), and is held back one interval, at a tick of the timer that
    // follows no fresh local key, for each whole tick that this game ran ahead of the other over the last
    // inStepWindow ticks of the timer (from three quarters of a tick); after holding back it judges again only a round
    // trip later, when the other game has seen the holds. The ticks run.
    int onTimer();
    // What the remote player's last inputs message says of his progress: his final ticks, and the last of ours he
    // had. Tells how far he runs ahead of us.
    void receiveRemoteProgress(Tick through, Tick acknowledged);
    // The sync check: after every tick, roll back up to k ticks (never past the confirmed one), run them again and
    // count any state that differs. 0 turns it off.
    void setSyncCheck(Tick k) { m_syncCheck = k; }

    Tick present() const { return m_base + Tick(m_states.size()) - 1; }
    // The last tick both players' steps are known for; it is never run again.
    Tick confirmed() const { return m_base; }
    Tick remoteThrough() const { return m_remoteThrough; }
    // The last tick whose local steps are final: what the remote player may confirm.
    Tick localThrough() const { return m_localThrough; }
    bool over() const { return m_over; }
    PaddleSide local() const { return m_local; }
    const ArenaState &presentState() const { return m_states.back(); }
    const Counts &counts() const { return m_counts; }
    Hold hold() const { return m_hold; }
    // The ticks the local timer's grid has made due and the battle has not run yet.
    Tick behind() const { return m_due - present(); }

    // The local steps stamped after `after`, up to `through`, in the order they were made.
    std::vector<StampedInput> localInputs(Tick after, Tick through) const;
    // The checksum of a confirmed tick's state, while it is kept.
    std::optional<std::uint64_t> confirmedChecksum(Tick tick) const;

private:
    bool mayRun(Tick tick) const;
    Hold holdAt(Tick tick) const;
    bool runsAhead();
    void runNext();
    void rollBackTo(Tick after);
    void runTo(Tick end);
    void settle();
    void checkSync();

    ArenaForm &m_arena;
    runtime::RandomMemory &m_random;
    PaddleSide m_local;
    Tick m_delay;
    Tick m_syncCheck = 0;
    std::deque<ArenaState> m_states; // the state after tick m_base + i; the front one is confirmed
    Tick m_base = 0;
    Tick m_remoteThrough = 0;
    Tick m_localThrough = 0;
    Tick m_exitTick = -1; // the last tick that took an exit: the next runs only once the remote player confirms it
    bool m_over = false;
    Hold m_hold = Hold::None;
    Tick m_due = 0;            // the tick the local timer's grid has made due
    Tick m_remoteLead = 0;     // the remote player's final ticks beyond ours he had, at his last message
    Tick m_remoteLeadAt = -1;  // the final tick of that message: an older message says nothing newer
    int m_leadSamples = 0;     // below 0 after holding back: ticks of the timer until the next window starts
    int m_leadSum = 0;         // our lead less his, summed over the samples: twice how far we run ahead of him
    int m_holdBack = 0;        // ticks of the timer still to hold back
    bool m_keyPending = false; // a local key released since the last tick of the timer
    std::map<Tick, std::vector<StampedInput>> m_inputs; // both players', by the tick they apply before
    std::map<Tick, std::uint64_t> m_checksums;
    Counts m_counts;
};

} // namespace arena
