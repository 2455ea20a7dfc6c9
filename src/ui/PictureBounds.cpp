// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bounds of a picture file, read from its headers before anything is decoded.
#include "PictureBounds.h"

#include <QImageReader>
#include <QIODevice>

namespace ui {

namespace {

using pictureBounds::maxFileBytes;
using pictureBounds::maxSide;

// "too large (W x H)", or "frame N too large (W x H)" for a GIF frame.
QString sizeProblem(const QString &frame, int width, int height)
{
    if (width <= maxSide && height <= maxSide)
        return {};
    return QStringLiteral("%1too large (%2 x %3)").arg(frame).arg(width).arg(height);
}

QString fileTooLarge(qint64 bytes)
{
    return QStringLiteral("too large (%1 bytes)").arg(bytes);
}

quint16 littleEndian16(const char *bytes)
{
    return quint16(uchar(bytes[0]) | uchar(bytes[1]) << 8);
}

// Steps through a GIF's blocks, from its screen to its trailer, reading each one's lengths but decoding nothing.
class GifWalk
{
public:
    explicit GifWalk(QIODevice &device) : m_device(device) {}

    // The first screen or frame larger than the bounds; empty when there is none, also when the data ends early or
    // holds a block that no decoder reads past (the decoder then refuses it, or has its first frame already).
    QString problem()
    {
        char screen[13];
        if (!read(screen, sizeof screen))
            return {};
        if (QString p = sizeProblem(QString(), littleEndian16(screen + 6), littleEndian16(screen + 8)); !p.isEmpty())
            return p;
        if (!skipColourTable(screen[10]))
            return {};
        for (int frame = 1;; ) {
            char introducer = 0;
            if (!read(&introducer, 1))
                return {};
            if (introducer == '!') { // an extension: its label, then its data
                char label = 0;
                if (!read(&label, 1) || !skipSubBlocks())
                    return {};
            } else if (introducer == ',') { // a frame: place, size and flags, then its colours and LZW data
                char descriptor[9];
                if (!read(descriptor, sizeof descriptor))
                    return {};
                if (QString p = sizeProblem(QStringLiteral("frame %1 ").arg(frame), littleEndian16(descriptor + 4),
                                            littleEndian16(descriptor + 6));
                    !p.isEmpty())
                    return p;
                char codeSize = 0;
                if (!skipColourTable(descriptor[8]) || !read(&codeSize, 1) || !skipSubBlocks())
                    return {};
                ++frame;
            } else {
                return {}; // the trailer, or a block no decoder goes past
            }
            if (m_bytes > maxFileBytes)
                return fileTooLarge(m_bytes);
        }
    }

private:
    bool read(char *into, qint64 bytes)
    {
        m_bytes += bytes;
        return m_device.read(into, bytes) == bytes;
    }

    // A chain of data sub-blocks, each at most 255 bytes, ends with one of length 0.
    bool skipSubBlocks()
    {
        char block[255];
        for (char length = 0; read(&length, 1);) {
            if (length == 0)
                return true;
            if (!read(block, uchar(length)))
                return false;
        }
        return false;
    }

    // The flags byte of the screen or of a frame says whether a colour table of 2 to 256 colours follows.
    bool skipColourTable(char flags)
    {
        if (!(uchar(flags) & 0x80))
            return true;
        char table[3 * 256];
        return read(table, 3 << ((uchar(flags) & 7) + 1));
    }

    QIODevice &m_device;
    qint64 m_bytes = 0;
};

} // namespace

QString pictureBoundsProblem(QImageReader &reader)
{
    QIODevice *device = reader.device();
    if (!device)
        return QStringLiteral("no file");
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be opened");
    if (!device->isSequential() && device->size() > maxFileBytes)
        return fileTooLarge(device->size());

    const QByteArray signature = device->peek(6);
    if (signature == "GIF89a" || signature == "GIF87a") {
        // Qt would report only the screen's size, while its decoder walks every pixel of a frame however large.
        device->startTransaction();
        QString problem = GifWalk(*device).problem();
        device->rollbackTransaction();
        return problem;
    }
    const QSize size = reader.size();
    if (!size.isValid())
        return reader.error() == QImageReader::UnknownError ? QStringLiteral("size unknown before decoding")
                                                            : QStringLiteral("not a picture");
    return sizeProblem(QString(), size.width(), size.height());
}

} // namespace ui
