// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every Qt Widgets header includes this one first; in the game's build it stops the compilation.
#error "The game code does not include Qt Widgets: what it shows goes through the runtime (src/ui), and only the Qt side (src/ui/qt) touches widgets."
