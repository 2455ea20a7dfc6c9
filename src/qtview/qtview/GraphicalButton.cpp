// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The graphical command button.
#include "GraphicalButton.h"

#include <QPainter>

namespace qtview {

GraphicalButton::GraphicalButton(const QString &caption, QColor face, QImage picture, QWidget *parent)
    : QPushButton(caption, parent), m_face(face), m_picture(std::move(picture))
{
}

// Replaces QPushButton's own painting entirely, back to front: the fill covers the whole rectangle
// first, and the edge comes after picture and caption so that an oversized one cannot cover it.
void GraphicalButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    const int shift = down ? 1 : 0; // the face's content sinks with the button
    p.fillRect(r, m_face);
    // A 32-pixel picture on a 75-pixel face starts at x = 21, or 22 while pressed; one larger than
    // the face gets a negative start and is cropped around its middle.
    if (!m_picture.isNull())
        p.drawImage(QPoint((r.width() - m_picture.width()) / 2 + shift, (r.height() - m_picture.height()) / 2 + shift),
                    m_picture);
    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? Qt::black : Qt::gray);
        p.drawText(r.translated(shift, shift), Qt::AlignCenter, text());
    }
    drawEdge(p, r, down);
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // so -4 leaves the same three-pixel margin as 3 does, clear of the two-pixel edge.
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

void GraphicalButton::drawEdge(QPainter &p, const QRect &r, bool down)
{
    const QColor highlight(255, 255, 255), light(223, 223, 223), shadow(128, 128, 128), dark(0, 0, 0);
    // The bottom and right lines are drawn last, so their colour takes the top right and bottom
    // left corners.
    const auto frame = [&](const QRect &box, const QColor &topLeft, const QColor &bottomRight) {
        p.setPen(topLeft);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    if (down) {
        frame(r, dark, highlight);
        frame(r.adjusted(1, 1, -1, -1), shadow, light);
    } else {
        frame(r, highlight, dark);
        frame(r.adjusted(1, 1, -1, -1), light, shadow);
    }
}

} // namespace qtview
