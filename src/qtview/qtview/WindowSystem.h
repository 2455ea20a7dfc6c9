// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window systems whose keys reach the game differently.
#pragma once

#include <QString>

namespace qtview {

// X11 and Wayland both number keys by XKB keycode (the evdev code plus 8). X11 sends the keyboard's auto-repeat as
// real release and press pairs that Qt does not flag; on Wayland Qt makes the repeats itself and flags them.
enum class WindowSystem { X11, Wayland, Other };

WindowSystem windowSystemOf(const QString &platformName);
// The window system of the running application.
WindowSystem currentWindowSystem();

} // namespace qtview
