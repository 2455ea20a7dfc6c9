// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bounds of a GIF, read from its headers before anything is decoded.
#include "PictureBounds.h"

#include "GifPixelCount.h"

#include <algorithm>

namespace ui {

namespace {

using pictureBounds::maxSide;

// Steps beyond a frame's pixels that its data may cost the decoder: one longest string of the LZW table, which an
// encoder's last code may still reach.
constexpr qint64 spareSteps = 8192;

// "too large (W x H)", or "frame N too large (W x H)" for a GIF frame.
QString sizeProblem(const QString &frame, int width, int height)
{
    if (width <= maxSide && height <= maxSide)
        return {};
    return QStringLiteral("%1too large (%2 x %3)").arg(frame, QString::number(width), QString::number(height));
}

// A frame of a good size may still lie beyond the picture: the decoder would grow its picture to hold it.
QString frameProblem(int frame, int left, int top, int width, int height)
{
    const QString name = QStringLiteral("frame %1 ").arg(frame);
    if (QString p = sizeProblem(name, width, height); !p.isEmpty())
        return p;
    return QStringLiteral("%1placed beyond %2 x %2 (at %3, %4)").arg(name).arg(maxSide).arg(left).arg(top);
}

// Steps through a GIF's blocks in memory, from its screen to its trailer, reading each one's lengths but decoding
// nothing: a few operations a block, so 8 MiB of the smallest frames costs milliseconds.
class GifWalk
{
public:
    explicit GifWalk(QByteArrayView bytes) : m_bytes(bytes) {}

    // The first screen or frame beyond the bounds; empty when there is none, also when the data ends early or holds
    // a block that no decoder reads past (the decoder then refuses it, or has its first frame already).
    QString problem()
    {
        if (m_bytes.size() < 13)
            return {};
        if (QString p = sizeProblem(QString(), word(6), word(8)); !p.isEmpty())
            return p;
        m_at = 13;
        skipColourTable(m_bytes[10]);
        for (int frame = 1; m_at < m_bytes.size();) {
            const char introducer = m_bytes[m_at++];
            if (introducer == '!') { // an extension: its label, then its data
                skipExtension();
            } else if (introducer == ',' && m_at + 9 <= m_bytes.size()) { // a frame: place, size and flags
                const int left = word(m_at), top = word(m_at + 2), width = word(m_at + 4), height = word(m_at + 6);
                if (left + width > maxSide || top + height > maxSide)
                    return frameProblem(frame, left, top, width, height);
                const char flags = m_bytes[m_at + 8];
                m_at += 9;
                skipColourTable(flags);
                if (frame == 1 && m_at < m_bytes.size()) {
                    // The one frame decoded: its data may make the decoder step through no more than its pixels.
                    GifPixelCount count(uchar(m_bytes[m_at++]), qint64(width) * height + spareSteps);
                    skipSubBlocks(&count);
                    if (count.overLimit())
                        return QStringLiteral("frame 1 holds more than its %1 x %2 pixels").arg(width).arg(height);
                } else {
                    ++m_at; // the LZW minimum code size, then the data
                    skipSubBlocks();
                }
                ++frame;
            } else {
                return {}; // the trailer, a cut-off frame, or a block no decoder goes past
            }
        }
        return {};
    }

private:
    int word(qsizetype at) const { return uchar(m_bytes[at]) | uchar(m_bytes[at + 1]) << 8; }

    // A chain of data sub-blocks, each at most 255 bytes, ends with one of length 0. The data goes to count, if
    // any, until the count is over its limit.
    void skipSubBlocks(GifPixelCount *count = nullptr)
    {
        while (m_at < m_bytes.size()) {
            const int length = uchar(m_bytes[m_at++]);
            if (length == 0)
                return;
            for (qsizetype at = m_at; count && at < std::min(m_at + length, m_bytes.size()) && !count->overLimit(); ++at)
                count->feed(uchar(m_bytes[at]));
            m_at += length;
        }
    }

    // The decoder reads the first block of a graphic control or application extension whole, by its length even
    // when that is 0, and only then looks for the end of the chain; every other extension is a plain chain.
    void skipExtension()
    {
        if (m_at >= m_bytes.size())
            return;
        const uchar label = uchar(m_bytes[m_at++]);
        if ((label == 0xf9 || label == 0xff) && m_at < m_bytes.size())
            m_at += 1 + uchar(m_bytes[m_at]);
        skipSubBlocks();
    }

    // The flags byte of the screen or of a frame says whether a colour table of 2 to 256 colours follows.
    void skipColourTable(char flags)
    {
        if (uchar(flags) & 0x80)
            m_at += 3 << ((uchar(flags) & 7) + 1);
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

QString pictureBoundsProblem(QByteArrayView gif)
{
    // Only the two GIF versions there are; anything else is never handed to a decoder.
    if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a"))
        return QStringLiteral("not a GIF picture");
    return GifWalk(gif).problem();
}

} // namespace ui
