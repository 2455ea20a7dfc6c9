// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the rendering tests share: windows shown through the real Qt views, their pixels grabbed back, pictures
// compared pixel by pixel, and small GIF files written for the victory windows to load.
#pragma once

#include "support/GameFixture.h"
#include "qtview/FormWidget.h"
#include "qtview/PixelGeometry.h"
#include "qtview/QtViewFactory.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gif_lib.h>
#include <vector>

namespace render {

// The window's pixels as the screen shows them, in device pixels (twice the window's size at scale 2).
inline QImage grab(runtime::Form &form)
{
    auto *view = dynamic_cast<qtview::QtFormView *>(form.view());
    if (!view || !view->widget())
        return {};
    return view->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool opaque(const QImage &picture, int x, int y)
{
    return qAlpha(picture.pixel(x, y)) != 0;
}

inline QRgb colour(const QImage &picture, int x, int y)
{
    return picture.pixel(x, y) | 0xff000000u;
}

// Whole pixels of a position in twips; the tests place controls on multiples of 15.
inline int px(float twips)
{
    return qRound(twips / runtime::twipsPerPixel);
}

inline QString rgb(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffffu, 6, 16, QLatin1Char('0'));
}

// Fails the test unless the screenshot's pixel at a point has the colour expected there; the message names both.
#define COMPARE_PIXEL(shot, at, expected)                                                                          \
    QVERIFY2((shot).pixel(at) == (expected),                                                                       \
             qPrintable(QStringLiteral("(%1, %2): %3, expected %4")                                                \
                            .arg((at).x()).arg((at).y()).arg(render::rgb((shot).pixel(at)), render::rgb(expected))))

// Every colour a picture uses, opaque.
inline QSet<QRgb> colours(const QImage &picture)
{
    QSet<QRgb> set;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (opaque(picture, x, y))
                set.insert(colour(picture, x, y));
    return set;
}

// A GIF89a without a transparent colour whose pixel (x, y) has palette index pattern(x, y).
template <typename Pattern>
bool writeGif(const QString &path, int width, int height, const std::vector<QRgb> &palette, Pattern pattern)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> entries(8, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size() && i < entries.size(); ++i)
        entries[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
    ColorMapObject *map = GifMakeMapObject(int(entries.size()), entries.data());
    bool ok = EGifPutScreenDesc(gif, width, height, 3, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = GifPixelType(pattern(x, y));
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace render
