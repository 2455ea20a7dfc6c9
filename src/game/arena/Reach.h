// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How far a paddle and the black hole reach: the distance tests of the tick, which the computer also reads to
// follow the ball's path.
#pragma once

#include "runtime/Controls.h"

namespace arena {

// Whether the paddle reaches the ball: within half the two sizes of each other's centres.
bool paddleReaches(const runtime::Image &paddle, const runtime::Image &ball);

// Whether the hole takes a ball whose corner stands at left, top: its centre within a fifth of the two sizes of the
// hole's reference point, which is a quarter of the hole's size in from its corner, not its middle.
bool holeTakes(const runtime::Image &hole, const runtime::Image &ball, float left, float top);

} // namespace arena
