// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The network battle of one game: admission, start, steps and checksums, and leaving.
#include "NetworkSession.h"

#include "arena/Arena.h"
#include "arena/ArenaState.h"
#include "arena/Arenas.h"
#include "arena/RollbackBattle.h"
#include "runtime/Program.h"
#include "runtime/RandomMemory.h"
#include "screens/Options.h"

#include <algorithm>
#include <utility>

namespace netplay {

using Delivery = runtime::Network::Delivery;

const QString wrongCodeSentence = QStringLiteral("The join code is not this game's.");
const QString otherVersionSentence = QStringLiteral("The other game is another version of Zandrel.");
const QString mismatchSentence = QStringLiteral("The two games no longer agree on this battle, so it has stopped.");
const QString melzinLeftSentence = QStringLiteral("Melzin has left the battle");
const QString torvakLeftSentence = QStringLiteral("Torvak has left the battle");
const QString unreachableSentence = QStringLiteral("No game of Zandrel answered at that address.");

NetworkSession::NetworkSession(runtime::Program &program)
    : runtime::Form(program, {QStringLiteral("Network battle"), 0, 0}),
      Timer1(*this, QStringLiteral("Timer1"), pollMs, true),
      m_play(program.module<NetworkPlay>())
{
    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

NetworkSession::~NetworkSession()
{
    leave();
}

// The host plays Torvak, so Melzin's paddle is the remote one there, and Torvak's at the joiner.
void NetworkSession::Form_Load()
{
    program().module<arena::Players>().remote = m_play.hosting ? arena::PaddleSide::P2 : arena::PaddleSide::P1;
    program().module<arena::RemoteDrivers>().attach = [this](arena::ArenaForm &arena) { return attach(arena); };
    m_play.network->setHandlers({[this](runtime::Network::Bytes bytes) { return admit(bytes); },
                                 [this](runtime::Network::Bytes bytes) { receive(bytes); }, [this] { peerLeft(); }});
    m_loadedMs = nowMs();
    if (!m_play.hosting)
        send(Hello{m_play.gameVersion}, Delivery::Reliable);
}

void NetworkSession::Timer1_Timer()
{
    if (m_closed)
        return;
    m_play.network->poll();
    if (std::exchange(m_greet, false))
        send(Hello{m_play.gameVersion}, Delivery::Reliable); // tells the joiner it was admitted
    if (!m_play.hosting && !m_joined && !m_ended && nowMs() - m_loadedMs > reachMs)
        stop(unreachableSentence);
    if (!battling())
        return;
    if (nowMs() - m_heardMs > silenceMs && !m_battle->over()) // after the end the other may close his arena
        peerLeft();
    else
        sendProgress();
}

std::int64_t NetworkSession::nowMs() const
{
    return runtime().scheduler.now() / 1'000'000;
}

Stage NetworkSession::stage() const
{
    if (m_ended || (m_battle && m_battle->over()))
        return Stage::Over;
    if (m_battle)
        return Stage::Battling;
    return m_joined ? Stage::Joined : Stage::Waiting;
}

// The host's battle starts at its arena's first tick after Do Battle once Melzin has joined, with a seed drawn there;
// the joiner's with the seed the host sent. Until then the arena waits.
arena::RemoteDriver *NetworkSession::attach(arena::ArenaForm &arena)
{
    auto *random = dynamic_cast<runtime::RandomMemory *>(&runtime().random);
    if (m_closed || !random || !m_joined || (!m_play.hosting && m_arena != &arena) ||
        (m_play.hosting && battling()))
        return nullptr;
    if (m_play.hosting) {
        m_seed = random->state();
        send(Start{m_seed, arena.Timer1.Interval()}, Delivery::Reliable);
    }
    m_arena = &arena;
    const arena::PaddleSide local = m_play.hosting ? arena::PaddleSide::P1 : arena::PaddleSide::P2;
    m_battle = std::make_unique<arena::RollbackBattle>(arena, *random, arena::startOf(arena, m_seed), local);
    m_peerHas = 0;
    m_ended = false;
    m_toldOver = false;
    m_heardMs = nowMs();
    return this;
}

void NetworkSession::tick()
{
    if (!battling())
        return;
    m_battle->onTimer();
    if (m_battle && m_battle->over() && !m_toldOver && m_play.battleOver) {
        m_toldOver = true;
        m_play.battleOver(m_battle->confirmed(), m_battle->confirmedChecksum(m_battle->confirmed()).value_or(0));
    }
    if (battling())
        sendProgress();
}

void NetworkSession::localStep(arena::Step step)
{
    if (battling())
        m_battle->pressLocal(step);
}

// Closing the arena mid-battle leaves the battle; after its end, or after the battle stopped, it only makes way for
// the next battle. Either way the session stays, so that the host's next Do Battle plays again.
void NetworkSession::arenaClosed()
{
    if (battling() && !m_battle->over()) {
        send(Leave{}, Delivery::Reliable);
        m_ended = true;
    }
    m_arena = nullptr;
    m_battle.reset();
}

// What the other game lacks of our steps, and the checksum of our last confirmed tick.
void NetworkSession::sendProgress()
{
    Inputs inputs{m_battle->remoteThrough(), m_peerHas,
                  std::min(m_battle->localThrough(), m_peerHas + maxSpan), {}};
    if (inputs.through > inputs.after) {
        for (const arena::StampedInput &step : m_battle->localInputs(inputs.after, inputs.through))
            inputs.steps.push_back({step.tick, step.step});
        if (inputs.steps.size() <= maxSteps)
            send(inputs, Delivery::Unreliable);
    }
    const arena::Tick confirmed = m_battle->confirmed();
    send(Checksum{confirmed, m_battle->confirmedChecksum(confirmed).value_or(0)}, Delivery::Unreliable);
}

void NetworkSession::send(const Message &message, Delivery delivery)
{
    if (!m_closed)
        m_play.network->send(encode(message, m_play.joinCode), delivery);
}

// A hello of another battle is answered under its own code, so that its game can read why.
runtime::Network::Admission NetworkSession::admit(runtime::Network::Bytes bytes)
{
    const Parsed parsed = parse(bytes, m_play.joinCode, m_play.gameVersion);
    if (parsed.message && std::holds_alternative<Hello>(*parsed.message)) {
        m_joined = m_greet = true;
        return {true, {}};
    }
    const auto code = joinCodeOf(bytes);
    if (!code || (parsed.refusal != Refusal::WrongCode && parsed.refusal != Refusal::WrongGameVersion))
        return {false, {}};
    const bool wrongCode = parsed.refusal == Refusal::WrongCode;
    tell(wrongCode ? wrongCodeSentence : otherVersionSentence);
    return {false, encode(Refused{wrongCode ? Refused::Why::WrongCode : Refused::Why::OtherVersion}, *code)};
}

void NetworkSession::receive(runtime::Network::Bytes bytes)
{
    const Parsed parsed = parse(bytes, m_play.joinCode, m_play.gameVersion);
    if (!parsed.message || m_closed)
        return;
    m_heardMs = nowMs();
    m_joined = true; // only the admitting host's messages reach a joiner
    std::visit(
        [this](const auto &message) {
            using Kind = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<Kind, Leave>)
                peerLeft();
            else if constexpr (!std::is_same_v<Kind, Hello>)
                take(message);
        },
        *parsed.message);
}

void NetworkSession::take(const Inputs &inputs)
{
    // A message that acknowledges ticks of ours not yet played was sent in an earlier battle.
    if (!battling() || inputs.acknowledged > m_battle->localThrough())
        return;
    m_peerHas = std::max(m_peerHas, inputs.acknowledged);
    const arena::PaddleSide remote = m_play.hosting ? arena::PaddleSide::P2 : arena::PaddleSide::P1;
    std::vector<arena::StampedInput> steps;
    for (const Inputs::Stamped &stamped : inputs.steps)
        steps.push_back({stamped.tick, remote, stamped.step});
    m_battle->receiveRemote(inputs.after, inputs.through, steps);
    m_battle->receiveRemoteProgress(inputs.through, inputs.acknowledged);
}

void NetworkSession::take(const Checksum &checksum)
{
    if (!battling())
        return;
    const auto mine = m_battle->confirmedChecksum(checksum.tick);
    if (!mine || *mine == checksum.sum)
        return;
    send(Checksum{checksum.tick, *mine}, Delivery::Reliable); // so that the other game finds it too
    stop(mismatchSentence);
}

// The joiner opens the two-player arena at the host's speed; its battle starts at the arena's first tick. An arena
// of an earlier battle, ended or stopped, is closed first, so that the new battle starts from a fresh one.
void NetworkSession::take(const Start &start)
{
    if (m_play.hosting || (battling() && !m_battle->over()))
        return;
    if (m_arena)
        program().closeBox(*m_arena);
    m_seed = start.seed;
    m_arena = &program().form(arena::Form1);
    m_arena->Show();
    m_arena->Timer1.setInterval(start.intervalMs);
}

void NetworkSession::take(const Refused &refused)
{
    if (m_play.hosting)
        return;
    m_ended = true;
    m_closed = true; // the host has dropped this game
    tell(refused.why == Refused::Why::WrongCode ? wrongCodeSentence : otherVersionSentence);
}

void NetworkSession::peerLeft()
{
    if (m_ended)
        return;
    if (!m_play.hosting && !m_joined) {
        stop(unreachableSentence);
        return;
    }
    stop(m_play.hosting ? melzinLeftSentence : torvakLeftSentence);
    // A host still at the story has no options window to go back to; loading it would measure the computer again.
    if (m_play.hosting && program().isLoaded<screens::Form2>())
        program().form<screens::Form2>().Show();
}

// The arena stops where it is, and the player reads why; the host's closes, so that his next Do Battle opens a
// fresh one.
void NetworkSession::stop(const QString &sentence)
{
    m_ended = true;
    if (m_arena) {
        m_arena->Timer1.setEnabled(false);
        if (m_play.hosting)
            program().closeBox(*m_arena);
    }
    tell(sentence);
}

void NetworkSession::tell(const QString &sentence)
{
    m_lastSentence = sentence;
    runtime().messageBox.show(sentence);
}

void NetworkSession::leave()
{
    if (m_closed)
        return;
    send(Leave{}, Delivery::Reliable);
    m_play.network->close();
    m_closed = true;
    m_ended = true;
}

} // namespace netplay
