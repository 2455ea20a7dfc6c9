// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A network battle as one game plays it: the joiner's hello and the host's answer, the start of the two-player arena
// on both games, the stamped steps and checksums they exchange, and the other player's leaving.
#pragma once

#include "WireFormat.h"
#include "arena/Rules.h"
#include "runtime/Form.h"
#include "runtime/Network.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace runtime {
class RandomMemory;
}
namespace arena {
class RollbackBattle;
}

namespace netplay {

// How this program plays over the network, set before the session window loads.
struct NetworkPlay
{
    runtime::Network *network = nullptr;
    bool hosting = false; // the host plays Torvak, the joiner Melzin
    std::uint32_t joinCode = 0;
    std::string gameVersion;
    // Told once a battle, when it has ended: its last tick, which both games have confirmed, and the checksum of the
    // state after it, which the two games agree on when they played the same battle.
    std::function<void(arena::Tick last, std::uint64_t checksum)> battleOver;
};

// The sentences a player reads.
extern const QString wrongCodeSentence;
extern const QString otherVersionSentence;
extern const QString mismatchSentence;
extern const QString melzinLeftSentence;
extern const QString torvakLeftSentence;
extern const QString unreachableSentence;

// Where the session stands, for the windows that tell the player.
enum class Stage {
    Waiting, // hosting: for Melzin to join; joining: for the host to answer
    Joined,  // the two games know each other; the host has not pressed Do Battle yet
    Battling,
    Over, // the battle was played to its end, or stopped (lastSentence says why)
};

// A window never shown: its timer polls the network and watches for a silent peer on the program's own clock.
class NetworkSession : public runtime::Form, public arena::RemoteDriver
{
public:
    // A peer unheard for this long during a battle has left.
    static constexpr std::int64_t silenceMs = 4000;
    // A joiner the host has not answered in this time (a name to look up included) gives up.
    static constexpr std::int64_t reachMs = 10000;
    static constexpr std::int32_t pollMs = 20;

    explicit NetworkSession(runtime::Program &program);
    ~NetworkSession() override;

    void Form_Load() override;
    void Timer1_Timer();

    void tick() override;
    void localStep(arena::Step step) override;
    void arenaClosed() override;

    // This player leaves: the other game is told, and nothing more is sent or received.
    void leave();
    bool battling() const { return m_battle != nullptr && !m_ended; }
    const arena::RollbackBattle *battle() const { return m_battle.get(); }
    Stage stage() const;
    // The last sentence a box of the session showed; empty: none yet.
    const QString &lastSentence() const { return m_lastSentence; }

    runtime::Timer Timer1;

private:
    arena::RemoteDriver *attach(arena::ArenaForm &arena);
    runtime::Network::Admission admit(runtime::Network::Bytes bytes);
    void receive(runtime::Network::Bytes bytes);
    void take(const Inputs &inputs);
    void take(const Checksum &checksum);
    void take(const Start &start);
    void take(const Refused &refused);
    void sendProgress();
    void send(const Message &message, runtime::Network::Delivery delivery);
    void peerLeft();
    void stop(const QString &sentence);
    void tell(const QString &sentence);
    std::int64_t nowMs() const;

    NetworkPlay m_play;
    arena::ArenaForm *m_arena = nullptr;
    std::unique_ptr<arena::RollbackBattle> m_battle;
    std::uint64_t m_seed = 0;
    arena::Tick m_peerHas = 0; // the last of our ticks the other game has
    std::int64_t m_heardMs = 0;
    std::int64_t m_loadedMs = 0;
    bool m_joined = false; // hosting: a joiner was admitted; joining: the host answered
    bool m_greet = false;  // hosting: the admitted joiner is still to hear our hello
    QString m_lastSentence;
    bool m_ended = false; // left, lost, refused or out of step: nothing more is played
    bool m_toldOver = false;
    bool m_closed = false;
};

} // namespace netplay
