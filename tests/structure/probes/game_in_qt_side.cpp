// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A Qt side source that reaches for game code: the Qt side's include path must not hold it.
#include "qtview/PixelGeometry.h"

#include "arena/Arena.h"
