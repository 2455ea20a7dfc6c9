// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawn controls (pictures, shapes, labels) painted in the window's pixels, never smoothed.
#pragma once

#include "runtime/Controls.h"

#include <QFont>
#include <QPainter>

namespace qtview {

// Nearest neighbour at whole pixels: the painter never smooths, so pixel art stays sharp at any scale.
void paintImage(QPainter &p, const runtime::Image &image);
// Drawn without antialiasing, as the pixel art around it.
void paintShape(QPainter &p, const runtime::Shape &shape);
// The caption in the label's own font over the window's, clipped to the label.
void paintLabel(QPainter &p, const runtime::Label &label, const QFont &baseFont);

} // namespace qtview
