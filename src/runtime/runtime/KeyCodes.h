// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's key codes, whatever the desktop: a letter's or digit's code is its character's, the others the numbers
// the game was written for.
#pragma once

namespace runtime {

inline constexpr int keyReturn = 13;
inline constexpr int keyShift = 16;
inline constexpr int keyControl = 17;
inline constexpr int keyEscape = 27;
inline constexpr int keySpace = 32;
inline constexpr int keyLeft = 37;
inline constexpr int keyUp = 38;
inline constexpr int keyRight = 39;
inline constexpr int keyDown = 40;
inline constexpr int keyA = 'A';
inline constexpr int keyZ = 'Z';

} // namespace runtime
