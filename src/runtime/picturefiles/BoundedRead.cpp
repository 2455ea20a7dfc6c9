// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A regular file read whole through one descriptor opened without blocking.
#include "BoundedRead.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturefiles {

namespace {

// The C library's text for an error, in the lower case of the game's other reasons.
QString reason(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

BoundedRead failed(const QString &problem)
{
    return {{}, problem, false};
}

// Why open() found nothing: a link whose target is gone is named with that target; only a name that is not there
// at all (or whose folder is not) is missing.
BoundedRead openProblem(const QByteArray &name, int error)
{
    struct stat link{};
    if (error == ENOENT && lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char target[4096];
        const ssize_t length = readlink(name.constData(), target, sizeof target);
        return failed(QStringLiteral("broken link to %1")
                          .arg(length < 0 ? QStringLiteral("a missing file") : QFile::decodeName(QByteArray(target, length))));
    }
    if (error == ENOENT || error == ENOTDIR)
        return {{}, QStringLiteral("no such file"), true};
    return failed(reason(error));
}

struct Descriptor
{
    int fd;
    ~Descriptor() { ::close(fd); }
};

} // namespace

QString fileTooLarge(qint64 bytes)
{
    return QStringLiteral("too large (%1 bytes)").arg(bytes);
}

BoundedRead readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return openProblem(name, errno);
    const Descriptor opened{fd};
    struct stat info{};
    if (fstat(fd, &info) != 0)
        return failed(reason(errno));
    if (!S_ISREG(info.st_mode))
        return failed(QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return failed(fileTooLarge(info.st_size));
    // The size told is only a hint (a file under /proc says 0): read up to one byte past the cap.
    QByteArray bytes(qsizetype(std::min<qint64>(std::max<qint64>(info.st_size + 1, 4096), maxBytes + 1)),
                     Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno == EAGAIN ? QStringLiteral("nothing to read without waiting") : reason(errno));
        if (got == 0)
            break;
        filled += got;
        if (filled > maxBytes)
            return failed(QStringLiteral("too large (over %1 bytes)").arg(maxBytes));
    }
    bytes.truncate(filled);
    return {bytes, {}, false};
}

} // namespace picturefiles
