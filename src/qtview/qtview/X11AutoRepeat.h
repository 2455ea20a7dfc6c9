// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How the keyboard's auto-repeat reaches the program, and the X server's detectable auto-repeat asked for once.
#pragma once

#include "WindowSystem.h"

namespace qtview {

// How a held key's repeats arrive as Qt key events.
enum class KeyRepeats {
    // Qt flags every repeat (Wayland, and what else we do not know): an unflagged release is real.
    Flagged,
    // The X server repeats a held key as presses only and sends its one release when the key comes up.
    PressesOnly,
    // The X server repeats a held key as release and press pairs with one timestamp, which Qt does not flag.
    ReleasePressPairs,
};

// On X11 the repeats are press-only when the server granted detectable auto-repeat, otherwise pairs.
KeyRepeats keyRepeatsOf(WindowSystem windowSystem, bool detectableAutoRepeat);

// Asks the X server, once per program, for detectable auto-repeat on Qt's own connection, through the XKB extension.
// False off X11, without XKB, or when the server did not grant it.
bool x11DetectableAutoRepeat();

// The repeats of the window system the program runs on; asks for detectable auto-repeat on X11.
KeyRepeats currentKeyRepeats();

} // namespace qtview
