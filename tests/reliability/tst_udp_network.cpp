// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The UDP network on loopback admits only the game whose first message the host accepts, tells a refused game why
// and drops it, drops every other game and every stray packet, tells the peer when one side closes, and never keeps
// a poll busy for long, whatever floods its port.
#include "runtime/UdpNetwork.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

using runtime::Network;
using runtime::UdpNetwork;

namespace {

using Message = std::vector<std::uint8_t>;

// Whether this computer's resolver gives 127.0.0.1 for localhost: it reads the hosts file, which is not the test's.
bool localhostIsLoopback()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (getaddrinfo("localhost", nullptr, &hints, &found) != 0)
        return false;
    bool loopback = false;
    for (const addrinfo *at = found; at; at = at->ai_next)
        loopback |= reinterpret_cast<const sockaddr_in *>(at->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    freeaddrinfo(found);
    return loopback;
}

Message bytesOf(const char *text)
{
    return Message(text, text + std::strlen(text));
}

// What one end has heard.
struct Heard
{
    std::vector<Message> received;
    std::vector<Message> offered; // first messages of games that were not the peer yet
    bool lost = false;
};

// Only the game whose first message is "knock right" is admitted; others get "wrong code" back.
void listen(Network &network, Heard &heard, bool gate = true)
{
    network.setHandlers({
        [&heard, gate](Network::Bytes bytes) {
            heard.offered.emplace_back(bytes.begin(), bytes.end());
            const bool right = Message(bytes.begin(), bytes.end()) == bytesOf("knock right");
            return Network::Admission{gate && right, right ? Message{} : bytesOf("wrong code")};
        },
        [&heard](Network::Bytes bytes) { heard.received.emplace_back(bytes.begin(), bytes.end()); },
        [&heard] { heard.lost = true; },
    });
}

// The CPU time of this thread, so a slow machine's other work does not count against a poll.
std::int64_t threadNanos()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Polls every network until the condition holds; false when it does not within ten seconds.
template <typename Condition>
bool pollUntil(std::initializer_list<Network *> networks, Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 10'000)
            return false;
        for (Network *network : networks)
            network->poll();
        QTest::qSleep(1);
    }
    return true;
}

std::unique_ptr<UdpNetwork> hostOnLoopback()
{
    QString error;
    auto host = UdpNetwork::host(0, &error);
    if (!host)
        qFatal("hosting: %s", qPrintable(error));
    return host;
}

std::unique_ptr<UdpNetwork> joinLoopback(const UdpNetwork &host)
{
    QString error;
    auto joiner = UdpNetwork::join(QStringLiteral("127.0.0.1"), host.port(), &error);
    if (!joiner)
        qFatal("joining: %s", qPrintable(error));
    return joiner;
}

} // namespace

class TestUdpNetwork : public QObject
{
    Q_OBJECT
private slots:
    // A joiner given a name looks it up on a thread of its own; what it sent meanwhile reaches the host once found.
    void aNameIsLookedUpAndReached()
    {
        if (!localhostIsLoopback())
            QSKIP("this computer's resolver does not give 127.0.0.1 for localhost");
        auto host = hostOnLoopback();
        QString error;
        auto joiner = UdpNetwork::join(QStringLiteral("localhost"), host->port(), &error);
        QVERIFY2(joiner, qPrintable(error));
        Heard atHost, atJoiner;
        listen(*host, atHost);
        listen(*joiner, atJoiner);
        joiner->send(bytesOf("knock right"), Network::Delivery::Reliable);
        joiner->send(bytesOf("first steps"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return atHost.received.size() == 1; }));
        QCOMPARE(atHost.received.front(), bytesOf("first steps"));
        QVERIFY(!atJoiner.lost);
    }

    // Looking up gives an IPv4 address, or none with the reason; this computer's addresses end with the loopback.
    void lookingUpGivesIpv4Only()
    {
        if (!localhostIsLoopback())
            QSKIP("this computer's resolver does not give 127.0.0.1 for localhost");
        QString error;
        QCOMPARE(UdpNetwork::lookUp(QStringLiteral("localhost"), &error), QStringLiteral("127.0.0.1"));
        QVERIFY(error.isEmpty());
        QCOMPARE(UdpNetwork::lookUp(QStringLiteral("::1"), &error), QString());
        QCOMPARE(error, QStringLiteral("no IPv4 address is known for ::1"));
        QCOMPARE(UdpNetwork::localAddresses().back(), QStringLiteral("127.0.0.1"));
    }

    void theAdmittedGameTalksBothWaysAndIsToldOfAClose_data()
    {
        QTest::addColumn<bool>("joinerCloses");
        QTest::newRow("the joiner closes") << true;
        QTest::newRow("the host closes") << false;
    }
    void theAdmittedGameTalksBothWaysAndIsToldOfAClose()
    {
        QFETCH(bool, joinerCloses);
        auto host = hostOnLoopback();
        auto joiner = joinLoopback(*host);
        Heard atHost, atJoiner;
        listen(*host, atHost);
        listen(*joiner, atJoiner);
        joiner->send(bytesOf("knock right"), Network::Delivery::Reliable); // before the host has answered
        joiner->send(bytesOf("first steps"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return atHost.received.size() == 1; }));
        QCOMPARE(atHost.received.front(), bytesOf("first steps"));
        QCOMPARE(atHost.offered.size(), std::size_t(1));
        host->send(bytesOf("welcome"), Network::Delivery::Reliable);
        host->send(bytesOf("steps"), Network::Delivery::Unreliable);
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return atJoiner.received.size() == 2; }));
        QCOMPARE(atJoiner.received.front(), bytesOf("welcome"));

        Network &leaving = joinerCloses ? static_cast<Network &>(*joiner) : *host;
        Heard &staying = joinerCloses ? atHost : atJoiner;
        leaving.close();
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return staying.lost; }));
        QVERIFY(!(joinerCloses ? atJoiner : atHost).lost); // a side that closes is not told of itself
    }

    void aGameWithTheWrongFirstMessageIsToldAndDropped()
    {
        auto host = hostOnLoopback();
        auto wrong = joinLoopback(*host);
        Heard atHost, atWrong;
        listen(*host, atHost);
        listen(*wrong, atWrong);
        wrong->send(bytesOf("knock wrong"), Network::Delivery::Reliable);
        wrong->send(bytesOf("steps anyway"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), wrong.get()}, [&] { return atWrong.lost; }));
        QCOMPARE(atWrong.received, std::vector<Message>{bytesOf("wrong code")});
        QVERIFY(atHost.received.empty());
        QVERIFY(!atHost.lost);

        // The place is still free for the invited game.
        auto right = joinLoopback(*host);
        Heard atRight;
        listen(*right, atRight);
        right->send(bytesOf("knock right"), Network::Delivery::Reliable);
        right->send(bytesOf("hello"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), right.get()}, [&] { return atHost.received.size() == 1; }));
    }

    void onceAGameIsAdmittedEveryOtherGameIsDropped()
    {
        auto host = hostOnLoopback();
        auto invited = joinLoopback(*host);
        Heard atHost, atInvited, atLate;
        listen(*host, atHost);
        listen(*invited, atInvited);
        invited->send(bytesOf("knock right"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), invited.get()}, [&] { return atHost.offered.size() == 1; }));
        auto late = joinLoopback(*host);
        listen(*late, atLate);
        late->send(bytesOf("knock right"), Network::Delivery::Reliable);
        late->send(bytesOf("let me in"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), invited.get(), late.get()}, [&] { return atLate.lost; }));
        QCOMPARE(atHost.offered.size(), std::size_t(1));
        QVERIFY(atHost.received.empty());
        QVERIFY(!atHost.lost && !atInvited.lost);
    }

    void aFloodOfStrayPacketsIsDroppedAndKeepsNoPollBusy()
    {
        auto host = hostOnLoopback();
        auto joiner = joinLoopback(*host);
        Heard atHost, atJoiner;
        listen(*host, atHost);
        listen(*joiner, atJoiner);
        joiner->send(bytesOf("knock right"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return atHost.offered.size() == 1; }));

        const int stray = socket(AF_INET, SOCK_DGRAM, 0);
        QVERIFY(stray >= 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(host->port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::mt19937 draw(33);
        std::int64_t longestPoll = 0;
        for (int burst = 0; burst < 40; ++burst) {
            for (int packet = 0; packet < 500; ++packet) {
                std::vector<std::uint8_t> junk(1 + draw() % 1400);
                for (auto &byte : junk)
                    byte = std::uint8_t(draw());
                sendto(stray, junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
            }
            const std::int64_t before = threadNanos();
            host->poll();
            longestPoll = std::max(longestPoll, threadNanos() - before);
        }
        ::close(stray);
        joiner->send(bytesOf("still here"), Network::Delivery::Reliable);
        QVERIFY(pollUntil({host.get(), joiner.get()}, [&] { return atHost.received.size() == 1; }));
        QCOMPARE(atHost.received.front(), bytesOf("still here"));
        QCOMPARE(atHost.offered.size(), std::size_t(1));
        QVERIFY2(longestPoll < 20'000'000, qPrintable(QString::number(longestPoll / 1000) + " us"));
        QVERIFY(!atHost.lost && !atJoiner.lost);
    }
};

QTEST_MAIN(TestUdpNetwork)
#include "tst_udp_network.moc"
