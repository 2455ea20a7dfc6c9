// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The messages two games exchange in a network battle, and their bytes: written by the game, and read with bounds
// from whatever arrives, trusting no length, version or code in it.
#pragma once

#include "arena/StampedInput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace netplay {

using arena::Step;
using arena::Tick;

// Every message: 'Z' 'N', the wire version, the kind, the battle's join code (4 bytes); then the kind's own fields.
// Numbers are little-endian.
inline constexpr std::uint8_t wireVersion = 1;
inline constexpr std::size_t headerSize = 8;
inline constexpr std::size_t maxGameVersion = 32; // bytes of the game's version text
inline constexpr std::size_t maxSteps = 64;        // steps in one inputs message
inline constexpr Tick maxSpan = 64;                // ticks one inputs message covers
inline constexpr std::size_t maxMessage = headerSize + 12 + 2 * maxSteps;

// Who the sender is, and which game: the receiver compares both with its own.
struct Hello
{
    std::string gameVersion;
};

// All the sender's steps for the ticks after `after` up to `through` (each message repeats the ticks the other side
// has not acknowledged yet), and the last of the receiver's ticks the sender has.
struct Inputs
{
    Tick acknowledged = 0;
    Tick after = 0;
    Tick through = 0;
    struct Stamped
    {
        Tick tick;
        Step step;
        bool operator==(const Stamped &) const = default;
    };
    std::vector<Stamped> steps; // in the order the sender made them
};

// The checksum of the arena's state after a tick the sender has confirmed.
struct Checksum
{
    Tick tick = 0;
    std::uint64_t sum = 0;
};

// The sender leaves the battle.
struct Leave
{
};

// The host's Do Battle opened the two-player arena: the hole's seed and the game speed's interval (1 to 32767 ms).
struct Start
{
    std::uint64_t seed = 0;
    std::int32_t intervalMs = 0;
};
inline constexpr std::int32_t maxIntervalMs = 32767;

// The host's one answer to a hello it refuses, written under the join code the hello carried.
struct Refused
{
    enum class Why : std::uint8_t { WrongCode = 1, OtherVersion = 2 };
    Why why = Why::WrongCode;
};

using Message = std::variant<Hello, Inputs, Checksum, Leave, Start, Refused>;

// Why a message was refused: one reason, the first found.
enum class Refusal : std::uint8_t {
    None,
    TooShort,        // shorter than its header or its kind's fields
    TooLong,         // bytes left over after its fields, or over the largest message
    NotOurs,         // not this game's messages at all
    WrongWire,       // another wire version
    WrongCode,       // another battle's join code
    UnknownKind,
    WrongGameVersion,
    BadTicks,        // ticks out of order, negative, over a message's span, or a step outside them
    BadStep,
};

struct Parsed
{
    Refusal refusal = Refusal::None;
    std::optional<Message> message; // only when not refused
};

// The join code a message of this wire version carries, read before anything is checked against it.
std::optional<std::uint32_t> joinCodeOf(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> encode(const Message &message, std::uint32_t joinCode);
// Reads one message of the battle with this join code, from a game of this version.
Parsed parse(std::span<const std::uint8_t> bytes, std::uint32_t joinCode, const std::string &gameVersion);

} // namespace netplay
