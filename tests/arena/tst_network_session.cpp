// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Two games over a simulated network on one virtual clock play one network battle: the host's Do Battle opens the
// arena on both, each box opens on both at the same tick and the battle goes on only when both have answered, a
// player who leaves or falls silent is reported within 5 s, a refused joiner reads why, and games out of step say so.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "arena/RollbackBattle.h"
#include "doubles/SimulatedNetwork.h"
#include "doubles/VirtualTime.h"
#include "netplay/NetworkSession.h"
#include "runtime/Files.h"
#include "runtime/KeyCodes.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "screens/Options.h"
#include "support/SeededGame.h"
#include "victory/VictoryForms.h"

#include <QTest>
#include <functional>

using namespace arena;
using netplay::NetworkSession;

namespace {

constexpr std::uint32_t hostCode = 0x0BADCAFE;
const std::string hostVersion = "2.0";

// One game of the two, on the shared clock.
struct Game : GameOnClock
{
    Game(doubles::VirtualScheduler &clock, runtime::Network &network, bool hosting, std::uint32_t code,
         std::string version, std::uint64_t seed)
        : GameOnClock(clock, seed)
    {
        program.module<netplay::NetworkPlay>() = {&network, hosting, code, std::move(version),
                                                  [this](Tick last, std::uint64_t sum) { ends.append({last, sum}); }};
        program.form<NetworkSession>();
    }
    NetworkSession &session() { return program.form<NetworkSession>(); }
    ArenaForm &arena() { return program.form(Form1); }
    Tick present() { return session().battle()->present(); }
    // The options window's Do Battle with "Two player" at game speed 20.
    void doBattle()
    {
        auto &options = program.form<screens::Form2>();
        options.Show();
        program.editText(options.txtProcessorSpeed, QStringLiteral("20"));
        program.selectOption(options.optTwo);
        program.click(options.cmdOk);
    }

    QList<std::pair<Tick, std::uint64_t>> ends; // what the game told at the battle's end: last tick, checksum
};

struct Battle
{
    explicit Battle(std::uint32_t joinCode = hostCode, std::string joinVersion = hostVersion,
                    doubles::LinkConditions link = {25, 5, 2, 2})
        : net(clock, link), host(clock, net.host(), true, hostCode, hostVersion, 7),
          joiner(clock, net.joiner(), false, joinCode, std::move(joinVersion), 99)
    {
    }
    // Advances the clock until the condition holds, at most `ms`; true when it held.
    bool waitFor(const std::function<bool()> &condition, std::int64_t ms = 10'000)
    {
        for (std::int64_t waited = 0; waited < ms && !condition(); ++waited)
            clock.advanceMs(1);
        return condition();
    }
    bool bothBattling() { return host.session().battling() && joiner.session().battling(); }
    // The last tick both games have confirmed.
    Tick bothConfirmed()
    {
        return std::min(host.session().battle()->confirmed(), joiner.session().battle()->confirmed());
    }
    void start()
    {
        QVERIFY(waitFor([&] { return net.admitted(); }));
        host.doBattle();
        host.messages.clear(); // the options window's own advice on the speed
        QVERIFY(waitFor([&] { return bothBattling() && joiner.present() > 0; }));
    }

    doubles::VirtualScheduler clock;
    doubles::SimulatedNetwork net;
    Game host;
    Game joiner;
};

enum class Who { Host, Joiner };
enum class How { ClosesTheArena, FallsSilent };

} // namespace

Q_DECLARE_METATYPE(Who)
Q_DECLARE_METATYPE(How)

class TestNetworkSession : public QObject
{
    Q_OBJECT
private slots:
    // Do Battle opens the arena on both games at the host's speed, and each player's keys move his paddle on both.
    void doBattleStartsTheArenaOnBoth()
    {
        Battle b;
        b.start();
        QCOMPARE(b.joiner.arena().Timer1.Interval(), b.host.arena().Timer1.Interval());
        const float torvakTop = b.host.arena().imgP1.Top();
        b.host.program.keyUp(b.host.arena(), runtime::keyZ, 0);
        b.joiner.program.keyUp(b.joiner.arena(), runtime::keyA, 0); // Torvak's keys do nothing at the joiner
        b.joiner.program.keyUp(b.joiner.arena(), runtime::keyUp, 0);
        const Tick from = b.host.present();
        QVERIFY(b.waitFor([&] {
            return b.bothConfirmed()
                > from + 5;
        }));
        QCOMPARE(b.joiner.arena().imgP1.Top(), torvakTop + b.host.arena().rules().keyStep);
        QCOMPARE(b.host.arena().imgP1.Top(), b.joiner.arena().imgP1.Top());
        QCOMPARE(b.host.arena().imgP2.Top(), b.joiner.arena().imgP2.Top());
        const Tick both = b.bothConfirmed();
        QCOMPARE(b.host.session().battle()->confirmedChecksum(both), b.joiner.session().battle()->confirmedChecksum(both));
        QVERIFY(b.host.messages.prompts().isEmpty() && b.joiner.messages.prompts().isEmpty());
    }

    // A lost life opens a box on both games at the same tick; the host, who answers at once, runs no further tick
    // until the joiner has answered too.
    void aBoxOpensOnBothAndWaitsForBothAnswers()
    {
        Battle b;
        b.start();
        Tick hostBox = -1, joinerBox = -1, hostWhileJoinerOpen = -1;
        b.host.messages.whileOpen([&](const QString &) { hostBox = b.host.present() + 1; });
        b.joiner.messages.whileOpen([&](const QString &) {
            joinerBox = b.joiner.present() + 1;
            b.clock.advanceMs(900); // the joiner reads the box for a while
            hostWhileJoinerOpen = b.host.present();
        });
        QVERIFY(b.waitFor([&] { return !b.joiner.messages.prompts().isEmpty(); }, 60'000));
        QVERIFY(b.waitFor([&] { return !b.host.messages.prompts().isEmpty(); }));
        QCOMPARE(b.host.messages.prompts(), b.joiner.messages.prompts());
        QVERIFY(hostBox > 0);
        QCOMPARE(joinerBox, hostBox);
        QCOMPARE(hostWhileJoinerOpen, hostBox);
        QVERIFY(b.waitFor([&] { return b.host.present() > hostBox + 5 && b.joiner.present() > hostBox + 5; }));
    }

    // Played to its end with nobody at the keys, the battle shows both games the same boxes and the same victory,
    // and each game tells once of the same last tick and checksum.
    void bothSeeTheSameEnd()
    {
        Battle b;
        b.start();
        QVERIFY(b.waitFor([&] { return b.host.session().battle()->over() && b.joiner.session().battle()->over(); },
                          600'000));
        QVERIFY(b.host.messages.prompts().size() >= 3); // at least two lost lives, then the end
        QVERIFY(b.host.messages.prompts().back().endsWith(QStringLiteral("Wins the battle!")));
        QCOMPARE(b.joiner.messages.prompts(), b.host.messages.prompts());
        QCOMPARE(b.joiner.session().battle()->confirmed(), b.host.session().battle()->confirmed());
        QVERIFY(b.joiner.session().battle()->presentState() == b.host.session().battle()->presentState());
        QVERIFY(b.host.program.isLoaded<victory::Form5>() != b.host.program.isLoaded<victory::Form6>());
        QCOMPARE(b.joiner.program.isLoaded<victory::Form5>(), b.host.program.isLoaded<victory::Form5>());
        QCOMPARE(b.joiner.program.isLoaded<victory::Form6>(), b.host.program.isLoaded<victory::Form6>());
        QCOMPARE(b.host.ends.size(), 1);
        QCOMPARE(b.host.ends.front().first, b.host.session().battle()->confirmed());
        QCOMPARE(b.host.ends.front().second, checksumOf(b.host.session().battle()->presentState()));
        QCOMPARE(b.joiner.ends, b.host.ends);
    }

    void aPlayerWhoLeavesIsReportedWithinFiveSeconds_data()
    {
        QTest::addColumn<Who>("leaver");
        QTest::addColumn<How>("how");
        QTest::newRow("Melzin closes his arena") << Who::Joiner << How::ClosesTheArena;
        QTest::newRow("Torvak closes his arena") << Who::Host << How::ClosesTheArena;
        QTest::newRow("the network goes silent under the host") << Who::Host << How::FallsSilent;
        QTest::newRow("the network goes silent under the joiner") << Who::Joiner << How::FallsSilent;
    }
    void aPlayerWhoLeavesIsReportedWithinFiveSeconds()
    {
        QFETCH(Who, leaver);
        QFETCH(How, how);
        Battle b;
        b.start();
        Game &leaving = leaver == Who::Host ? b.host : b.joiner;
        Game &staying = leaver == Who::Host ? b.joiner : b.host;
        const std::int64_t leftAt = b.clock.now() / 1'000'000;
        if (how == How::ClosesTheArena)
            leaving.program.closeBox(leaving.arena());
        else
            b.net.cut();
        QVERIFY(b.waitFor([&] { return !staying.messages.prompts().isEmpty(); }, 5'000));
        const QString expected = leaver == Who::Host ? netplay::torvakLeftSentence : netplay::melzinLeftSentence;
        QCOMPARE(staying.messages.prompts(), QStringList{expected});
        QVERIFY(staying.messages.shown().front().at / 1'000'000 - leftAt <= 5'000);
        QVERIFY(!staying.program.isLoaded(Form1) || !staying.arena().Timer1.Enabled());
        QCOMPARE(staying.program.isLoaded<screens::Form2>() && staying.program.form<screens::Form2>().Visible(),
                 &staying == &b.host);
    }

    void aSecondBattleStartsOnBoth_data()
    {
        QTest::addColumn<int>("how"); // 0: after a victory; 1: Melzin leaves; 2: Torvak leaves
        QTest::newRow("after a victory") << 0;
        QTest::newRow("after Melzin leaves") << 1;
        QTest::newRow("after Torvak leaves") << 2;
    }
    // After a victory, or after a player left, the host's Do Battle starts a fresh battle on both games: the joiner's
    // old arena makes way for a new one, both start from three lives with the new seed, and keys move paddles again.
    void aSecondBattleStartsOnBoth()
    {
        QFETCH(int, how);
        Battle b;
        b.start();
        if (how == 0) {
            QVERIFY(b.waitFor([&] { return b.host.session().battle()->over() && b.joiner.session().battle()->over(); },
                              600'000));
            b.host.program.closeBox(b.host.arena());
        } else {
            Game &leaving = how == 1 ? b.joiner : b.host;
            leaving.program.closeBox(leaving.arena());
            QVERIFY(b.waitFor([&] { return (how == 1 ? b.host : b.joiner).messages.prompts().size() == 1; }));
        }
        QVERIFY(!b.host.program.isLoaded(Form1));
        b.clock.advanceMs(500);
        b.host.messages.clear();
        b.joiner.messages.clear();
        b.host.doBattle();
        b.host.messages.clear();
        QVERIFY(b.waitFor([&] {
            return b.bothBattling() && !b.joiner.session().battle()->over() && b.joiner.present() > 0
                && b.host.present() > 0;
        }));
        QCOMPARE(b.host.arena().livesP1, std::int16_t(3));
        QCOMPARE(b.joiner.arena().livesP2, std::int16_t(3));
        const float melzinTop = b.joiner.arena().imgP2.Top();
        b.joiner.program.keyUp(b.joiner.arena(), runtime::keyDown, 0);
        const Tick from = b.joiner.present();
        QVERIFY(b.waitFor([&] {
            return b.bothConfirmed()
                > from + 5;
        }));
        QCOMPARE(b.host.arena().imgP2.Top(), melzinTop + b.host.arena().rules().keyStep);
        const Tick both = b.bothConfirmed();
        QCOMPARE(b.host.session().battle()->confirmedChecksum(both),
                 b.joiner.session().battle()->confirmedChecksum(both));
        b.clock.advanceMs(2'000);
        for (const QString &stopped : {netplay::mismatchSentence, netplay::melzinLeftSentence,
                                       netplay::torvakLeftSentence}) {
            QVERIFY(!b.host.messages.prompts().contains(stopped));
            QVERIFY(!b.joiner.messages.prompts().contains(stopped));
        }
        QVERIFY(b.bothBattling());
    }

    void aRefusedJoinerReadsWhyAndNoBattleStarts_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("wrong code") << quint32(hostCode + 1) << QString::fromStdString(hostVersion)
                                    << netplay::wrongCodeSentence;
        QTest::newRow("other version") << quint32(hostCode) << QStringLiteral("1.9") << netplay::otherVersionSentence;
    }
    void aRefusedJoinerReadsWhyAndNoBattleStarts()
    {
        QFETCH(quint32, code);
        QFETCH(QString, version);
        QFETCH(QString, sentence);
        Battle b(code, version.toStdString());
        QVERIFY(b.waitFor([&] { return !b.joiner.messages.prompts().isEmpty(); }, 5'000));
        b.clock.advanceMs(1'000);
        QCOMPARE(b.joiner.messages.prompts(), QStringList{sentence});
        QCOMPARE(b.host.messages.prompts(), QStringList{sentence});
        QVERIFY(!b.net.admitted());
        QVERIFY(!b.joiner.program.isLoaded(Form1));
    }

    // A game whose arena came out otherwise is never expected; both say so plainly, and both arenas stop.
    void gamesOutOfStepSaySo()
    {
        Battle b;
        b.start();
        b.joiner.arena().imgBall.setLeft(b.joiner.arena().imgBall.Left() + 15);
        QVERIFY(b.waitFor([&] { return !b.host.messages.prompts().isEmpty() && !b.joiner.messages.prompts().isEmpty(); }));
        QCOMPARE(b.host.messages.prompts(), QStringList{netplay::mismatchSentence});
        QCOMPARE(b.joiner.messages.prompts(), QStringList{netplay::mismatchSentence});
        QVERIFY(!b.host.program.isLoaded(Form1)); // closed, so that the next Do Battle opens a fresh one
        QVERIFY(!b.joiner.arena().Timer1.Enabled());
    }
};

QTEST_MAIN(TestNetworkSession)
#include "tst_network_session.moc"
