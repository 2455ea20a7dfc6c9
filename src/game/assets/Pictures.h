// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in pictures of the game: every one is a file compiled into the program, decoded once on first use.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <array>
#include <cstddef>

namespace assets {

// The name a built-in picture goes by in the code; its file and its drawing are its row of builtInPictures.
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

// A built-in picture: its name, the file compiled into the program, and the pixel map in pictures/ it is drawn from
// (a map's "gif", "bmp" and "ico" lines name the files it makes).
struct BuiltInPicture
{
    PictureId id;
    const char *fileName;
    const char *source;
};

inline constexpr auto builtInPictures = std::to_array<BuiltInPicture>({
    {PictureId::Earth, "earth.gif", "earth.txt"},
    {PictureId::EarthStory, "earth_story.gif", "earth.txt"},
    {PictureId::Torvak, "torvak_paddle.gif", "torvak.txt"},
    {PictureId::Melzin, "melzin_paddle.gif", "melzin.txt"},
    {PictureId::TorvakStory, "torvak_story.gif", "torvak.txt"},
    {PictureId::MelzinStory, "melzin_story.gif", "melzin.txt"},
    {PictureId::BlackHole, "black_hole.gif", "black_hole.txt"},
    {PictureId::StarField, "star_field.bmp", "star_field.txt"},
    {PictureId::StarTile, "star_tile.gif", "star_tile.txt"},
    {PictureId::MelzinShip, "melzin_ship.gif", "melzin_ship.txt"},
    {PictureId::TorvakShip, "torvak_ship.gif", "torvak_ship.txt"},
    {PictureId::TorvakRising, "torvak_rising.gif", "torvak_rising.txt"},
    {PictureId::MelzinRising, "melzin_rising.gif", "melzin_rising.txt"},
    {PictureId::ExitButton, "exit_button.bmp", "exit_button.txt"},
    {PictureId::PlayButton, "play_button.bmp", "play_button.txt"},
    {PictureId::WindowIcon, "window_icon.ico", "window_icon.txt"},
});

inline constexpr int pictureCount = int(builtInPictures.size());

// Row n is the picture whose id is n, so a row out of place, or a name left without its row before the last, does
// not build.
constexpr bool rowsFollowTheIds()
{
    for (std::size_t i = 0; i < builtInPictures.size(); ++i)
        if (std::size_t(builtInPictures[i].id) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheIds(), "builtInPictures: one row per PictureId, in the order of the ids");

// The picture at the file's own pixel size in ARGB32; the transparent colour of a GIF has alpha 0.
QImage picture(PictureId id);

// The resource that holds the picture's file, for example ":/pictures/earth.gif".
QString resourcePath(PictureId id);

// The 32 x 32 window icon, also the application's icon; made once the application object exists.
QIcon windowIcon();

} // namespace assets
