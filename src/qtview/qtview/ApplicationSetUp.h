// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application around the game's windows: what Qt is asked before it starts, the application's settings, and
// the end of the process.
#pragma once

#include <QIcon>

namespace qtview {

// What the game asks of Qt before the application object exists: no session bus started, and updates sent to an
// X server through its socket. A setting the user made in the environment wins.
void prepareQtEnvironment();

// The application's name, launcher id, icon and font, and an end decided by the program rather than by the last window.
void configureApplication(const QIcon &icon);

// The end of the process once the game's windows and objects are gone: returns status, or on Wayland ends the
// process at once with it. There Qt 6.4's teardown of its display connection can wait forever for its own event
// thread (seen after the seat's keyboard went away); the system closes the connection just as well. So on Wayland
// the sanitizers' leak check, which runs at a normal exit, does not run.
int finishApplication(int status);

} // namespace qtview
