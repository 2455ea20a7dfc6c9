// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing and reading the network battle's messages.
#include "WireFormat.h"

#include <limits>
#include <optional>

namespace netplay {

namespace {

// The kind byte as it travels. Each value is one more than the place of the same message in the
// Message variant, which kindOf relies on, and parse takes Hello and Refused as the lowest and
// highest. A new message therefore goes at the end of both lists, with parse's upper bound moved
// to it.
enum class Kind : std::uint8_t { Hello = 1, Inputs = 2, Checksum = 3, Leave = 4, Start = 5, Refused = 6 };

class Writer
{
public:
    // Lowest byte first, and only as many as asked for: put(0x1234, 2) appends 0x34, then 0x12.
    // Higher bytes are dropped silently, so the caller must know that the value fits.
    void put(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
    // Hands the bytes over and leaves the writer spent, so it is the last call made on it.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads from the front; a read past the end gives nothing and leaves the reader failed.
class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // A failed read does not move the position, so a shorter read after it can still succeed.
    // Callers that test only the last of several reads depend on the widths making that
    // impossible.
    std::optional<std::uint64_t> take(std::size_t bytes)
    {
        // m_at never passes the size, so this subtraction cannot wrap.
        if (m_bytes.size() - m_at < bytes)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value |= std::uint64_t(m_bytes[m_at + i]) << (8 * i);
        m_at += bytes;
        return value;
    }
    std::size_t left() const { return m_bytes.size() - m_at; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The length has one byte, and parse takes no message over 8 + 12 + 2 * 64 = 148 bytes, so a
// version text above 139 bytes could not be read back.
void writeFields(Writer &out, const Hello &hello)
{
    out.put(hello.gameVersion.size(), 1);
    for (const char c : hello.gameVersion)
        out.put(std::uint8_t(c), 1);
}

// Ticks travel as distances from `after`: with after 100 and through 103 the span is 3, and a step
// at tick 102 is written as 2. Nothing is checked here; the caller keeps the span within 1 to
// maxSpan, the steps within maxSteps and each tick after `after` and up to `through`, or
// readInputs refuses the message.
void writeFields(Writer &out, const Inputs &inputs)
{
    out.put(std::uint32_t(inputs.acknowledged), 4);
    out.put(std::uint32_t(inputs.after), 4);
    out.put(std::uint16_t(inputs.through - inputs.after), 2);
    out.put(inputs.steps.size(), 2);
    for (const Inputs::Stamped &stamped : inputs.steps) {
        out.put(std::uint8_t(stamped.tick - inputs.after), 1);
        out.put(stamped.step == Step::Up ? 0 : 1, 1);
    }
}

void writeFields(Writer &out, const Checksum &checksum)
{
    out.put(std::uint32_t(checksum.tick), 4);
    out.put(checksum.sum, 8);
}

void writeFields(Writer &, const Leave &) {}

void writeFields(Writer &out, const Start &start)
{
    out.put(start.seed, 8);
    out.put(std::uint16_t(start.intervalMs), 2);
}

void writeFields(Writer &out, const Refused &refused)
{
    out.put(std::uint8_t(refused.why), 1);
}

// The index counts from 0 and the kinds from 1: Leave, at index 3, is sent as 4.
Kind kindOf(const Message &message)
{
    return Kind(std::uint8_t(message.index() + 1));
}

Refusal readHello(Reader &in, const std::string &gameVersion, Message &out)
{
    const auto length = in.take(1);
    // The length is compared with what is really there before the loop, so each read in it
    // succeeds.
    if (!length || in.left() < *length)
        return Refusal::TooShort;
    Hello hello;
    for (std::uint64_t i = 0; i < *length; ++i)
        hello.gameVersion.push_back(char(*in.take(1)));
    if (hello.gameVersion != gameVersion)
        return Refusal::WrongGameVersion;
    out = std::move(hello);
    return Refusal::None;
}

Refusal readInputs(Reader &in, Message &out)
{
    // Testing count alone is enough. If either four-byte read fails, at most 3 bytes are left, and
    // span and count need 4 between them. Separate declarators run from left to right, which keeps
    // the fields in wire order.
    const auto acknowledged = in.take(4), after = in.take(4), span = in.take(2), count = in.take(2);
    if (!count)
        return Refusal::TooShort;
    Inputs inputs{Tick(std::uint32_t(*acknowledged)), Tick(std::uint32_t(*after)), 0, {}};
    // The span must be 1 to 64, and `after` must leave room for 64 more ticks, so that neither
    // `through` nor a step's tick can overflow in the sums below.
    if (inputs.acknowledged < 0 || inputs.after < 0 || *span == 0 || *span > std::uint64_t(maxSpan)
        || inputs.after > std::numeric_limits<Tick>::max() - maxSpan)
        return Refusal::BadTicks;
    inputs.through = inputs.after + Tick(*span);
    if (*count > maxSteps)
        return Refusal::TooLong;
    // Two bytes a step, so a count of 3 needs 6 bytes; once this holds, the reads in the loop
    // cannot fail. Bytes beyond them are left for parse to refuse.
    if (in.left() < 2 * *count)
        return Refusal::TooShort;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto offset = *in.take(1), step = *in.take(1);
        // Offset 0 would be `after` itself, which this message does not cover. With after 100 and
        // span 3, offsets 1 to 3 give ticks 101 to 103.
        if (offset == 0 || offset > *span)
            return Refusal::BadTicks;
        if (step > 1)
            return Refusal::BadStep;
        inputs.steps.push_back({inputs.after + Tick(offset), step == 0 ? Step::Up : Step::Down});
    }
    // Reached only when every step has passed, so a refused message leaves out as it was.
    out = std::move(inputs);
    return Refusal::None;
}

Refusal readChecksum(Reader &in, Message &out)
{
    const auto tick = in.take(4), sum = in.take(8);
    // A missing tick leaves under 4 bytes, too few for the sum's 8, so testing the sum covers
    // both.
    if (!sum)
        return Refusal::TooShort;
    if (Tick(std::uint32_t(*tick)) < 0)
        return Refusal::BadTicks;
    out = Checksum{Tick(std::uint32_t(*tick)), *sum};
    return Refusal::None;
}

Refusal readStart(Reader &in, Message &out)
{
    const auto seed = in.take(8), interval = in.take(2); // a failed read leaves the bytes for the next
    if (!seed || !interval)
        return Refusal::TooShort;
    // Two bytes could carry up to 65535, but only 1 to 32767 is taken. A bad interval shares the
    // refusal for bad ticks.
    if (*interval == 0 || *interval > std::uint64_t(maxIntervalMs))
        return Refusal::BadTicks;
    out = Start{*seed, std::int32_t(*interval)};
    return Refusal::None;
}

Refusal readRefused(Reader &in, Message &out)
{
    const auto why = in.take(1);
    if (!why)
        return Refusal::TooShort;
    // Checked before the cast, so that Why only ever holds one of its named values; any other
    // reason counts as an unknown kind.
    if (*why < std::uint8_t(Refused::Why::WrongCode) || *why > std::uint8_t(Refused::Why::OtherVersion))
        return Refusal::UnknownKind;
    out = Refused{Refused::Why(*why)};
    return Refusal::None;
}

Refusal readFields(Kind kind, Reader &in, const std::string &gameVersion, Message &out)
{
    switch (kind) {
    case Kind::Hello: return readHello(in, gameVersion, out);
    case Kind::Inputs: return readInputs(in, out);
    case Kind::Checksum: return readChecksum(in, out);
    // Leave has no fields to read; anything after its header is caught by parse.
    case Kind::Leave: out = Leave{}; return Refusal::None;
    case Kind::Start: return readStart(in, out);
    case Kind::Refused: return readRefused(in, out);
    }
    return Refusal::UnknownKind;
}

} // namespace

std::optional<std::uint32_t> joinCodeOf(std::span<const std::uint8_t> bytes)
{
    Reader in(bytes);
    // If the four-byte code was read, the single bytes before it were too, so testing the code
    // alone makes the others usable.
    const auto z = in.take(1), n = in.take(1), wire = in.take(1);
    in.take(1); // the kind
    const auto code = in.take(4);
    if (!code || *z != 'Z' || *n != 'N' || *wire != wireVersion)
        return std::nullopt;
    return std::uint32_t(*code);
}

std::vector<std::uint8_t> encode(const Message &message, std::uint32_t joinCode)
{
    Writer out;
    out.put('Z', 1);
    out.put('N', 1);
    out.put(wireVersion, 1);
    out.put(std::uint8_t(kindOf(message)), 1);
    out.put(joinCode, 4);
    // The overload of writeFields is chosen by the alternative held, so a message type without one
    // does not compile.
    std::visit([&](const auto &fields) { writeFields(out, fields); }, message);
    return out.take();
}

Parsed parse(std::span<const std::uint8_t> bytes, std::uint32_t joinCode, const std::string &gameVersion)
{
    // The largest message is an Inputs with 64 steps, 148 bytes; anything longer is turned away
    // before a byte is read.
    if (bytes.size() > maxMessage)
        return {Refusal::TooLong, {}};
    Reader in(bytes);
    const auto z = in.take(1), n = in.take(1), wire = in.take(1), kind = in.take(1), code = in.take(4);
    if (!code)
        return {Refusal::TooShort, {}};
    if (*z != 'Z' || *n != 'N')
        return {Refusal::NotOurs, {}};
    if (*wire != wireVersion)
        return {Refusal::WrongWire, {}};
    // The code is compared before the fields, so a hello with both a wrong code and another game
    // version is refused for its code.
    if (*code != joinCode)
        return {Refusal::WrongCode, {}};
    if (*kind < std::uint8_t(Kind::Hello) || *kind > std::uint8_t(Kind::Refused))
        return {Refusal::UnknownKind, {}};
    Message message;
    Refusal refusal = readFields(Kind(*kind), in, gameVersion, message);
    // Looked at only when the fields were accepted, so an earlier reason is kept. A Leave of 9
    // bytes is refused here, for the one byte after its header.
    if (refusal == Refusal::None && in.left() > 0)
        refusal = Refusal::TooLong;
    if (refusal != Refusal::None)
        return {refusal, {}}; // nothing of a refused message is passed on
    return {Refusal::None, std::move(message)};
}

} // namespace netplay
