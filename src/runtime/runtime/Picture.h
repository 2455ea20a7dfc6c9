// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A still picture held by an image control or a button, in pixels; the model lays it out at 15 twips to the pixel.
#pragma once

#include <QImage>

namespace runtime {

inline constexpr int twipsPerPixel = 15;

class Picture
{
public:
    Picture() = default;
    explicit Picture(QImage image) : m_image(std::move(image)) {}

    bool isNull() const { return m_image.isNull(); }
    int widthPixels() const { return m_image.width(); }
    int heightPixels() const { return m_image.height(); }
    float widthTwips() const { return float(m_image.width() * twipsPerPixel); }
    float heightTwips() const { return float(m_image.height() * twipsPerPixel); }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace runtime
