// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A runtime core source that reaches for game code: the core's include path must not hold it.
#include "runtime/Form.h"

#include "victory/VictoryForms.h"
