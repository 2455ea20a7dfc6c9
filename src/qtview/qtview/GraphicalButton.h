// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The graphical command button: a face of its own colour, a raised edge, its picture and its caption.
#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace qtview {

// A face of its own colour with a raised edge (sunken while pressed), its picture centred at its own pixel size
// and never smoothed, its caption centred in black, and a dotted focus rectangle.
class GraphicalButton : public QPushButton
{
public:
    GraphicalButton(const QString &caption, QColor face, QImage picture, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Two lines on each side: light above and left, dark below and right; the other way round when pressed.
    static void drawEdge(QPainter &p, const QRect &r, bool down);

    QColor m_face;
    QImage m_picture;
};

} // namespace qtview
