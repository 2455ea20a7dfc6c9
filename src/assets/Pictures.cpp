// Stand-in pictures of the right sizes until the drawn ones arrive.
#include "Pictures.h"

#include <QPainter>

namespace assets {

// Paints each picture as a single-colour rectangle: the id selects a size and a colour, and a
// fresh image is filled with them on each call. windowIcon turns one of these images into an icon.
QImage picture(PictureId id)
{
    struct Look { int w, h; QColor c; };
    // Every id has its own case below, so this first look remains only for a value outside the
    // enumeration.
    Look look{13, 11, Qt::blue};
    switch (id) {
    case PictureId::Earth: case PictureId::EarthStory: look = {13, 11, QColor(4, 4, 252)}; break;
    case PictureId::Torvak: case PictureId::TorvakStory: look = {37, 54, Qt::red}; break;
    case PictureId::Melzin: case PictureId::MelzinStory: look = {37, 54, Qt::white}; break;
    case PictureId::BlackHole: look = {69, 71, QColor(200, 200, 40)}; break;
    case PictureId::StarField: look = {82, 56, Qt::black}; break;
    case PictureId::StarTile: look = {82, 56, Qt::transparent}; break;
    case PictureId::MelzinShip: case PictureId::TorvakShip: look = {40, 29, Qt::green}; break;
    case PictureId::TorvakRising: look = {37, 72, Qt::red}; break;
    case PictureId::MelzinRising: look = {37, 58, Qt::white}; break;
    case PictureId::ExitButton: case PictureId::PlayButton: look = {69, 38, Qt::yellow}; break;
    case PictureId::WindowIcon: look = {32, 32, Qt::black}; break;
    }
    QImage image(look.w, look.h, QImage::Format_ARGB32_Premultiplied);
    image.fill(look.c);
    return image;
}

// The way through QPixmap needs the application object to exist already, which picture() alone,
// working on QImage, does not.
QIcon windowIcon()
{
    return QIcon(QPixmap::fromImage(picture(PictureId::WindowIcon)));
}

} // namespace assets
