// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Two games over a simulated network in virtual time (delay, jitter, loss, duplicates, and the reordering jitter
// makes) play the battle that their stamped steps make at one keyboard: every checksum the two sides exchange agrees,
// both end, and both saw the boxes of the one-keyboard battle.
#include "arena/RollbackBattle.h"
#include "arena/StampedRun.h"
#include "netplay/WireFormat.h"
#include "doubles/SimulatedNetwork.h"
#include "doubles/VirtualTime.h"
#include "support/SeededGame.h"

#include <QTest>
#include <map>

using namespace arena;

namespace {

constexpr std::uint32_t code = 0x5EED5EED;
const std::string version = "test";
constexpr int intervalMs = 20;

using doubles::LinkConditions;

} // namespace

Q_DECLARE_METATYPE(LinkConditions)

namespace {

// One side: its game, its battle, what it knows the other side has, and the steps it made.
struct Side
{
    Side(const ArenaState &start, PaddleSide local, runtime::Network &network)
        : battle(game.arena(Form1), game.random, start, local), network(network)
    {
        network.setHandlers({[this](runtime::Network::Bytes bytes) {
                                 const netplay::Parsed parsed = netplay::parse(bytes, code, version);
                                 return runtime::Network::Admission{
                                     parsed.message && std::holds_alternative<netplay::Hello>(*parsed.message), {}};
                             },
                             [this](runtime::Network::Bytes bytes) { receive(bytes); }, {}});
    }
    SeededGame game;
    RollbackBattle battle;
    runtime::Network &network;
    Tick peerHas = 0;
    bool heard = false; // the joiner starts its battle when the host's first message shows it was admitted
    int desyncs = 0;
    int compared = 0; // checksums of the other side compared with this side's
    std::vector<StampedInput> made;

    std::vector<std::uint8_t> inputsMessage() const
    {
        netplay::Inputs inputs{battle.remoteThrough(), peerHas,
                               std::min(battle.localThrough(), peerHas + netplay::maxSpan), {}};
        if (inputs.through <= inputs.after)
            return {}; // nothing the other side lacks: a message spans at least one tick
        for (const StampedInput &step : battle.localInputs(inputs.after, inputs.through))
            inputs.steps.push_back({step.tick, step.step});
        return encode(inputs, code);
    }
    void receive(runtime::Network::Bytes bytes)
    {
        const netplay::Parsed parsed = netplay::parse(bytes, code, version);
        QVERIFY(parsed.message.has_value());
        heard = true;
        if (const auto *inputs = std::get_if<netplay::Inputs>(&*parsed.message)) {
            peerHas = std::max(peerHas, inputs->acknowledged);
            std::vector<StampedInput> steps;
            const PaddleSide remote = battle.local() == PaddleSide::P1 ? PaddleSide::P2 : PaddleSide::P1;
            for (const auto &stamped : inputs->steps)
                steps.push_back({stamped.tick, remote, stamped.step});
            battle.receiveRemote(inputs->after, inputs->through, steps);
            battle.receiveRemoteProgress(inputs->through, inputs->acknowledged);
        } else if (const auto *checksum = std::get_if<netplay::Checksum>(&*parsed.message)) {
            const auto mine = battle.confirmedChecksum(checksum->tick);
            compared += mine ? 1 : 0;
            if (mine && *mine != checksum->sum)
                ++desyncs;
        }
    }
    // One tick of this side's timer: its player's steps, the ticks due, and what it tells the other side.
    void tick(std::mt19937_64 &draw)
    {
        if (draw() % 6 == 0)
            made.push_back(battle.pressLocal(draw() % 2 ? Step::Up : Step::Down));
        battle.onTimer();
        send(inputsMessage());
        send(encode(netplay::Checksum{battle.confirmed(), *battle.confirmedChecksum(battle.confirmed())}, code));
    }
    void send(const std::vector<std::uint8_t> &bytes)
    {
        if (!bytes.empty())
            network.send(bytes, runtime::Network::Delivery::Unreliable);
    }
};

} // namespace

class TestNetworkBattle : public QObject
{
    Q_OBJECT
private slots:
    void battlesOverTheNetworkAreTheOneKeyboardBattle_data()
    {
        QTest::addColumn<LinkConditions>("network");
        QTest::addColumn<int>("battles");
        QTest::newRow("no delay") << LinkConditions{0, 0, 0, 0} << 100;
        QTest::newRow("100 ms round trip, 20 ms jitter, 2 % loss") << LinkConditions{50, 20, 2, 2} << 300;
    }
    void battlesOverTheNetworkAreTheOneKeyboardBattle()
    {
        QFETCH(LinkConditions, network);
        QFETCH(int, battles);
        std::mt19937_64 draw(2026);
        int compared = 0;
        std::int64_t ticks = 0, rollbacks = 0, rerun = 0, waits = 0;
        for (int battle = 0; battle < battles; ++battle) {
            SeededGame keyboard;
            ArenaState start = randomArenaState(keyboard.arena(Form1), draw);
            start.livesP1 = start.livesP2 = 1; // every battle ends within a few crossings
            doubles::VirtualScheduler clock;
            doubles::SimulatedNetwork net(clock, network, draw());
            Side host(start, PaddleSide::P1, net.host()), joiner(start, PaddleSide::P2, net.joiner());
            net.joiner().send(encode(netplay::Hello{version}, code), runtime::Network::Delivery::Reliable);
            for (std::int64_t nowMs = 0; nowMs < 600'000 && !(host.battle.over() && joiner.battle.over());
                 ++nowMs, clock.advanceMs(1)) {
                net.host().poll();
                net.joiner().poll();
                if (nowMs % intervalMs == 0 && net.admitted())
                    host.tick(draw);
                if (nowMs % intervalMs == 7 && joiner.heard) // the two clocks are out of step
                    joiner.tick(draw);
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

    // Two clocks, one battle: the host's clock runs 1 % fast and the joiner's 1 % slow, and the joiner starts when
    // the start message reaches it. The game that runs ahead holds back now and then, so that the two presents stay
    // within about a tick of each other and neither runs far ahead on predictions; without that the host would draw
    // a tick further ahead every second at speed 20, and reach the prediction's limit within half a minute.
    void twoClocksKeepInStep_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("speed 20") << 20;
        QTest::newRow("speed 10") << 10;
    }
    void twoClocksKeepInStep()
    {
        QFETCH(int, intervalMs);
        const LinkConditions network{50, 20, 2, 2};
        std::mt19937_64 draw(77);
        SeededGame keyboard;
        ArenaState start = startOf(keyboard.arena(Form1), 5);
        start.livesP1 = start.livesP2 = 100; // a minute without an end
        doubles::VirtualScheduler clock;
        doubles::SimulatedNetwork net(clock, network, draw());
        Side host(start, PaddleSide::P1, net.host()), joiner(start, PaddleSide::P2, net.joiner());
        net.joiner().send(encode(netplay::Hello{version}, code), runtime::Network::Delivery::Reliable);
        double hostNext = network.oneWayMs, joinerNext = -1;
        int worst = 0, worstLater = 0;
        Tick deepest = 0; // ticks run on a prediction, at most
        std::int64_t apartSum = 0, samples = 0;
        for (std::int64_t nowMs = 0; nowMs < 60'000; ++nowMs, clock.advanceMs(1)) {
            net.host().poll();
            net.joiner().poll();
            if (joinerNext < 0 && joiner.heard)
                joinerNext = double(nowMs) + 7; // the start message arrived
            if (nowMs >= hostNext && net.admitted()) {
                host.tick(draw);
                hostNext += intervalMs * 0.99; // a fast clock: a shorter interval
            }
            if (joinerNext >= 0 && nowMs >= joinerNext) {
                joiner.tick(draw);
                joinerNext += intervalMs * 1.01;
            }
            const int apart = std::abs(host.battle.present() - joiner.battle.present());
            worst = std::max(worst, apart);
            if (nowMs > 5'000) {
                worstLater = std::max(worstLater, apart);
                apartSum += apart;
                ++samples;
                for (const Side *side : {&host, &joiner})
                    deepest = std::max(deepest, side->battle.present() - side->battle.confirmed());
            }
        }
        QCOMPARE(host.desyncs + joiner.desyncs, 0);
        QVERIFY(host.compared > 1000);
        // A tick apart is the two timers' phase; the network's jitter adds one now and then.
        const double meanApart = double(apartSum) / double(samples);
        QVERIFY2(worstLater <= 3 && meanApart < 1.0,
                 qPrintable(QStringLiteral("%1 ticks apart, %2 on average").arg(worstLater).arg(meanApart)));
        QVERIFY(host.battle.counts().inStepWaits > joiner.battle.counts().inStepWaits);
        QVERIFY2(deepest <= (network.oneWayMs + network.jitterMs) / intervalMs + 4,
                 qPrintable(QStringLiteral("%1 ticks predicted").arg(deepest)));
        qInfo("at most %d ticks apart (%d after the first 5 s, %.2f on average); the host held back %d times, the "
              "joiner %d", worst, worstLater, meanApart, host.battle.counts().inStepWaits,
              joiner.battle.counts().inStepWaits);
    }
};

QTEST_MAIN(TestNetworkBattle)
#include "tst_network_battle.moc"
