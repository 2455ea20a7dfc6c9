// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real picture loader and the real clock of the day.
#include "Files.h"

#include "PictureBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace ui {

namespace {

const QString noSuchFile = QStringLiteral("no such file");

// Why the file cannot be used as a picture, or nothing when it was read into image.
QString readPicture(const QString &path, QImage &image)
{
    const QFileInfo info(path);
    if (!info.exists())
        return noSuchFile;
    // A folder, a device or a FIFO, whose opening would wait for a writer for ever: never opened.
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::OpenError && errno == EACCES ? QStringLiteral("permission denied")
                                                                         : file.errorString();
    // The file opened above is the one read (a QFile's name still gives the reader its format).
    QImageReader reader(&file);
    if (QString tooLarge = pictureBoundsProblem(reader); !tooLarge.isEmpty())
        return tooLarge;
    return reader.read(&image) ? QString() : QStringLiteral("not a picture");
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

Picture FilePictureLoader::load(const QString &fileName)
{
    QStringList tried;
    QString problem = noSuchFile;
    QImage image;
    for (const QString &folder : m_folders) {
        tried.append(QDir(folder).absolutePath());
        problem = readPicture(QDir(folder).filePath(fileName), image);
        if (problem != noSuchFile)
            break;
    }
    if (problem.isEmpty())
        return Picture(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QString where = problem == noSuchFile ? QString() : QStringLiteral(" in ") + tried.constLast();
    std::fprintf(stderr, "zandrel: cannot load picture %s: %s%s (looked in %s)\n", qPrintable(fileName),
                 qPrintable(problem), qPrintable(where), qPrintable(tried.join(QStringLiteral(", "))));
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

} // namespace ui
