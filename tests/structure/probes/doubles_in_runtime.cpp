// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A runtime core source that reaches for the virtual-time doubles: the core's include path must not hold them.
#include "runtime/Form.h"

#include "doubles/VirtualTime.h"
