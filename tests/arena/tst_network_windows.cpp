// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The host's window shows where to find it and its join code, the joiner's reads an address and a code, and both
// tell in one line what the battle is doing: waiting, joined, on, and why it stopped. The join code and the address
// are read with bounds.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "arena/RollbackBattle.h"
#include "doubles/SimulatedNetwork.h"
#include "doubles/VirtualTime.h"
#include "netplay/JoinAddress.h"
#include "netplay/JoinCode.h"
#include "netplay/NetworkSession.h"
#include "netplay/NetworkWindows.h"
#include "runtime/Files.h"
#include "runtime/KeyCodes.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "screens/Options.h"
#include "support/SeededGame.h"

#include <QTest>
#include <functional>

using namespace netplay;

namespace {

// Six symbols of 32 make codeCount 2^30, and 0x2ABCDEF1 is below that, so the remainder leaves it
// unchanged. It is not the highest code either, so theCode + 1 is still a readable code, which the
// wrong-code row below needs.
constexpr std::uint32_t theCode = 0x2ABCDEF1 % codeCount;

// A host as the program opens it, and a joiner whose window reaches it over the simulated network.
struct Pair
{
    Pair() : net(clock, {25, 0, 0, 0}), host(clock, 7), joiner(clock, 99)
    {
        // The modules are filled before the session and the window are asked for, so that what
        // these read as they load is already there. The joiner's side keeps the same order.
        host.program.module<NetworkPlay>() = {&net.host(), true, theCode, "1.0", {}};
        host.program.module<Hosting>() = {27182, {QStringLiteral("192.0.2.20"), QStringLiteral("127.0.0.1")}};
        host.program.form<NetworkSession>();
        host.program.form<HostWindow>().Show();
        joiner.program.module<NetworkPlay>() = {nullptr, false, 0, "1.0", {}};
        // The lambda stands in for opening a real socket. It holds the Pair's own address, so a
        // Pair must stay where it was built and not be copied or moved.
        joiner.program.module<Connector>().join = [this](const HostAddress &address, QString *problem) {
            // Noted before the refusal is looked at, so a refused request leaves its address here
            // too.
            asked = address.text();
            if (refuse.isEmpty())
                return &net.joiner();
            *problem = refuse;
            // Both returns of the lambda must have the same type; a bare nullptr would not compile
            // beside the pointer above.
            return static_cast<runtime::Network *>(nullptr);
        };
        joiner.program.form<JoinWindow>().Show();
    }
    HostWindow &hostWindow() { return host.program.form<HostWindow>(); }
    JoinWindow &joinWindow() { return joiner.program.form<JoinWindow>(); }
    // Goes through the window's own boxes and button, so the reading of address and code is tested
    // too. The clock does not move here: what the window shows right after is its answer to the
    // click, before time passes on the network.
    void join(const QString &address, const QString &code)
    {
        joiner.program.editText(joinWindow().txtAddress, address);
        joiner.program.editText(joinWindow().txtCode, code);
        joiner.program.click(joinWindow().cmdJoin);
    }
    // Steps the virtual clock one millisecond at a time and stops as soon as the condition holds,
    // so one that is true at the start costs no time. The limit counts virtual milliseconds, not
    // real ones.
    bool waitFor(const std::function<bool()> &condition, std::int64_t ms = 10'000)
    {
        for (std::int64_t waited = 0; waited < ms && !condition(); ++waited)
            clock.advanceMs(1);
        // The loop ends on its limit without looking again, so this last call catches a condition
        // that came true in the final millisecond. It also means the condition is asked twice on
        // success and must not change anything.
        return condition();
    }
    // Chooses a two-player battle through the options window. Tests that compare the host's boxes
    // clear its messages afterwards, so that only later ones count.
    void doBattle()
    {
        auto &options = host.program.form<screens::Form2>();
        options.Show();
        host.program.editText(options.txtProcessorSpeed, QStringLiteral("20"));
        host.program.selectOption(options.optTwo);
        host.program.click(options.cmdOk);
    }

    // Declared first because members are built in this order and the three below take the clock in
    // their constructors; it is also destroyed after them.
    doubles::VirtualScheduler clock;
    doubles::SimulatedNetwork net;
    GameOnClock host;
    GameOnClock joiner;
    // The last address the join window asked a network for; empty means that it never got that
    // far.
    QString asked;
    // Read when the join is clicked, so a test sets it before join(). While empty, the network is
    // given.
    QString refuse;
};

} // namespace

// Qt Test runs each slot once for every row of the _data slot with its name. The first tests call
// the reading functions alone; the window tests build a fresh Pair each time, drive both programs
// through their controls and wait on the shared clock for the captions to change.
class TestNetworkWindows : public QObject
{
    Q_OBJECT
private slots:
    // Six symbols of 32, a dash in the middle; typed in small letters or without the dash it is the same code.
    void theJoinCodeReadsBackAsWritten_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::newRow("lowest") << quint32(0);
        // The casts matter: a row's values must have exactly the type the column was declared
        // with.
        QTest::newRow("highest") << quint32(codeCount - 1);
        QTest::newRow("some") << quint32(theCode);
    }
    void theJoinCodeReadsBackAsWritten()
    {
        QFETCH(quint32, code);
        const QString text = codeText(code);
        // Three symbols, the dash at index 3 and three more, as in 7KX-M2Q.
        QCOMPARE(text.size(), 7);
        QCOMPARE(text.at(3), u'-');
        QCOMPARE(codeFromText(text), std::optional<std::uint32_t>(code));
        QCOMPARE(codeFromText(text.toLower().remove(u'-')), std::optional<std::uint32_t>(code));
    }
    void theJoinCodeTakesNothingElse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("five symbols") << QStringLiteral("7KX-M2");
        QTest::newRow("seven symbols") << QStringLiteral("7KX-M2QQ");
        // This row and the next two have the right length and dash, so the last symbol alone is
        // the reason to refuse them. A zero is not quietly turned into another symbol.
        QTest::newRow("a zero, read as O") << QStringLiteral("7KX-M20");
        QTest::newRow("an O") << QStringLiteral("7KX-M2O");
        QTest::newRow("a one") << QStringLiteral("7KX-M21");
        QTest::newRow("not Latin") << QStringLiteral("7KX-M2\u00C9");
    }
    void theJoinCodeTakesNothingElse()
    {
        QFETCH(QString, text);
        QCOMPARE(codeFromText(text), std::nullopt);
    }
    // Random bits give every code: the low 30 bits are the code.
    void bitsMakeACode()
    {
        // With all 64 bits set, the low 30 are all ones, which is 2^30 - 1.
        QCOMPARE(codeFromBits(0xFFFF'FFFF'FFFF'FFFFu), codeCount - 1);
        // Here bit 30 is set as well as the 5; it is dropped and 5 remains.
        QCOMPARE(codeFromBits(std::uint64_t(codeCount) + 5), 5u);
    }

    void anAddressIsReadWithItsPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("IPv4") << QStringLiteral("192.0.2.20") << QStringLiteral("192.0.2.20") << int(defaultPort);
        QTest::newRow("IPv4 and port") << QStringLiteral("198.51.100.2:4000") << QStringLiteral("198.51.100.2") << 4000;
        QTest::newRow("name") << QStringLiteral("game-box.example.org") << QStringLiteral("game-box.example.org")
                              << int(defaultPort);
        // The blanks around the text are trimmed, and 65535 is the highest port taken.
        QTest::newRow("name and port") << QStringLiteral(" localhost:65535 ") << QStringLiteral("localhost") << 65535;
        QTest::newRow("IPv6 and port") << QStringLiteral("[::1]:5000") << QStringLiteral("::1") << 5000;
        QTest::newRow("IPv6 in brackets") << QStringLiteral("[fe80::1]") << QStringLiteral("fe80::1") << int(defaultPort);
        // Without brackets, several colons mean an IPv6 address, so the last group is not split
        // off as port 7.
        QTest::newRow("IPv6 alone") << QStringLiteral("2001:db8::7") << QStringLiteral("2001:db8::7") << int(defaultPort);
    }
    void anAddressIsReadWithItsPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto read = hostAddressFromText(text);
        // Checked before std::get, which throws when the variant holds the problem text instead.
        QVERIFY(std::holds_alternative<HostAddress>(read));
        QCOMPARE(std::get<HostAddress>(read).host, host);
        QCOMPARE(int(std::get<HostAddress>(read).port), port);
    }
    void aBadAddressSaysWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        // Blanks alone trim to nothing, so they get the sentence for a missing address.
        QTest::newRow("nothing") << QStringLiteral("  ") << QStringLiteral("no address of the host was given");
        // 0 and 65536 lie just outside the range on either side.
        QTest::newRow("port 0") << QStringLiteral("host:0") << QStringLiteral("'0' is not a port (1 to 65535)");
        QTest::newRow("port too high") << QStringLiteral("host:65536") << QStringLiteral("'65536' is not a port (1 to 65535)");
        QTest::newRow("port of letters") << QStringLiteral("host:http") << QStringLiteral("'http' is not a port (1 to 65535)");
        // A colon promises a port, so the default port is not filled in here.
        QTest::newRow("colon, no port") << QStringLiteral("host:") << QStringLiteral("'host:' has no port after its colon");
        QTest::newRow("blank inside") << QStringLiteral("my host") << QStringLiteral("'my host' is not an address or a host name");
        QTest::newRow("bracket not closed") << QStringLiteral("[::1:5000") << QStringLiteral("'[::1:5000' is not an address or a host name");
        QTest::newRow("not IPv6 in brackets") << QStringLiteral("[host]:5000") << QStringLiteral("'[host]:5000' is not an address or a host name");
        QTest::newRow("a path") << QStringLiteral("/etc/hosts") << QStringLiteral("'/etc/hosts' is not an address or a host name");
    }
    void aBadAddressSaysWhy()
    {
        // The problems start in small letters, or with the quoted text, and have no full stop; the
        // join window makes the sentence of them, as its own rows show.
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const auto read = hostAddressFromText(text);
        QVERIFY(std::holds_alternative<QString>(read));
        QCOMPARE(std::get<QString>(read), problem);
    }

    // The host's window shows its addresses with the port and the code, then follows the battle to its end.
    void theHostWindowFollowsTheBattle()
    {
        Pair p;
        HostWindow &window = p.hostWindow();
        QCOMPARE(window.lblAddresses.Caption(), QStringLiteral("192.0.2.20 port 27182\n127.0.0.1 port 27182"));
        QCOMPARE(window.lblCode.Caption(), QStringLiteral("Join code: %1").arg(codeText(theCode)));
        QCOMPARE(window.lblStatus.Caption(), HostWindow::waitingText);
        p.join(QStringLiteral("192.0.2.20"), codeText(theCode).toLower());
        // No port was typed, so the default one has been added by the time a network is asked for.
        QCOMPARE(p.asked, QStringLiteral("192.0.2.20:27182"));
        // The two sides hear of the join at different moments, so each window is waited for by
        // itself.
        QVERIFY(p.waitFor([&] { return window.lblStatus.Caption() == HostWindow::joinedText; }));
        QVERIFY(p.waitFor([&] { return p.joinWindow().lblStatus.Caption() == JoinWindow::joinedText; }));
        p.doBattle();
        p.host.messages.clear();
        QVERIFY(p.waitFor([&] { return window.lblStatus.Caption() == QStringLiteral("The battle is on."); }));
        QVERIFY(p.waitFor([&] { return p.joinWindow().lblStatus.Caption() == QStringLiteral("The battle is on."); }));
        // The joiner closes his arena in mid-battle; the host has to learn of it over the network.
        p.joiner.program.closeBox(p.joiner.program.form(arena::Form1));
        QVERIFY(p.waitFor([&] { return window.lblStatus.Caption() == melzinLeftSentence; }, 5'000));
        // The list is compared whole, so a second box for the same departure would fail.
        QCOMPARE(p.host.messages.prompts(), QStringList{melzinLeftSentence});
        QVERIFY(p.host.program.form<screens::Form2>().Visible());
    }

    // Each game's keys move only its own player's paddle: the host's arrows and the joiner's A and Z do nothing.
    void theOtherPlayersKeysDoNothing_data()
    {
        QTest::addColumn<bool>("atHost");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("the host's arrows") << true << runtime::keyUp << runtime::keyDown;
        QTest::newRow("the joiner's A and Z") << false << runtime::keyA << runtime::keyZ;
    }
    void theOtherPlayersKeysDoNothing()
    {
        QFETCH(bool, atHost);
        QFETCH(int, up);
        QFETCH(int, down);
        Pair p;
        p.join(QStringLiteral("192.0.2.20"), codeText(theCode));
        QVERIFY(p.waitFor([&] { return p.hostWindow().lblStatus.Caption() == HostWindow::joinedText; }));
        p.doBattle();
        p.host.messages.clear();
        NetworkSession &session = p.joiner.program.form<NetworkSession>();
        QVERIFY(p.waitFor([&] { return session.stage() == Stage::Battling; }));
        GameOnClock &pressing = atHost ? p.host : p.joiner;
        auto &arena = pressing.program.form(arena::Form1);
        // Taken before the keys, from the program where they are pressed; both programs are held
        // to these places below.
        const float p1 = arena.imgP1.Top(), p2 = arena.imgP2.Top();
        // Three ups and one down do not cancel out, so keys that were obeyed would leave the
        // paddle moved.
        for (int key : {up, up, down, up})
            pressing.program.keyUp(arena, key, 0);
        const auto confirmed = [&](GameOnClock &game) { return game.program.form<NetworkSession>().battle()->confirmed(); };
        // Starts from the side that is further on, then waits for the slower one to pass it by
        // more than five ticks. With 12 and 10 confirmed, both must reach 18, which gives a step
        // that was wrongly sent time to arrive.
        const arena::Tick from = std::max(confirmed(p.host), confirmed(p.joiner));
        QVERIFY(p.waitFor([&] { return std::min(confirmed(p.host), confirmed(p.joiner)) > from + 5; }));
        for (GameOnClock *game : {&p.host, &p.joiner}) {
            QCOMPARE(game->program.form(arena::Form1).imgP1.Top(), p1);
            QCOMPARE(game->program.form(arena::Form1).imgP2.Top(), p2);
        }
    }

    // Melzin leaving before any battle, while the host still reads the story, is told in a box and in the window;
    // the options window, not opened yet, stays so.
    void melzinLeavingBeforeTheBattleIsTold()
    {
        Pair p;
        p.join(QStringLiteral("192.0.2.20"), codeText(theCode));
        QVERIFY(p.waitFor([&] { return p.hostWindow().lblStatus.Caption() == HostWindow::joinedText; }));
        // Leaves through the session itself, as there is no arena to close yet.
        p.joiner.program.form<NetworkSession>().leave();
        QVERIFY(p.waitFor([&] { return p.hostWindow().lblStatus.Caption() == melzinLeftSentence; }, 5'000));
        QCOMPARE(p.host.messages.prompts(), QStringList{melzinLeftSentence});
        QVERIFY(!p.host.program.isLoaded<screens::Form2>());
    }

    // Do Battle before Melzin joins opens the arena, which waits; Melzin's join starts the battle on both.
    void doBattleBeforeMelzinJoinsWaitsForHim()
    {
        Pair p;
        p.doBattle();
        p.host.messages.clear();
        // Two seconds in which a battle that did not wait would have moved the ball from its
        // starting place at 3840.
        p.clock.advanceMs(2'000);
        const auto &arena = p.host.program.form(arena::Form1);
        QCOMPARE(p.host.program.form<NetworkSession>().stage(), Stage::Waiting);
        QCOMPARE(arena.imgBall.Left(), 3840.f);
        p.join(QStringLiteral("192.0.2.20:27182"), codeText(theCode));
        // isLoaded comes first, so the arena is not asked for until the joiner's program has
        // opened it by itself.
        QVERIFY(p.waitFor([&] { return p.joiner.program.isLoaded(arena::Form1) && p.joiner.program.form(arena::Form1).Visible(); }));
        QVERIFY(p.waitFor([&] { return arena.imgBall.Left() != 3840.f; }));
        QVERIFY(p.host.messages.prompts().isEmpty());
    }

    // What the join window cannot use stays in it, said in one sentence, and no network is asked for.
    void theJoinWindowSaysWhatIsWrong_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("status");
        // The code in this row is good, so the address alone is at fault; the bad code row turns
        // that round.
        QTest::newRow("no address") << QString() << QStringLiteral("7KX-M2Q") << QString()
                                    << QStringLiteral("No address of the host was given.");
        QTest::newRow("bad port") << QStringLiteral("host:99999") << QStringLiteral("7KX-M2Q") << QString()
                                  << QStringLiteral("'99999' is not a port (1 to 65535).");
        QTest::newRow("bad code") << QStringLiteral("host") << QStringLiteral("7KX") << QString() << JoinWindow::badCodeText;
        QTest::newRow("the network refuses") << QStringLiteral("[::1]") << QStringLiteral("7KX-M2Q")
                                             << QStringLiteral("the game's network carries IPv4 only")
                                             << QStringLiteral("The game's network carries IPv4 only.");
    }
    void theJoinWindowSaysWhatIsWrong()
    {
        QFETCH(QString, address);
        QFETCH(QString, code);
        QFETCH(QString, refuse);
        QFETCH(QString, status);
        Pair p;
        p.refuse = refuse;
        p.join(address, code);
        QCOMPARE(p.joinWindow().lblStatus.Caption(), status);
        QVERIFY(!p.joiner.program.isLoaded<NetworkSession>());
        // In the first three rows both are empty, as the window stopped before asking. In the last
        // one the address was asked for and refused, so neither is.
        QCOMPARE(p.asked.isEmpty(), refuse.isEmpty());
    }

    // A joiner that reaches nobody, or the wrong battle, reads why in a box and in its window.
    void aJoinThatFailsSaysWhy_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("nobody answers") << true << codeText(theCode) << unreachableSentence;
        // The window reads this code without complaint; it is the host that does not accept it.
        QTest::newRow("wrong code") << false << codeText(theCode + 1) << wrongCodeSentence;
    }
    void aJoinThatFailsSaysWhy()
    {
        QFETCH(bool, cut);
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        Pair p;
        // Cut before the join, so that nothing the joiner sends gets through.
        if (cut)
            p.net.cut();
        p.join(QStringLiteral("192.0.2.20"), code);
        QCOMPARE(p.joinWindow().lblStatus.Caption(), QStringLiteral("Joining 192.0.2.20:27182..."));
        // The limit follows the session's own reachMs, with a second to spare, so it keeps up if
        // that time is changed.
        QVERIFY(p.waitFor([&] { return p.joinWindow().lblStatus.Caption() == sentence; }, NetworkSession::reachMs + 1'000));
        QCOMPARE(p.joiner.messages.prompts(), QStringList{sentence});
        // A failed join leaves the host's window as it was, still waiting for a player.
        QCOMPARE(p.hostWindow().lblStatus.Caption(), HostWindow::waitingText);
    }
};

// Supplies main and runs the slots. The moc file is included below because the Q_OBJECT class is
// defined in a .cpp file, not in a header.
QTEST_MAIN(TestNetworkWindows)
#include "tst_network_windows.moc"
