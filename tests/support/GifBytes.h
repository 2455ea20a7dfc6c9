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

// The LZW codes of a frame of one colour, covering every one of its pixels. After each clear the codes stand for
// runs one pixel longer than the one before (each the table entry it defines), so 30000 x 30000 pixels take about
// 700 KB and cost a decoder the walk over every pixel.
inline QByteArray solidFrameCodes(qint64 pixels)
{
    constexpr int clear = 4, end = 5, firstFree = 6, tableSize = 4096; // LZW minimum code size 2
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0, codeSize = 3, nextFree = firstFree;
    bool firstAfterClear = true;
    auto put = [&](int code) {
        pending |= quint32(code) << pendingBits;
        for (pendingBits += codeSize; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes.append(char(pending & 0xff));
        // Every code but the first after a clear defines a table entry; the code size grows as the decoder's does.
        if (code == clear) {
            codeSize = 3;
            nextFree = firstFree;
            firstAfterClear = true;
        } else if (firstAfterClear) {
            firstAfterClear = false;
        } else if (nextFree < tableSize && ++nextFree >= 1 << codeSize && codeSize < 12) {
            ++codeSize;
        }
    };
    while (pixels > 0) {
        put(clear);
        put(0);
        --pixels;
        for (qint64 run = 2; pixels > 0 && nextFree < tableSize; ++run) {
            const qint64 length = std::min(run, pixels); // a shorter run is an entry already defined
            put(length == 1 ? 0 : int(firstFree + length - 2));
            pixels -= length;
        }
    }
    put(end);
    if (pendingBits > 0)
        codes.append(char(pending & 0xff));
    return codes;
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

// A GIF of one width x height frame whose LZW data, about dataBytes long, builds the code table up to strings of
// some 4000 pixels and then repeats the longest code: each 12-bit code costs a decoder thousands of steps, far more
// than the frame's pixels.
inline QByteArray longCodesGif(QSize frame, qsizetype dataBytes)
{
    constexpr int clear = 4, end = 5, firstFree = 6, tableSize = 4096; // LZW minimum code size 2
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0, codeSize = 3, nextFree = firstFree;
    auto put = [&](int code, bool definesEntry) {
        pending |= quint32(code) << pendingBits;
        for (pendingBits += codeSize; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes.append(char(pending & 0xff));
        if (definesEntry && nextFree < tableSize && ++nextFree >= 1 << codeSize && codeSize < 12)
            ++codeSize;
    };
    put(clear, false);
    put(0, false);
    for (int entry = firstFree; nextFree < tableSize; ++entry)
        put(entry, true); // each entry the string before it and one more pixel
    while (codes.size() < dataBytes)
        put(tableSize - 1, true);
    put(end, false);
    if (pendingBits > 0)
        codes.append(char(pending & 0xff));

    QByteArray gif("GIF89a");
    put16(gif, frame.width());
    put16(gif, frame.height());
    gif.append(char(0x80)).append('\0').append('\0');
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, frame.width());
    put16(gif, frame.height());
    gif.append('\0').append('\x02');
    for (qsizetype at = 0; at < codes.size(); at += 255)
        gif.append(char(std::min<qsizetype>(255, codes.size() - at))).append(codes.mid(at, 255));
    return gif.append('\0').append(';');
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
