// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixed controls at the back of a window's stacking, composed once into one picture.
#include "BackdropComposer.h"

#include "ControlKinds.h"

#include <algorithm>

namespace qtview {

namespace {

// The backdrop is composed and drawn this many device rows at a time.
constexpr int backdropBandRows = 32;

} // namespace

bool BackdropComposer::isStale(QSize size, qreal ratio) const
{
    return m_backdrop.isNull() || m_backdrop.devicePixelRatio() != ratio
        || (m_backdropCount > 0 && m_backdrop.size() != (QSizeF(size) * ratio).toSize());
}

void BackdropComposer::paintBand(QImage &band, int top, const BackdropScene &scene) const
{
    const auto &stacking = scene.stacking;
    band.fill(scene.background);
    QPainter p(&band);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.translate(0, -top / band.devicePixelRatio());
    for (std::size_t i = 0; i < m_backdropCount; ++i) {
        const runtime::Control &control = *stacking[stacking.size() - 1 - i];
        if (!control.Visible() || control.rect().isEmpty())
            continue;
        if (const auto paint = kindView(control.kind()).paint)
            paint(p, control, scene.font);
    }
}

void BackdropComposer::compose(const BackdropScene &scene)
{
    const auto &stacking = scene.stacking;
    m_backdropCount = 0;
    while (m_backdropCount < stacking.size() && stacking[stacking.size() - 1 - m_backdropCount]->isFixed())
        ++m_backdropCount;
    if (m_backdropCount == 0) {
        // Nothing fixed: the background colour alone, without a picture the size of the window.
        m_backdrop = QImage(1, 1, QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(scene.ratio);
        m_backdrop.fill(scene.background);
        return;
    }
    const QSize pixels = (QSizeF(scene.size) * scene.ratio).toSize();
    if (composeIndexed(scene, pixels))
        return;
    m_backdrop = QImage(pixels, QImage::Format_RGB32);
    m_backdrop.setDevicePixelRatio(scene.ratio);
    paintBand(m_backdrop, 0, scene);
}

bool BackdropComposer::composeIndexed(const BackdropScene &scene, QSize pixels)
{
    // Drawn a band of rows at a time, so the window is never held at four bytes a pixel, not even for a moment.
    // Pixel art has few colours: up to 256 of them, the picture keeps one byte a pixel and a colour table.
    QImage band(pixels.width(), backdropBandRows, QImage::Format_RGB32);
    band.setDevicePixelRatio(scene.ratio);
    QImage indexed(pixels, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int top = 0; top < pixels.height(); top += backdropBandRows) {
        paintBand(band, top, scene);
        const int rows = std::min(backdropBandRows, pixels.height() - top);
        for (int y = 0; y < rows; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            uchar *out = indexed.scanLine(top + y);
            int last = -1;
            for (int x = 0; x < pixels.width(); ++x) {
                if (last < 0 || table[last] != in[x]) {
                    last = int(table.indexOf(in[x]));
                    if (last < 0) {
                        if (table.size() == 256)
                            return false;
                        last = int(table.size());
                        table.append(in[x]);
                    }
                }
                out[x] = uchar(last);
            }
        }
    }
    indexed.setColorTable(table);
    indexed.setDevicePixelRatio(scene.ratio);
    m_backdrop = std::move(indexed);
    return true;
}

void BackdropComposer::draw(QPainter &p, const QRect &dirty) const
{
    const qreal ratio = m_backdrop.devicePixelRatio();
    if (m_backdropCount == 0) {
        p.fillRect(dirty, m_backdrop.pixelColor(0, 0));
        return;
    }
    const QRect source = QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio)
                             .toAlignedRect()
                             .intersected(m_backdrop.rect());
    if (source.isEmpty())
        return;
    if (m_backdrop.format() != QImage::Format_Indexed8) {
        p.drawImage(QRectF(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio), m_backdrop, source);
        return;
    }
    // Turned back into 32-bit pixels a band at a time, only where the window is drawn.
    const QList<QRgb> table = m_backdrop.colorTable();
    QImage band(source.width(), std::min(backdropBandRows, source.height()), QImage::Format_RGB32);
    for (int top = source.top(); top <= source.bottom(); top += band.height()) {
        const int rows = std::min(band.height(), source.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y) {
            const uchar *in = m_backdrop.constScanLine(top + y) + source.left();
            auto *out = reinterpret_cast<QRgb *>(band.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                out[x] = table[in[x]];
        }
        p.drawImage(QRectF(source.left() / ratio, top / ratio, source.width() / ratio, rows / ratio), band,
                    QRectF(0, 0, source.width(), rows));
    }
}

} // namespace qtview
