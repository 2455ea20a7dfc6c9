// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture catalogue: the resource that holds each built-in picture, and its decoded image cache.
#include "Pictures.h"

#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cstdio>

namespace assets {

namespace {

QImage decode(PictureId id)
{
    // The name says the format. Left to guess, the reader would load every image plugin on the machine (JPEG and
    // its library included) to ask each whether it reads BMP.
    const QString path = resourcePath(id);
    QImageReader reader(path, path.section(QLatin1Char('.'), -1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        // The pictures are compiled in, so this means a broken build; show a visible stand-in rather than nothing.
        std::fprintf(stderr, "zandrel: built-in picture %s: %s\n", qPrintable(path),
                     qPrintable(reader.errorString()));
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
    }
    // Premultiplied, as the painter draws it straight onto the window without converting it each time.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QString resourcePath(PictureId id)
{
    return QStringLiteral(":/pictures/") + QLatin1String(builtInPictures.at(size_t(id)).fileName);
}

QImage picture(PictureId id)
{
    static QMutex mutex;
    static std::array<QImage, pictureCount> cache;
    QMutexLocker lock(&mutex);
    QImage &image = cache.at(size_t(id));
    if (image.isNull())
        image = decode(id);
    return image;
}

QIcon windowIcon()
{
    return QIcon(QPixmap::fromImage(picture(PictureId::WindowIcon)));
}

} // namespace assets
