// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes under a picture file's name: the loader gives a null picture or one within its bounds, and its work
// stays within what its picture allows, measured apart by following Qt's GIF reader over what it was handed.
#include "PictureFile.h"

#include "QtGifSteps.h"
#include "runtime/Files.h"
#include "picturefiles/PictureBounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

namespace {

using namespace picturefiles::pictureBounds;

// Codes the count may read past its limit before it stops: one sub-block of the narrowest codes.
constexpr qint64 countOvershoot = 255 * 8;

[[noreturn]] void broken(const char *rule, qint64 value, qint64 bound)
{
    std::fprintf(stderr, "work rule broken: %s is %lld, bound %lld\n", rule, value, bound);
    std::abort();
}

void atMost(const char *rule, qint64 value, qint64 bound)
{
    if (value > bound)
        broken(rule, value, bound);
}

// What the load cost against what its picture allows; for an accepted picture, within the limits themselves.
void checkWork(const picturefiles::PictureWork &work, bool accepted)
{
    const qint64 limit = work.framePixels + spareSteps + (accepted ? 0 : countOvershoot);
    atMost("bytes read", work.bytesRead, maxFileBytes);
    atMost("bytes walked", work.bytesWalked, work.bytesRead);
    atMost("frame pixels", work.framePixels, maxPixels);
    atMost("codes counted", work.codes, limit);
    if (accepted)
        atMost("pixels counted", work.pixels, limit);
    atMost("bytes decoded", work.bytesDecoded, picturefiles::maxDecoderBytes(work.codes));
}

// What Qt's reader steps through for the bytes it is handed is never more than the loader counted.
void checkDecoderSteps(const QByteArray &bytes)
{
    if (bytes.size() > maxFileBytes)
        return;
    picturefiles::PictureWork work;
    const picturefiles::GifForDecoder gif = picturefiles::gifForDecoder(bytes, work);
    if (!gif.problem.isEmpty())
        return;
    const QtGifSteps steps = qtGifSteps(gif.gif);
    atMost("decoder's codes", steps.codes, work.codes);
    atMost("decoder's pixels", steps.pixels, work.pixels);
    atMost("decoder's bytes", gif.gif.size(), picturefiles::maxDecoderBytes(work.codes));
}

} // namespace

void checkPictureFile(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = QDir(folder.path()).filePath(QStringLiteral("boom.gif"));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.close();

    runtime::FilePictureLoader loader;
    const runtime::Picture picture = loader.load(path);
    checkWork(loader.lastWork(), !picture.isNull());
    checkDecoderSteps(bytes);
    if (picture.isNull())
        return;
    const QImage &image = picture.image();
    if (image.width() > maxSide || image.height() > maxSide || qint64(image.width()) * image.height() > maxPixels
        || image.width() <= 0 || image.height() <= 0 || image.format() != QImage::Format_ARGB32_Premultiplied) {
        std::fprintf(stderr, "picture rule broken: %d x %d, format %d\n", image.width(), image.height(),
                     int(image.format()));
        std::abort();
    }
}

} // namespace fuzzing
