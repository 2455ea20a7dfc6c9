// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Twips to the widget's pixels.
#include "PixelGeometry.h"

namespace ui {

QRect pixelRect(const RectTwips &rect)
{
    const int left = qRound(rect.left / twipsPerPixel);
    const int top = qRound(rect.top / twipsPerPixel);
    // The size comes from the rounded edges, not from rounding the width: 0.4 to 1.6 pixels gives
    // left 0 and width 2, though 1.2 rounds to 1. Controls sharing an edge thus meet without a
    // gap.
    return QRect(left, top, qRound((rect.left + rect.width) / twipsPerPixel) - left,
                 qRound((rect.top + rect.height) / twipsPerPixel) - top);
}

QRectF toPixels(const RectTwips &rect)
{
    return QRectF(rect.left / twipsPerPixel, rect.top / twipsPerPixel, rect.width / twipsPerPixel,
                  rect.height / twipsPerPixel);
}

} // namespace ui
