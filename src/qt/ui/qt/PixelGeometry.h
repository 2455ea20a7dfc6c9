// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Twips to the widget's pixels: the one place the Qt side converts positions.
#pragma once

#include "ui/Controls.h"

#include <QRect>
#include <QRectF>

namespace ui {

// Twips to the widget's pixels.
QRectF toPixels(const RectTwips &rect);
// The whole pixels a control covers: each edge goes to the nearest pixel line, so pictures sit on the pixel grid.
QRect pixelRect(const RectTwips &rect);

} // namespace ui
