// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A game source that reaches for a widget: the game's include path, without Qt Widgets, must not hold it.
#include "arena/Arena.h"

#include <QWidget>

QWidget *stray() { return nullptr; }
