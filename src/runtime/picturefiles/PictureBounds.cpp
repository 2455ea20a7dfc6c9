// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bounds of a GIF, read from its headers before anything is decoded, and the part of it the decoder sees.
#include "PictureBounds.h"

#include "GifPixelCount.h"

#include <algorithm>

namespace picturefiles {

namespace {

using pictureBounds::maxPixels;
using pictureBounds::maxSide;

// "too large (W x H)", or "frame N too large (W x H)" for a GIF frame (N above 0).
QString sizeProblem(int frame, int width, int height, qint64 maxArea = qint64(maxSide) * maxSide)
{
    if (width <= maxSide && height <= maxSide && qint64(width) * height <= maxArea)
        return {};
    const QString name = frame > 0 ? QStringLiteral("frame %1 ").arg(frame) : QString();
    return QStringLiteral("%1too large (%2 x %3)").arg(name, QString::number(width), QString::number(height));
}

// A frame of a good size may still lie beyond the picture: the decoder would grow its picture to hold it.
QString frameProblem(int frame, int left, int top, int width, int height)
{
    if (QString p = sizeProblem(frame, width, height); !p.isEmpty())
        return p;
    if (left + width > maxSide || top + height > maxSide)
        return QStringLiteral("frame %1 placed beyond %2 x %2 (at %3, %4)").arg(frame).arg(maxSide).arg(left).arg(top);
    return {};
}

// Steps through a GIF's blocks in memory, from its screen to its trailer, reading each one's lengths and counting the
// first frame's codes, decoding nothing: a few operations a block and one a code.
class GifWalk
{
public:
    GifWalk(QByteArrayView bytes, PictureWork &work) : m_bytes(bytes), m_work(work) {}

    // The first screen, frame or count beyond the bounds; empty when there is none, also when the data ends early
    // or holds a block that no decoder reads past (the decoder then refuses it, or has its first frame already).
    QString problem()
    {
        QString found = walk();
        m_work.bytesWalked = std::min(m_at, m_bytes.size());
        return found;
    }

    // Whether the decoder can make a picture: the first frame's data has begun.
    bool hasFrameData() const { return m_dataFrom >= 0; }
    // Where the decoder's part of the file ends, and whether its data must still be closed by an empty block.
    qsizetype cut() const { return m_cut; }
    bool leftOpen() const { return m_leftOpen; }

private:
    QString walk()
    {
        if (m_bytes.size() < 13)
            return {};
        m_screen[0] = word(6);
        m_screen[1] = word(8);
        if (QString p = sizeProblem(0, m_screen[0], m_screen[1], maxPixels); !p.isEmpty())
            return p;
        m_at = 13;
        skipColourTable(m_bytes[10]);
        const qsizetype extensionsFrom = m_at;
        for (int frame = 1; m_at < m_bytes.size();) {
            const char introducer = m_bytes[m_at++];
            if (introducer == '!') { // an extension: its label, then its data
                skipExtension();
                if (frame == 1 && m_at - extensionsFrom > pictureBounds::maxExtensionBytes)
                    return QStringLiteral("over %1 bytes of extensions before frame 1")
                        .arg(pictureBounds::maxExtensionBytes);
            } else if (introducer == ',' && m_at + 9 <= m_bytes.size()) { // a frame: place, size and flags
                const int left = word(m_at), top = word(m_at + 2), width = word(m_at + 4), height = word(m_at + 6);
                if (QString p = frameProblem(frame, left, top, width, height); !p.isEmpty())
                    return p;
                const char flags = m_bytes[m_at + 8];
                m_at += 9;
                skipColourTable(flags);
                if (frame == 1) {
                    if (QString p = firstFrame(left, top, width, height); !p.isEmpty())
                        return p;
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

    // The one frame decoded: the picture the decoder makes for it, and its codes, bounded by its pixels.
    QString firstFrame(int left, int top, int width, int height)
    {
        // On a screen of 0 the decoder's picture reaches the frame's far edge.
        const int pictureWidth = m_screen[0] > 0 ? m_screen[0] : left + width;
        const int pictureHeight = m_screen[1] > 0 ? m_screen[1] : top + height;
        if (QString p = sizeProblem(1, width, height, maxPixels); !p.isEmpty())
            return p;
        if (QString p = sizeProblem(0, pictureWidth, pictureHeight, maxPixels); !p.isEmpty())
            return p;
        // No code size, or one the decoder refuses, or no data: the decoder has no picture to give.
        if (m_at + 1 >= m_bytes.size() || uchar(m_bytes[m_at]) > 12)
            return QStringLiteral("broken GIF picture");
        m_cut = m_bytes.size();
        m_work.framePixels = qint64(width) * height;
        GifPixelCount count(uchar(m_bytes[m_at++]), m_work.framePixels + pictureBounds::spareSteps);
        m_dataFrom = m_at;
        skipSubBlocks(&count);
        m_work.codes = count.codes();
        m_work.pixels = count.pixels();
        if (count.overLimit())
            return QStringLiteral("frame 1 holds more %1than its %2 x %3 pixels")
                .arg(m_work.codes > m_work.framePixels + pictureBounds::spareSteps ? QStringLiteral("codes ")
                                                                                    : QString())
                .arg(width)
                .arg(height);
        return {};
    }

    int word(qsizetype at) const { return uchar(m_bytes[at]) | uchar(m_bytes[at + 1]) << 8; }

    // A chain of data sub-blocks, each at most 255 bytes, ends with one of length 0. The data goes to count, if
    // any, until the count is done: the decoder's part ends with the sub-block that holds the end code, or with
    // the chain.
    void skipSubBlocks(GifPixelCount *count = nullptr)
    {
        while (m_at < m_bytes.size()) {
            const int length = uchar(m_bytes[m_at++]);
            if (length == 0) {
                if (count && m_cut == m_bytes.size())
                    m_cut = m_at;
                return;
            }
            if (count && !count->done()) {
                const qsizetype available = std::min<qsizetype>(length, m_bytes.size() - m_at);
                count->feed(reinterpret_cast<const uchar *>(m_bytes.data()) + m_at, available);
                if (count->overLimit())
                    return;
                if (count->ended() && m_at + length <= m_bytes.size()) {
                    m_cut = m_at + length;
                    m_leftOpen = true;
                }
            }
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
    PictureWork &m_work;
    qsizetype m_at = 0;
    int m_screen[2] = {0, 0};
    qsizetype m_dataFrom = -1;
    qsizetype m_cut = 0;
    bool m_leftOpen = false;
};

} // namespace

qint64 maxDecoderBytes(qint64 codes)
{
    const qint64 dataBytes = (codes * 13 + 7) / 8;
    return 13 + 768 + pictureBounds::maxExtensionBytes + 10 + 768 + 1 + 2 * dataBytes + 255 + 2;
}

GifForDecoder gifForDecoder(const QByteArray &file, PictureWork &work)
{
    work.bytesRead = file.size();
    // Only the two GIF versions there are; anything else is never handed to a decoder.
    if (!file.startsWith("GIF87a") && !file.startsWith("GIF89a"))
        return {{}, QStringLiteral("not a GIF picture")};
    GifWalk walk(file, work);
    if (QString problem = walk.problem(); !problem.isEmpty())
        return {{}, problem};
    if (!walk.hasFrameData())
        return {{}, QStringLiteral("broken GIF picture")};
    // A frame cut off by the end of the file goes as it is, so the decoder shows what it holds, as it always did.
    if (walk.cut() == file.size() && !walk.leftOpen()) {
        work.bytesDecoded = file.size();
        return {file, {}};
    }
    QByteArray gif = file.left(walk.cut());
    if (walk.leftOpen())
        gif.append('\0');
    gif.append(';');
    work.bytesDecoded = gif.size();
    return {gif, {}};
}

} // namespace picturefiles
