// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A game source that reaches for the Qt side: the game's include path must not hold it.
#include "arena/Arena.h"

#include "qtview/PixelGeometry.h"
