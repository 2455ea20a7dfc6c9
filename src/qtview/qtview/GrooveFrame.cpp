// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame as the game's windows draw it.
#include "GrooveFrame.h"

#include <QPainter>

namespace qtview {

GrooveFrame::GrooveFrame(const QString &caption, QColor captionColour, QWidget *parent)
    : QGroupBox(caption, parent), m_captionColour(captionColour)
{
}

void GrooveFrame::paintEvent(QPaintEvent *)
{
    constexpr int grooveTop = 6;   // the groove runs through the caption's middle
    constexpr int captionLeft = 6; // where the caption's gap in the groove begins
    constexpr int captionPad = 2;  // blank on either side of the caption within the gap
    const QColor shadow(160, 160, 160);
    const QColor light(240, 240, 240);
    QPainter p(this);
    const QFontMetrics metrics(font());
    const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 2 * captionPad, metrics.height());
    p.setClipRegion(QRegion(rect()).subtracted(caption));
    const int x1 = 0, y1 = grooveTop, x2 = width() - 1, y2 = height() - 1;
    // Outer line: shadow above and on the left, light below and on the right; the inner line the other way.
    p.setPen(shadow);
    p.drawLine(x1, y1, x2, y1);
    p.drawLine(x1, y1, x1, y2);
    p.drawLine(x2 - 1, y1 + 2, x2 - 1, y2 - 1);
    p.drawLine(x1 + 2, y2 - 1, x2 - 1, y2 - 1);
    p.setPen(light);
    p.drawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    p.drawLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    p.drawLine(x2, y1 + 1, x2, y2);
    p.drawLine(x1 + 1, y2, x2, y2);
    p.setClipping(false);
    p.setPen(m_captionColour);
    p.drawText(caption.adjusted(captionPad, 0, -captionPad, 0), Qt::AlignLeft | Qt::AlignVCenter, title());
}

} // namespace qtview
