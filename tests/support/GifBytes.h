// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// GIF files made byte by byte for the tests and the load benchmark: valid pictures of one colour whatever their
// screen, frame sizes and frame places, so each bound of the loader can be met with a file that decodes.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <initializer_list>

namespace gifbytes {

inline void put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff)).append(char(value >> 8 & 0xff));
}

// Packs codes of the given sizes into bytes, least significant bit first, as a GIF decoder reads them.
class BitPacker
{
public:
    void put(int code, int size)
    {
        m_pending |= quint64(code) << m_pendingBits;
        for (m_pendingBits += size; m_pendingBits >= 8; m_pendingBits -= 8, m_pending >>= 8)
            m_bytes.append(char(m_pending & 0xff));
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray finish()
    {
        if (m_pendingBits > 0)
            m_bytes.append(char(m_pending & 0xff));
        m_pendingBits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint64 m_pending = 0;
    int m_pendingBits = 0;
};

// Packs LZW codes (minimum code size 2) as a decoder reads them, its code size growing with its table.
class CodeWriter
{
public:
    static constexpr int clear = 4, end = 5, firstFree = 6, tableSize = 4096;

    // A code; one that is not the first after a clear defines the next table entry.
    void put(int code)
    {
        m_codes.put(code, m_codeSize);
        if (code == clear) {
            m_codeSize = 3;
            m_nextFree = firstFree;
            m_firstAfterClear = true;
        } else if (m_firstAfterClear) {
            m_firstAfterClear = false;
        } else if (m_nextFree < tableSize && ++m_nextFree >= 1 << m_codeSize && m_codeSize < 12) {
            ++m_codeSize;
        }
    }
    int nextFree() const { return m_nextFree; }
    qsizetype size() const { return m_codes.size(); }
    QByteArray finish()
    {
        put(end);
        return m_codes.finish();
    }

private:
    BitPacker m_codes;
    int m_codeSize = 3, m_nextFree = firstFree;
    bool m_firstAfterClear = true;
};

// The LZW codes of a frame of one colour, covering every one of its pixels. After each clear the codes stand for
// runs one pixel longer than the one before (each the table entry it defines), so 30000 x 30000 pixels take about
// 700 KB and cost a decoder the walk over every pixel.
inline QByteArray solidFrameCodes(qint64 pixels)
{
    CodeWriter codes;
    while (pixels > 0) {
        codes.put(CodeWriter::clear);
        codes.put(0);
        --pixels;
        for (qint64 run = 2; pixels > 0 && codes.nextFree() < CodeWriter::tableSize; ++run) {
            const qint64 length = std::min(run, pixels); // a shorter run is an entry already defined
            codes.put(length == 1 ? 0 : int(CodeWriter::firstFree + length - 2));
            pixels -= length;
        }
    }
    return codes.finish();
}

// A frame's size, and its place on the screen.
struct Frame
{
    Frame(int width, int height, int x = 0, int y = 0) : size(width, height), at(x, y) {}
    QSize size;
    QPoint at;
};

// A GIF89a of one colour (black on a table of black and white) with the given screen and frames, its frames' data
// complete and valid.
inline QByteArray solidGif(QSize screen, std::initializer_list<Frame> frames)
{
    QByteArray gif("GIF89a");
    put16(gif, screen.width());
    put16(gif, screen.height());
    gif.append(char(0x80)).append('\0').append('\0'); // global table of 2 colours
    gif.append("\x00\x00\xff\xff\xff\xff", 6);
    for (const Frame &frame : frames) {
        gif.append(',');
        put16(gif, frame.at.x());
        put16(gif, frame.at.y());
        put16(gif, frame.size.width());
        put16(gif, frame.size.height());
        gif.append('\0').append('\x02'); // no local table; LZW minimum code size 2
        const QByteArray codes = solidFrameCodes(qint64(frame.size.width()) * frame.size.height());
        for (qsizetype at = 0; at < codes.size(); at += 255)
            gif.append(char(std::min<qsizetype>(255, codes.size() - at))).append(codes.mid(at, 255));
        gif.append('\0');
    }
    return gif.append(';');
}

// A GIF89a of one frame of the given size holding the given LZW codes (minimum code size 2), on a screen of that
// size.
inline QByteArray oneFrameGif(QSize frame, const QByteArray &codes)
{
    QByteArray gif("GIF89a");
    put16(gif, frame.width());
    put16(gif, frame.height());
    gif.append(char(0x80)).append('\0').append('\0'); // global table of 2 colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, frame.width());
    put16(gif, frame.height());
    gif.append('\0').append('\x02'); // no local table; LZW minimum code size 2
    for (qsizetype at = 0; at < codes.size(); at += 255)
        gif.append(char(std::min<qsizetype>(255, codes.size() - at))).append(codes.mid(at, 255));
    return gif.append('\0').append(';');
}

// A frame of one colour written one code a pixel, as an encoder that never finds a repeat would: the most codes,
// and the most data, a frame of that size can take.
inline QByteArray oneCodePerPixelGif(QSize frame)
{
    CodeWriter codes;
    codes.put(CodeWriter::clear);
    for (qint64 pixel = 0; pixel < qint64(frame.width()) * frame.height(); ++pixel)
        codes.put(0);
    return oneFrameGif(frame, codes.finish());
}

// A GIF of one width x height frame whose LZW data, about dataBytes long, builds the code table up to strings of
// some 4000 pixels and then repeats the longest code: each 12-bit code costs a decoder thousands of steps, far more
// than the frame's pixels.
inline QByteArray longCodesGif(QSize frame, qsizetype dataBytes)
{
    CodeWriter codes;
    codes.put(CodeWriter::clear);
    codes.put(0);
    while (codes.nextFree() < CodeWriter::tableSize)
        codes.put(codes.nextFree()); // each entry the string before it and one more pixel
    while (codes.size() < dataBytes)
        codes.put(CodeWriter::tableSize - 1);
    return oneFrameGif(frame, codes.finish());
}

// A GIF of one small frame followed by empty frames (0 x 0, no data) up to the given size in bytes, less its
// trailer: the most blocks a file of that size can make a walk step through.
inline QByteArray emptyFramesGif(qsizetype bytes)
{
    QByteArray gif = solidGif({40, 29}, {{40, 29}});
    gif.chop(1);
    QByteArray empty(",", 1);
    for (int i = 0; i < 8; ++i)
        empty.append('\0');
    empty.append('\0').append('\x02').append('\0'); // flags, code size, end of data: 12 bytes a frame
    gif.reserve(bytes);
    while (gif.size() + empty.size() < bytes)
        gif.append(empty);
    return gif.append(';');
}

} // namespace gifbytes
