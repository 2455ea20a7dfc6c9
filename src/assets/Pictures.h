// The built-in pictures of the game.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace assets {

enum class PictureId {
    Earth, EarthStory, Torvak, Melzin, TorvakStory, MelzinStory, BlackHole, StarField, StarTile, MelzinShip,
    TorvakShip, TorvakRising, MelzinRising, ExitButton, PlayButton, WindowIcon
};

QImage picture(PictureId id);
QIcon windowIcon();

} // namespace assets
