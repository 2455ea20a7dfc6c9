// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixed controls at the back of a window's stacking, composed once into one picture and drawn from it.
#pragma once

#include "runtime/Controls.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

namespace qtview {

// What the backdrop is composed of: the window's stacking (front to back) and how the window shows.
struct BackdropScene
{
    const std::vector<runtime::Control *> &stacking;
    QSize size;    // the window's size in device-independent pixels
    qreal ratio;   // its device pixel ratio
    QColor background;
    QFont font;
};

class BackdropComposer
{
public:
    // Whether the picture must be composed again before it draws a window of this size and ratio.
    bool isStale(QSize size, qreal ratio) const;
    // Composes the fixed controls at the back of the stacking into one picture.
    void compose(const BackdropScene &scene);
    // Draws the part of the picture under a dirty rectangle of the window.
    void draw(QPainter &p, const QRect &dirty) const;
    // Drops the picture: a hidden window keeps no pixels, and a fixed control that changed makes it stale.
    void clear() { m_backdrop = QImage(); }
    // How many controls at the back the picture holds.
    std::size_t count() const { return m_backdropCount; }

private:
    void paintBand(QImage &band, int top, const BackdropScene &scene) const;
    // The backdrop in one byte a pixel with a colour table; false when it has more than 256 colours.
    bool composeIndexed(const BackdropScene &scene, QSize pixels);

    QImage m_backdrop;
    std::size_t m_backdropCount = 0;
};

} // namespace qtview
