// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A game source that reaches for a widget through Qt's base include directory, where the compiler finds it: the
// layer check (layer_includes.py) must refuse it.
#include "arena/Arena.h"

#include <QtWidgets/QWidget>

QWidget *stray() { return nullptr; }
