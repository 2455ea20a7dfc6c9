// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a picture file may hold before the loader decodes it, and what the decoder is handed: a GIF whose cost is
// bounded by its picture, never by its bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace picturefiles {

namespace pictureBounds {
// Pixels along either side of the picture and, in a GIF, of its screen and of every frame with its place on it.
// The game's pictures are at most 82 pixels on a side and its windows at most 527; nothing larger is one of its
// pictures.
inline constexpr int maxSide = 1024;
// Pixels of the decoded picture and of the frame decoded: what the decoder's work grows with, and 4 MiB of decoded
// pixels at 32 bits. A winner's picture is scaled to its control, so any picture up to 1024 x 1024 is one the game
// shows; the decoding runs off the window thread.
inline constexpr qint64 maxPixels = 1024 * 1024;
// Codes, and pixels those codes stand for, that the decoded frame's data may hold beyond one a pixel: the clear
// codes an encoder writes when its table is full, its end code, and one longest string of the table.
inline constexpr qint64 spareSteps = 8192;
// Bytes of the extensions (comments, an application's data, the graphic control) before the first frame.
inline constexpr qint64 maxExtensionBytes = 64 * 1024;
// Bytes of the LZW data of a frame of the given codes at the widest code, 12 bits, in sub-blocks of 255 bytes with
// their lengths and the empty block that ends them.
constexpr qint64 dataBytes(qint64 codes)
{
    const qint64 bytes = (codes * 12 + 7) / 8;
    return bytes + (bytes + 254) / 255 + 1;
}
// Bytes of the largest file: the signature and screen (13), a table of 256 colours (768), the extensions, the frame's
// descriptor (10), its own table (768), its code size (1), its data of a code for every pixel and the spare steps,
// each code at the widest, and the trailer (1): 1,658,467 bytes.
inline constexpr qint64 maxFileBytes =
    13 + 768 + maxExtensionBytes + 10 + 768 + 1 + dataBytes(maxPixels + spareSteps) + 1;
} // namespace pictureBounds

// What one load cost, counted as it went; the loader fills one for each file it reads.
struct PictureWork
{
    qint64 bytesRead = 0;    // the file read into memory, at most maxFileBytes
    qint64 bytesWalked = 0;  // of those, the bytes the walk stepped over, each once
    qint64 framePixels = 0;  // the decoded frame's width x height, at most maxPixels
    qint64 codes = 0;        // its LZW codes the count read, clear and end codes too: framePixels + spareSteps at most
    qint64 pixels = 0;       // the pixels those codes stand for, inside the frame or not: as many at most
    qint64 bytesDecoded = 0; // handed to the decoder: maxDecoderBytes(codes) at most
};

// The most bytes the decoder is handed for a frame whose count read the given codes: the screen and its table, the
// extensions, the frame's descriptor, table and code size, its data up to the sub-block that holds the end code
// (codes of up to 13 bits, in sub-blocks as short as one byte, the last one whole), an empty block and the trailer.
qint64 maxDecoderBytes(qint64 codes);

// What the decoder may be handed for a file's bytes, or why it must see nothing.
struct GifForDecoder
{
    QByteArray gif;  // the file up to its first frame's end code, closed by an empty block and a trailer
    QString problem; // why nothing is decoded: "not a GIF picture", "too large (W x H)", "broken GIF picture", ...
};

// Decodes nothing: checks the GIF87a or GIF89a signature, reads the screen and every frame's descriptor so that no
// screen, frame or frame place is beyond maxSide and the decoded picture and frame hold at most maxPixels, bounds
// the extensions before the first frame, and counts the first frame's codes and the pixels they stand for. The
// decoder gets the file up to that frame's end code and a trailer of our own, so nothing after the first frame, and
// no byte after a trailer, ever reaches it. Fills work as it goes.
GifForDecoder gifForDecoder(const QByteArray &file, PictureWork &work);

} // namespace picturefiles
