// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Twips to the widget's pixels: the one place the Qt side converts positions.
#pragma once

#include "runtime/Controls.h"

#include <QRect>
#include <QRectF>

namespace qtview {

// Twips to the widget's pixels.
QRectF toPixels(const runtime::RectTwips &rect);
// The whole pixels a control covers: each edge goes to the nearest pixel line, so pictures sit on the pixel grid.
QRect pixelRect(const runtime::RectTwips &rect);

} // namespace qtview
