// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real picture loader and the real clock of the day.
#include "Files.h"

#include "picturefiles/BoundedRead.h"
#include "picturefiles/PictureBounds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace runtime {

namespace {

// The decoder's own memory cap, in whole MiB: one picture of the most pixels at 32 bits a pixel.
constexpr int decodeLimitMiB = int((picturefiles::pictureBounds::maxPixels * 4 + (1 << 20) - 1) >> 20);

// Qt's allocation limit is the process's: set for one decoding, then given back.
class AllocationLimit
{
public:
    explicit AllocationLimit(int mib) : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(mib);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_previous;
};

// The first frame of a GIF already within the bounds, decoded by Qt's GIF reader and no other: the format is
// named, and neither the content nor the name may choose another.
bool decodeGif(const QByteArray &bytes, QImage &image)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer, "gif");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const AllocationLimit limit(decodeLimitMiB);
    return reader.read(&image);
}

// Why the bytes read cannot be used as a picture, or nothing when they were decoded into image. The decoder sees
// only the part of the file the bounds let through.
QString decodePicture(const QByteArray &bytes, QImage &image, picturefiles::PictureWork &work)
{
    work = {};
    const picturefiles::GifForDecoder gif = picturefiles::gifForDecoder(bytes, work);
    if (!gif.problem.isEmpty())
        return gif.problem;
    return decodeGif(gif.gif, image) ? QString() : QStringLiteral("broken GIF picture");
}

// A folder's absolute name for the message; a deleted working folder has none left, but the kernel still knows what
// it was ("/home/a/gone (deleted)").
QString folderName(const QString &folder)
{
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder);
    QString working = QDir::currentPath();
    if (working.isEmpty()) {
        char name[4096];
        const ssize_t length = readlink("/proc/self/cwd", name, sizeof name);
        working = length > 0 ? QFile::decodeName(QByteArray(name, length)) : QStringLiteral("(deleted working folder)");
    }
    return QDir::cleanPath(working + u'/' + folder);
}

} // namespace

QStringList FilePictureLoader::searchOrder(const QString &programFolder, const QString &dataFromProgram)
{
    QStringList folders;
    QStringList seen;
    for (const QString &folder : {QStringLiteral("."), QDir(programFolder).filePath(dataFromProgram), programFolder}) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        const QString key = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
        if (!seen.contains(key)) {
            seen.append(key);
            folders.append(folder == u"." ? folder : QDir::cleanPath(folder));
        }
    }
    return folders;
}

PictureFileRead FilePictureLoader::read(const QString &fileName) const
{
    PictureFileRead found{fileName, {}, {}};
    found.file.missing = true;
    for (const QString &folder : m_folders) {
        found.tried.append(folder);
        found.file = picturefiles::readRegularFile(QDir(folder).filePath(fileName), picturefiles::pictureBounds::maxFileBytes);
        if (!found.file.missing)
            break;
    }
    return found;
}

Picture FilePictureLoader::decode(const PictureFileRead &read)
{
    m_work = {};
    QString problem = read.file.problem;
    QImage image;
    if (problem.isEmpty() && !read.file.missing)
        problem = decodePicture(read.file.bytes, image, m_work);
    if (problem.isEmpty() && !read.file.missing)
        return Picture(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QStringList tried;
    for (const QString &folder : read.tried)
        tried.append(folderName(folder));
    const bool missing = read.file.missing;
    const QString where = missing ? QString() : QStringLiteral(" in ") + tried.constLast();
    std::fprintf(stderr, "zandrel: cannot load picture %s: %s%s (looked in %s)\n", qPrintable(read.fileName),
                 qPrintable(missing ? QStringLiteral("no such file") : problem), qPrintable(where),
                 qPrintable(tried.join(QStringLiteral(", "))));
    return {};
}

double SystemTimeOfDay::secondsSinceMidnight()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (micros < 0 ? micros + 1'000'000 : micros) / 1e6;
}

} // namespace runtime
