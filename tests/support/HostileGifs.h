// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// GIF files that cost a decoder the most work a file of their size can hold, one family per way of doing it: codes
// that add no pixels, blocks of one byte, bytes after the trailer or after the end code, one giant extension. Made
// byte by byte for the load benchmark, the tests and the victory ping check.
#pragma once

#include "support/GifBytes.h"

#include <QByteArray>
#include <QSize>

#include <algorithm>
#include <limits>

namespace hostilegifs {

using gifbytes::put16;

// Packs codes of one fixed size.
class FixedCodes
{
public:
    explicit FixedCodes(int codeSize) : m_codeSize(codeSize) {}
    void put(int code) { m_packer.put(code, m_codeSize); }
    qsizetype size() const { return m_packer.size(); }
    QByteArray finish() { return m_packer.finish(); }

private:
    gifbytes::BitPacker m_packer;
    int m_codeSize;
};

// The screen of a GIF89a of the given size with a table of two colours, black and white.
inline QByteArray screen(QSize size)
{
    QByteArray gif("GIF89a");
    put16(gif, size.width());
    put16(gif, size.height());
    gif.append(char(0x80)).append('\0').append('\0');
    return gif.append("\x00\x00\x00\xff\xff\xff", 6);
}

// A frame's descriptor at 0, 0 with no table of its own, and its LZW minimum code size.
inline QByteArray frameHead(QSize size, int minimumCodeSize)
{
    QByteArray head(",");
    put16(head, 0);
    put16(head, 0);
    put16(head, size.width());
    put16(head, size.height());
    return head.append('\0').append(char(minimumCodeSize));
}

// Data cut into sub-blocks of at most blockSize bytes, then the empty block that ends the chain.
inline QByteArray subBlocks(const QByteArray &data, int blockSize = 255)
{
    QByteArray out;
    out.reserve(data.size() + data.size() / blockSize + 2);
    for (qsizetype at = 0; at < data.size(); at += blockSize) {
        const qsizetype length = std::min<qsizetype>(blockSize, data.size() - at);
        out.append(char(length)).append(data.constData() + at, length);
    }
    return out.append('\0');
}

// How many bytes of sub-blocks of blockSize hold, less their frame, a file of fileBytes.
inline qsizetype dataFor(qsizetype fileBytes, qsizetype overhead, int blockSize)
{
    return std::max<qsizetype>(0, (fileBytes - overhead - 2) * blockSize / (blockSize + 1));
}

// One frame of the given size whose data is nothing but clear codes at the given minimum code size, as many as fill
// a file of fileBytes in sub-blocks of blockSize, or maxCodes if fewer: each code costs a decoder a step and adds
// no pixel.
inline QByteArray clearCodesGif(QSize frame, int minimumCodeSize, qsizetype fileBytes, int blockSize = 255,
                                qint64 maxCodes = std::numeric_limits<qint64>::max())
{
    const QByteArray head = screen(frame) + frameHead(frame, minimumCodeSize);
    const qsizetype dataBytes = dataFor(fileBytes, head.size() + 1, blockSize);
    FixedCodes codes(minimumCodeSize + 1);
    for (qint64 written = 0; codes.size() < dataBytes && written < maxCodes; ++written)
        codes.put(1 << minimumCodeSize);
    QByteArray data = codes.finish();
    data.truncate(std::min(data.size(), dataBytes));
    return head + subBlocks(data, blockSize) + ';';
}

// The GIF, then bytes of junk after its trailer up to fileBytes.
inline QByteArray junkAfterTrailer(QByteArray gif, qsizetype fileBytes)
{
    return gif.append(QByteArray(std::max<qsizetype>(0, fileBytes - gif.size()), 'x'));
}

// A screen and its trailer, then junk up to fileBytes: no frame at all.
inline QByteArray junkAfterTrailerGif(qsizetype fileBytes)
{
    return junkAfterTrailer(screen({40, 29}).append(';'), fileBytes);
}

// The GIF (its screen with a table of two colours) with one extension of about extensionBytes before its frame:
// label 0xfe a comment, 0xff an application's data, in sub-blocks of blockSize.
inline QByteArray withExtension(const QByteArray &gif, char label, qsizetype extensionBytes, int blockSize = 255)
{
    QByteArray body;
    if (label == '\xff')
        body.append("ZANDRELT1.0"); // an application's name and code
    body.append(QByteArray(std::max<qsizetype>(0, dataFor(extensionBytes, 2, blockSize) - body.size()), 'c'));
    return gif.left(19) + '!' + label + subBlocks(body, blockSize) + gif.mid(19);
}

// A 40 x 29 frame behind one extension whose sub-blocks of blockSize fill the file to fileBytes.
inline QByteArray giantExtensionGif(char label, qsizetype fileBytes, int blockSize = 255)
{
    const QByteArray frame = gifbytes::solidGif({40, 29}, {{40, 29}});
    return withExtension(frame, label, fileBytes - frame.size(), blockSize);
}

// The LZW data of a GIF's first frame, its sub-blocks joined; codesAt is where the code size byte stands.
inline QByteArray frameData(const QByteArray &gif, qsizetype codesAt = 19 + 10)
{
    QByteArray codes;
    for (qsizetype at = codesAt + 1; at < gif.size() && uchar(gif[at]) != 0; at += 1 + uchar(gif[at]))
        codes.append(gif.mid(at + 1, uchar(gif[at])));
    return codes;
}

// A 40 x 29 frame whose codes end with the end code, then sub-blocks of junk to fileBytes: a decoder reads past the
// end code to the empty block.
inline QByteArray dataAfterEndCodeGif(qsizetype fileBytes)
{
    const QByteArray frame = gifbytes::solidGif({40, 29}, {{40, 29}});
    const QByteArray head = frame.left(19 + 10 + 1);
    QByteArray codes = frameData(frame);
    codes.append(QByteArray(dataFor(fileBytes, head.size() + 1, 255) - codes.size(), '\xa5'));
    return head + subBlocks(codes) + ';';
}

// A frame written one code a pixel, as gifbytes::oneCodePerPixelGif, in sub-blocks of blockSize, interlaced or not.
inline QByteArray oneCodePerPixelGif(QSize frame, int blockSize = 255, bool interlaced = false)
{
    QByteArray gif = gifbytes::oneCodePerPixelGif(frame);
    if (interlaced)
        gif[19 + 9] = char(0x40);
    return gif.left(19 + 10 + 1) + subBlocks(frameData(gif), blockSize) + ';';
}

// A frame of one colour written as an encoder that never compresses: a clear code before every codesPerClear
// codes of one pixel each (at most 2, so the code size never grows).
inline QByteArray uncompressedGif(QSize frame, int codesPerClear)
{
    FixedCodes codes(3); // minimum code size 2: clear 4, end 5
    const qint64 pixels = qint64(frame.width()) * frame.height();
    for (qint64 pixel = 0; pixel < pixels; ++pixel) {
        if (pixel % codesPerClear == 0)
            codes.put(4);
        codes.put(0);
    }
    codes.put(5);
    return screen(frame) + frameHead(frame, 2) + subBlocks(codes.finish()) + ';';
}

// Codes whose size grows with the table, as a decoder reads them after a clear (minimum code size 8).
class GrowingCodes
{
public:
    static constexpr int clear = 256, end = 257;
    void put(int code)
    {
        m_codes.put(code, m_codeSize);
        if (code == clear) {
            m_codeSize = 9;
            m_nextCode = clear + 2;
            m_firstAfterClear = true;
        } else if (m_firstAfterClear) {
            m_firstAfterClear = false;
        } else if (m_nextCode < 4096 && ++m_nextCode >= 1 << m_codeSize && m_codeSize < 12) {
            ++m_codeSize;
        }
    }
    QByteArray finish() { return m_codes.finish(); }

private:
    gifbytes::BitPacker m_codes;
    int m_codeSize = 9, m_nextCode = clear + 2;
    bool m_firstAfterClear = true;
};

// The costliest picture a file can hold for a frame of the given size: tables of 256 colours on the screen and on
// the frame, extensionBytes of comment before it, and one code for each of pixels pixels (those beyond the frame's
// own stepped over by a decoder all the same), the table full and every code 12 bits wide from the 3839th on.
inline QByteArray costliestGif(QSize frame, qint64 pixels, qsizetype extensionBytes)
{
    QByteArray gif("GIF89a");
    put16(gif, frame.width());
    put16(gif, frame.height());
    gif.append(char(0x87)).append('\0').append('\0').append(QByteArray(768, '\x40'));
    QByteArray comment(std::max<qsizetype>(0, dataFor(extensionBytes, 2, 255)), 'c');
    gif.append('!').append('\xfe').append(subBlocks(comment));
    QByteArray head(",");
    put16(head, 0);
    put16(head, 0);
    put16(head, frame.width());
    put16(head, frame.height());
    head.append(char(0x87)).append(QByteArray(768, '\x20')).append('\x08');
    GrowingCodes codes;
    codes.put(GrowingCodes::clear);
    for (qint64 pixel = 0; pixel < pixels; ++pixel)
        codes.put(int(pixel % 251));
    codes.put(GrowingCodes::end);
    return gif + head + subBlocks(codes.finish()) + ';';
}

} // namespace hostilegifs
