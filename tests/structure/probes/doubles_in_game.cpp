// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A game source that reaches for the virtual-time doubles: the game's include path must not hold them.
#include "arena/Arena.h"

#include "doubles/VirtualTime.h"
