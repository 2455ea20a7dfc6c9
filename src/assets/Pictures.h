// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in pictures of the game: every one is a file compiled into the program, decoded once on first use.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace assets {

enum class PictureId {
    Earth,
    EarthStory, // the Earth's pixels stored a second time with another transparent index, for the story window
    Torvak,
    Melzin,
    TorvakStory,
    MelzinStory,
    BlackHole,
    StarField,
    StarTile,
    MelzinShip,
    TorvakShip,
    TorvakRising,
    MelzinRising,
    ExitButton,
    PlayButton,
    WindowIcon,
};

inline constexpr int pictureCount = int(PictureId::WindowIcon) + 1;

// The picture at the file's own pixel size in ARGB32; the transparent colour of a GIF has alpha 0.
QImage picture(PictureId id);

// The resource that holds the picture's file, for example ":/pictures/earth.gif".
QString resourcePath(PictureId id);

// The 32 x 32 window icon, also the application's icon; made once the application object exists.
QIcon windowIcon();

} // namespace assets
