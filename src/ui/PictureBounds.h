// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a picture file may hold before the loader decodes it: nothing larger than any picture the game shows.
#pragma once

#include <QString>

class QImageReader;

namespace ui {

namespace pictureBounds {
// Pixels along either side of the picture and, in a GIF, of its screen and of every frame. The game's pictures
// are at most 82 pixels on a side and its windows at most 527; nothing larger is one of its pictures.
inline constexpr int maxSide = 1024;
// Bytes of a file: a 1024 x 1024 bitmap at 32 bits is 4 MiB, a GIF frame of that size at most 2 MiB.
inline constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
} // namespace pictureBounds

// Why the reader's picture must not be decoded, or an empty text when it may be. Decodes nothing: it reads a GIF's
// screen and every frame's descriptor, stepping over their picture data, or asks the reader for the size of any
// other format. Leaves the reader's device open where it found it.
QString pictureBoundsProblem(QImageReader &reader);

} // namespace ui
