// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes under a picture file's name: the loader gives a null picture or one within its decode limit.
#include "PictureFile.h"

#include "ui/Files.h"
#include "ui/PictureBounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void checkPictureFile(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = QDir(folder.path()).filePath(QStringLiteral("boom.gif"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.close();

    ui::FilePictureLoader loader;
    const ui::Picture picture = loader.load(path);
    if (picture.isNull())
        return;
    const QImage &image = picture.image();
    if (image.width() > ui::pictureBounds::maxSide || image.height() > ui::pictureBounds::maxSide
        || image.width() <= 0 || image.height() <= 0 || image.format() != QImage::Format_ARGB32_Premultiplied) {
        std::fprintf(stderr, "picture rule broken: %d x %d, format %d\n", image.width(), image.height(),
                     int(image.format()));
        std::abort();
    }
}

} // namespace fuzzing
