// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawn controls painted in the window's pixels.
#include "ControlPainter.h"

#include "Fonts.h"
#include "PixelGeometry.h"

#include <algorithm>

namespace qtview {

namespace {

Qt::Alignment toAlignment(runtime::Align align)
{
    switch (align) {
    case runtime::Align::Left:
        return Qt::AlignLeft;
    case runtime::Align::Centre:
        return Qt::AlignHCenter;
    case runtime::Align::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

void paintImage(QPainter &p, const runtime::Image &image)
{
    if (image.picture().isNull())
        return;
    const QRect r = pixelRect(image.rect());
    // Stretch scales the picture to the control's pixel box; otherwise only the box's corner
    // counts and the picture keeps its own size.
    if (image.Stretch())
        p.drawImage(r, image.picture().image());
    else
        p.drawImage(r.topLeft(), image.picture().image());
}

void paintShape(QPainter &p, const runtime::Shape &shape)
{
    const QRect r = pixelRect(shape.rect());
    const auto &look = shape.look();
    // A border width of 0 or less still gives a one-pixel border.
    const int border = std::max(1, look.borderWidth);
    if (look.outline == runtime::Shape::Outline::Circle) {
        // The circle takes the shorter side as its diameter and is centred along the longer one: a
        // box of 40 by 30 gives d = 30, moved 5 to the right and 0 down.
        const int d = std::min(r.width(), r.height());
        const QRect box(r.left() + (r.width() - d) / 2, r.top() + (r.height() - d) / 2, d, d);
        p.setPen(QPen(look.borderColor, border));
        p.setBrush(look.backColor);
        // Qt's one-pixel outline reaches one pixel past the rectangle at the right and bottom, so
        // the box shrinks by one to keep the circle inside.
        p.drawEllipse(box.adjusted(0, 0, -1, -1));
    } else {
        // The border lies inside the shape's box, as thick as its width.
        p.fillRect(r, look.borderColor);
        p.fillRect(r.adjusted(border, border, -border, -border), look.backColor);
    }
}

// The pen and font stay set on the painter afterwards, so each painter here sets what it draws
// with.
void paintLabel(QPainter &p, const runtime::Label &label, const QFont &baseFont)
{
    const QRect r = pixelRect(label.rect());
    const auto &look = label.look();
    if (!look.transparent)
        p.fillRect(r, look.backColor);
    p.setPen(look.foreColor);
    p.setFont(toFont(look.font, baseFont));
    int flags = int(toAlignment(look.align)) | Qt::AlignTop;
    if (look.wordWrap)
        flags |= Qt::TextWordWrap;
    p.drawText(r, flags, label.Caption()); // clipped to the label, as its text never spills over
}

} // namespace qtview
