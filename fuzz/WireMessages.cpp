// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The message reader's rules: a message it takes is within its bounds and written back byte for byte the same; one
// it refuses gives nothing; under another join code or game version the same bytes are refused.
#include "WireMessages.h"

#include "netplay/WireFormat.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

namespace {

constexpr std::uint32_t code = 0x2A2A2A2A;
const std::string version = "1.0";

[[noreturn]] void fail(const char *rule, std::size_t size)
{
    std::fprintf(stderr, "message rule broken: %s (%zu bytes)\n", rule, size);
    std::abort();
}

void checkBounds(const netplay::Message &message, std::size_t size)
{
    if (const auto *inputs = std::get_if<netplay::Inputs>(&message)) {
        if (inputs->steps.size() > netplay::maxSteps || inputs->through - inputs->after > netplay::maxSpan
            || inputs->through <= inputs->after || inputs->after < 0 || inputs->acknowledged < 0)
            fail("inputs out of bounds", size);
        for (const auto &stamped : inputs->steps)
            if (stamped.tick <= inputs->after || stamped.tick > inputs->through)
                fail("a step outside its ticks", size);
    }
    if (const auto *start = std::get_if<netplay::Start>(&message);
        start && (start->intervalMs < 1 || start->intervalMs > netplay::maxIntervalMs))
        fail("a start at no game speed", size);
    if (const auto *hello = std::get_if<netplay::Hello>(&message); hello && hello->gameVersion != version)
        fail("a hello of another version taken", size);
}

} // namespace

void checkWireMessage(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const netplay::Parsed parsed = netplay::parse(bytes, code, version);
    if (parsed.refusal != netplay::Refusal::None) {
        if (parsed.message)
            fail("a refused message passed on", size);
        return;
    }
    if (!parsed.message)
        fail("a message taken but not passed on", size);
    checkBounds(*parsed.message, size);
    const std::vector<std::uint8_t> again = netplay::encode(*parsed.message, code);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        fail("written back otherwise", size);
    if (netplay::parse(bytes, code ^ 1, version).refusal != netplay::Refusal::WrongCode)
        fail("taken under another join code", size);
}

} // namespace fuzzing
