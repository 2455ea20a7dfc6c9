// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Two games over a simulated network in virtual time (delay, jitter, loss, duplicates, and the reordering jitter
// makes) play the battle that their stamped steps make at one keyboard: every checksum the two sides exchange agrees,
// both end, and both saw the boxes of the one-keyboard battle.
#include "arena/RollbackBattle.h"
#include "arena/StampedRun.h"
#include "netplay/WireFormat.h"
#include "support/SeededGame.h"
#include "support/SimulatedLink.h"

#include <QTest>
#include <map>

using namespace arena;

namespace {

constexpr std::uint32_t code = 0x5EED5EED;
const std::string version = "test";
constexpr int intervalMs = 20;

} // namespace

Q_DECLARE_METATYPE(Network)

namespace {

// One side: its game, its battle, what it knows the other side has, and the steps it made.
struct Side
{
    Side(const ArenaState &start, PaddleSide local) : battle(game.arena(Form1), game.random, start, local) {}
    SeededGame game;
    RollbackBattle battle;
    Tick peerHas = 0;
    int desyncs = 0;
    int compared = 0; // checksums of the other side compared with this side's
    std::vector<StampedInput> made;

    std::vector<std::uint8_t> inputsMessage() const
    {
        netplay::Inputs inputs{battle.remoteThrough(), peerHas,
                               std::min(battle.localThrough(), peerHas + netplay::maxSpan), {}};
        for (const StampedInput &step : battle.localInputs(inputs.after, inputs.through))
            inputs.steps.push_back({step.tick, step.step});
        return encode(inputs, code);
    }
    void receive(const std::vector<std::uint8_t> &bytes)
    {
        const netplay::Parsed parsed = netplay::parse(bytes, code, version);
        QVERIFY(parsed.message.has_value());
        if (const auto *inputs = std::get_if<netplay::Inputs>(&*parsed.message)) {
            peerHas = std::max(peerHas, inputs->acknowledged);
            std::vector<StampedInput> steps;
            const PaddleSide remote = battle.local() == PaddleSide::P1 ? PaddleSide::P2 : PaddleSide::P1;
            for (const auto &stamped : inputs->steps)
                steps.push_back({stamped.tick, remote, stamped.step});
            battle.receiveRemote(inputs->after, inputs->through, steps);
        } else if (const auto *checksum = std::get_if<netplay::Checksum>(&*parsed.message)) {
            const auto mine = battle.confirmedChecksum(checksum->tick);
            compared += mine ? 1 : 0;
            if (mine && *mine != checksum->sum)
                ++desyncs;
        }
    }
    // One tick of this side's timer: its player's steps, the tick, and what it tells the other side.
    void tick(std::int64_t nowMs, Link &out, std::mt19937_64 &draw)
    {
        if (draw() % 6 == 0)
            made.push_back(battle.pressLocal(draw() % 2 ? Step::Up : Step::Down));
        battle.advance();
        out.send(inputsMessage(), nowMs);
        out.send(encode(netplay::Checksum{battle.confirmed(), *battle.confirmedChecksum(battle.confirmed())}, code),
                 nowMs);
    }
};

} // namespace

class TestNetworkBattle : public QObject
{
    Q_OBJECT
private slots:
    void battlesOverTheNetworkAreTheOneKeyboardBattle_data()
    {
        QTest::addColumn<Network>("network");
        QTest::addColumn<int>("battles");
        QTest::newRow("no delay") << Network{0, 0, 0, 0} << 100;
        QTest::newRow("100 ms round trip, 20 ms jitter, 2 % loss") << Network{50, 20, 2, 2} << 300;
    }
    void battlesOverTheNetworkAreTheOneKeyboardBattle()
    {
        QFETCH(Network, network);
        QFETCH(int, battles);
        std::mt19937_64 draw(2026);
        int compared = 0;
        std::int64_t ticks = 0, rollbacks = 0, rerun = 0, waits = 0;
        for (int battle = 0; battle < battles; ++battle) {
            SeededGame keyboard;
            ArenaState start = randomArenaState(keyboard.arena(Form1), draw);
            start.livesP1 = start.livesP2 = 1; // every battle ends within a few crossings
            Side host(start, PaddleSide::P1), joiner(start, PaddleSide::P2);
            Link toJoiner(network, draw), toHost(network, draw);
            std::int64_t nowMs = 0;
            for (; nowMs < 600'000 && !(host.battle.over() && joiner.battle.over()); ++nowMs) {
                toHost.deliver(nowMs, [&](const auto &bytes) { host.receive(bytes); });
                toJoiner.deliver(nowMs, [&](const auto &bytes) { joiner.receive(bytes); });
                if (nowMs % intervalMs == 0)
                    host.tick(nowMs, toJoiner, draw);
                if (nowMs % intervalMs == 7) // the two clocks are out of step
                    joiner.tick(nowMs, toHost, draw);
            }
            QVERIFY2(host.battle.over() && joiner.battle.over(), qPrintable(QString::number(battle)));
            QCOMPARE(host.desyncs + joiner.desyncs, 0);
            QCOMPARE(host.battle.confirmed(), joiner.battle.confirmed());
            std::vector<StampedInput> steps = host.made;
            steps.insert(steps.end(), joiner.made.begin(), joiner.made.end());
            const auto expected =
                playStamped(keyboard.arena(Form1), keyboard.random, start, steps, host.battle.confirmed());
            QCOMPARE(Tick(expected.size()), host.battle.confirmed());
            QVERIFY(host.battle.presentState() == expected.back());
            QVERIFY(joiner.battle.presentState() == expected.back());
            compared += host.compared + joiner.compared;
            for (const Side *side : {&host, &joiner}) {
                ticks += side->battle.confirmed();
                rollbacks += side->battle.counts().rollbacks;
                rerun += side->battle.counts().rerunTicks;
                waits += side->battle.counts().waits;
            }
            QCOMPARE(host.game.messages.prompts(), keyboard.messages.prompts());
            QCOMPARE(joiner.game.messages.prompts(), keyboard.messages.prompts());
        }
        QVERIFY(compared > battles * 10);
        qInfo("%lld ticks played on each side, per 1,000: %.1f rollbacks, %.1f ticks run again, %.1f waits",
              static_cast<long long>(ticks / 2), 1000.0 * double(rollbacks) / double(ticks), 1000.0 * double(rerun) / double(ticks),
              1000.0 * double(waits) / double(ticks));
    }
};

QTEST_MAIN(TestNetworkBattle)
#include "tst_network_battle.moc"
