// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a picture file may hold before the loader decodes it: a GIF, and nothing larger than any picture the game
// shows.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace ui {

namespace pictureBounds {
// Pixels along either side of the picture and, in a GIF, of its screen and of every frame with its place on it.
// The game's pictures are at most 82 pixels on a side and its windows at most 527; nothing larger is one of its
// pictures.
inline constexpr int maxSide = 1024;
// Bytes of a file: a 1024 x 1024 bitmap at 32 bits is 4 MiB, a GIF frame of that size at most 2 MiB.
inline constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
} // namespace pictureBounds

// Why the file's bytes must not be decoded as a GIF, or an empty text when they may be. Decodes nothing: it checks
// the GIF87a or GIF89a signature ("not a GIF picture" otherwise), then reads the screen and every frame's descriptor,
// stepping over their picture data, so that the decoder's picture (the screen, or the frames' extent on a screen
// of 0) is never larger than maxSide a side; and counts the pixels the first frame's data stands for (the one frame
// decoded), so that the decoder's steps stay near the frame's size whatever its data.
QString pictureBoundsProblem(QByteArrayView gif);

} // namespace ui
