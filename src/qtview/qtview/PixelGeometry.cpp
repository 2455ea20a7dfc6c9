// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Twips to the widget's pixels.
#include "PixelGeometry.h"

namespace qtview {

QRect pixelRect(const runtime::RectTwips &rect)
{
    const int left = qRound(rect.left / runtime::twipsPerPixel);
    const int top = qRound(rect.top / runtime::twipsPerPixel);
    // The size is the difference of two rounded edges, so controls that share an edge meet without
    // gap or overlap: in pixels, left 10.4 and width 10.4 give edges 10 and 21, hence a width of
    // 11.
    return QRect(left, top, qRound((rect.left + rect.width) / runtime::twipsPerPixel) - left,
                 qRound((rect.top + rect.height) / runtime::twipsPerPixel) - top);
}

QRectF toPixels(const runtime::RectTwips &rect)
{
    return QRectF(rect.left / runtime::twipsPerPixel, rect.top / runtime::twipsPerPixel, rect.width / runtime::twipsPerPixel,
                  rect.height / runtime::twipsPerPixel);
}

} // namespace qtview
