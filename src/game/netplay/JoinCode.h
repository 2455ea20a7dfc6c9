// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The join code a host gives its friend: six symbols read aloud, with a dash in the middle, and the number the two
// games' messages carry.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace netplay {

// Digits and capitals without 0, 1, I and O, which are read one for the other: 32 symbols, 5 bits each.
inline constexpr char codeAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int codeSymbols = 6;
inline constexpr std::uint32_t codeCount = std::uint32_t(1) << (5 * codeSymbols);

// A code from random bits (the low 30 bits count).
std::uint32_t codeFromBits(std::uint64_t bits);
// "7KX-M2Q": the first symbol stands for the highest bits.
QString codeText(std::uint32_t code);
// The code a player typed: small letters are taken as capitals, and dashes and blanks are left out; anything else,
// or another number of symbols, is none.
std::optional<std::uint32_t> codeFromText(const QString &text);

} // namespace netplay
