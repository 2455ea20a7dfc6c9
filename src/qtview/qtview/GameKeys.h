// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's keys and modifiers as the game's key codes and shift states.
#pragma once

#include "WindowSystem.h"

#include <Qt>

namespace qtview {

// The game's key code of a key: a key that types a Latin letter gives that letter's capital (65 to 90) wherever it
// sits; a key that types a letter of another script gives the capital of the US letter at its place, found from its
// XKB keycode (0: the place is not known); the codes of ui/KeyCodes.h for the arrows and
// the other named keys; 0 for keys the game has no code for.
int gameKeyCode(int qtKey, quint32 xkbKeycode = 0);
// The XKB keycode of a key event's native scan code, or 0 where the window system numbers keys otherwise.
quint32 xkbKeycodeOf(quint32 nativeScanCode, WindowSystem windowSystem);
int gameShift(Qt::KeyboardModifiers modifiers);

} // namespace qtview
