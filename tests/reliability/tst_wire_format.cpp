// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A network message reads back as it was written, and one that is short, long, of another game, wire version or
// battle, or whose ticks, steps or lengths do not hold together, is refused with its reason and passes nothing on; a
// message replayed changes nothing.
#include "arena/RollbackBattle.h"
#include "netplay/WireFormat.h"
#include "support/SeededGame.h"

#include <QTest>

using namespace netplay;

// Lets Refusal be the type of a test data column; the macro has to stand at global scope, so the
// type is named in full.
Q_DECLARE_METATYPE(netplay::Refusal)

namespace {

// Both encode() and parse() are given this code, so the row that encodes with code + 1 differs
// from a good message in nothing else.
constexpr std::uint32_t code = 0xC0DE5EED;
const std::string version = "1.4.0";

using Bytes = std::vector<std::uint8_t>;

// Covers ticks 11 to 14, a span of 4. Two steps share tick 11 and one lies on the last tick, so
// order within a tick and the upper bound are both tried. The byte offsets and values in the
// hostile rows rest on these numbers.
const Inputs someInputs{7, 10, 14, {{11, Step::Up}, {11, Step::Down}, {14, Step::Up}}};

Bytes encoded(const Message &message)
{
    return encode(message, code);
}

// A message with one byte set, or cut to a length, or grown by bytes.
Bytes changed(Bytes bytes, std::size_t at, std::uint8_t value)
{
    // at() throws on an offset past the end, so a row gone stale after a format change fails
    // instead of writing outside the message.
    bytes.at(at) = value;
    return bytes;
}
Bytes cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}
Bytes grown(Bytes bytes, std::size_t more)
{
    bytes.insert(bytes.end(), more, 0);
    return bytes;
}

} // namespace

class TestWireFormat : public QObject
{
    Q_OBJECT
private slots:
    void messagesReadBackAsWritten()
    {
        // Includes the edges that must still be accepted: a span with no steps in it, and a start
        // at the slowest interval.
        const std::vector<Message> messages{Hello{version}, someInputs, Inputs{0, 0, 64, {}},
                                            Checksum{1234, 0xFEDCBA9876543210ull}, Leave{},
                                            Start{0x0123456789ABCDEFull, 20}, Start{1, maxIntervalMs},
                                            Refused{Refused::Why::WrongCode}, Refused{Refused::Why::OtherVersion}};
        for (const Message &message : messages) {
            const Parsed parsed = parse(encoded(message), code, version);
            QCOMPARE(parsed.refusal, Refusal::None);
            QVERIFY(parsed.message.has_value());
            QCOMPARE(parsed.message->index(), message.index());
            // Comparing bytes needs no equality on the message types, but a field that encode()
            // left out would go unnoticed, so the fields of one message are checked by value
            // below.
            QVERIFY(encoded(*parsed.message) == encoded(message));
        }
        const auto inputs = std::get<Inputs>(*parse(encoded(someInputs), code, version).message);
        QCOMPARE(inputs.acknowledged, 7);
        QCOMPARE(inputs.through, 14);
        QVERIFY(inputs.steps == someInputs.steps);
    }

    void hostileMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Refusal>("refusal");
        auto row = [](const char *name, const Bytes &bytes, Refusal refusal) {
            // The length is passed explicitly because messages contain zero bytes, and the bytes
            // are copied because most rows pass a temporary.
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))
                                << refusal;
        };
        // The header takes 8 bytes, so the acknowledged tick starts at 8, after at 12, the span at
        // 16, the count at 18 and the first step at 20.
        const Bytes inputs = encoded(someInputs); // header, ack 4, after 4, span 2, count 2, then steps of 2
        const Bytes checksum = encoded(Checksum{5, 99});
        row("empty", {}, Refusal::TooShort);
        row("half a header", cut(checksum, 5), Refusal::TooShort);
        row("a checksum cut short", cut(checksum, 15), Refusal::TooShort);
        row("a byte more", grown(checksum, 1), Refusal::TooLong);
        row("over the largest message", grown(inputs, maxMessage), Refusal::TooLong);
        row("not our game", changed(checksum, 0, 'X'), Refusal::NotOurs);
        row("another wire version", changed(checksum, 2, wireVersion + 1), Refusal::WrongWire);
        row("another battle's code", encode(Checksum{5, 99}, code + 1), Refusal::WrongCode);
        row("unknown kind", changed(checksum, 3, 9), Refusal::UnknownKind);
        row("another game version", encoded(Hello{"1.3.9"}), Refusal::WrongGameVersion);
        row("a version longer than its bytes", changed(encoded(Hello{version}), 8, 200), Refusal::TooShort);
        // The count is really 3, with 6 bytes of steps behind it: 5 would need 10 bytes, and 2
        // would leave 2 bytes over.
        row("more steps said than sent", changed(inputs, 18, 5), Refusal::TooShort);
        row("fewer steps said than sent", changed(inputs, 18, 2), Refusal::TooLong);
        row("steps over the most", changed(inputs, 18, 200), Refusal::TooLong);
        row("no ticks", changed(inputs, 16, 0), Refusal::BadTicks);
        row("ticks over a message's span", changed(inputs, 16, maxSpan + 1), Refusal::BadTicks);
        // Numbers go low byte first, so byte 15 is the top one of after, and 0xFF there turns 10
        // into a negative tick.
        row("ticks before the battle", changed(inputs, 15, 0xFF), Refusal::BadTicks);
        // A step holds its distance from after, which is 10: 0 would mean tick 10, already known,
        // and 5 would mean tick 15, past the last tick 14.
        row("a step at its first known tick", changed(inputs, 20, 0), Refusal::BadTicks);
        row("a step past its ticks", changed(inputs, 20, 5), Refusal::BadTicks);
        row("neither up nor down", changed(inputs, 21, 2), Refusal::BadStep);
        const Bytes start = encoded(Start{77, 20}); // header, seed 8, interval 2
        row("a start cut short", cut(start, 17), Refusal::TooShort);
        row("a start of an interval alone", cut(start, 10), Refusal::TooShort);
        row("a start with no interval", changed(changed(start, 16, 0), 17, 0), Refusal::BadTicks);
        // Sets the interval's high byte, turning 20 into 0x8014, which is 32788.
        row("a start slower than the slowest", changed(start, 17, 0x80), Refusal::BadTicks);
        row("a refusal with no reason", cut(encoded(Refused{}), 8), Refusal::TooShort);
        row("a refusal for no known reason", changed(encoded(Refused{}), 8, 3), Refusal::UnknownKind);
    }
    void hostileMessagesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Refusal, refusal);
        const Parsed parsed =
            parse({reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())}, code,
                  version);
        QCOMPARE(parsed.refusal, refusal);
        QVERIFY(!parsed.message.has_value());
    }

    // Redundancy and the network repeat messages: the first one read moves Melzin, its repeat does nothing.
    void replayedInputsChangeNothing()
    {
        SeededGame game;
        arena::RollbackBattle battle(game.arena(arena::Form1), game.random, arena::startOf(game.arena(arena::Form1), 2),
                                     arena::PaddleSide::P1);
        // The battle runs ahead before the other side's input arrives, so the step at tick 2 has
        // to be worked into ticks already played.
        for (int i = 0; i < 6; ++i)
            QVERIFY(battle.advance());
        const Bytes bytes = encoded(Inputs{0, 0, 4, {{2, Step::Down}}});
        for (int delivery = 0; delivery < 2; ++delivery) {
            const auto inputs = std::get<Inputs>(*parse(bytes, code, version).message);
            std::vector<arena::StampedInput> steps;
            // The message does not say whose steps it carries; the receiver plays P1, so they are
            // stamped as P2's.
            for (const Inputs::Stamped &stamped : inputs.steps)
                steps.push_back({stamped.tick, arena::PaddleSide::P2, stamped.step});
            QCOMPARE(battle.receiveRemote(inputs.after, inputs.through, steps), delivery == 0);
            // The same place is expected after both deliveries: 2600, where a second move of 200
            // would give 2800.
            QCOMPARE(battle.presentState().p2Top, 2400.0f + 200.0f);
        }
    }
};

QTEST_MAIN(TestWireFormat)
#include "tst_wire_format.moc"
