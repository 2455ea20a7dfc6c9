// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// At a screen scale of 2 (this test runs with QT_SCALE_FACTOR=2) the windows keep their layout in logical pixels
// and every picture is enlarged by whole pixels with no smoothing: each picture pixel becomes one uniform block of
// device pixels in one of the picture's own colours, the composed backdrop and the button pictures included, and a
// stretched picture shows only its own colours.
#include "RenderSupport.h"

#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/Pictures.h"
#include "screens/Story.h"
#include "victory/VictoryForms.h"

using namespace render;
using assets::PictureId;

namespace {

QSet<QRgb> coloursOf(std::initializer_list<PictureId> ids)
{
    QSet<QRgb> set{qRgb(0, 0, 0)}; // the window's own black
    for (PictureId id : ids)
        set += colours(assets::picture(id));
    return set;
}

// Checks each logical pixel of the area: its block of scale x scale device pixels is one colour from the set.
// Returns a description of the first fault, or an empty text.
QString blockFault(const QImage &shot, const QRect &logical, int scale, const QSet<QRgb> &allowed)
{
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QRgb c = shot.pixel(x * scale, y * scale);
            if (!allowed.contains(c))
                return QStringLiteral("(%1, %2): %3 is no colour of the pictures").arg(x).arg(y).arg(rgb(c));
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (shot.pixel(x * scale + dx, y * scale + dy) != c)
                        return QStringLiteral("(%1, %2): its block is not one colour").arg(x).arg(y);
        }
    return {};
}

} // namespace

class PixelScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arenaInWholePixels();
    void storyPicturesInWholePixels();
    void stretchedWinnerKeepsItsColours();
    void edgesGoToTheNearestPixel_data();
    void edgesGoToTheNearestPixel();

private:
    qtview::QtViewFactory m_views;
    int m_scale = 1;
};

void PixelScale::initTestCase()
{
    m_scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toInt() : 1;
    QVERIFY(m_scale >= 1);
}

void PixelScale::arenaInWholePixels()
{
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    arena.Show();
    // Off the pixel grid, as the ball is during play (40 twips a tick): it still lands on whole pixels.
    arena.imgBall.setLeft(3800);
    arena.imgBall.setTop(280);
    const QImage shot = grab(arena);
    auto *view = dynamic_cast<qtview::QtFormView *>(arena.view());
    QCOMPARE(view->widget()->size(), QSize(527, 375));
    QCOMPARE(shot.size(), QSize(527, 375) * m_scale);

    const QSet<QRgb> allowed = coloursOf({PictureId::Earth, PictureId::Torvak, PictureId::Melzin, PictureId::BlackHole,
                                          PictureId::StarField, PictureId::StarTile});
    const QString fault = blockFault(shot, QRect(0, 0, 527, 375), m_scale, allowed);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void PixelScale::storyPicturesInWholePixels()
{
    GameFixture game(&m_views);
    auto &story = game.form<screens::Form4>();
    story.Show();
    const QImage shot = grab(story);
    QCOMPARE(shot.size(), QSize(456, 275) * m_scale);

    // The buttons' pictures, centred on their faces.
    for (const auto &[button, picture] : {std::pair{&story.cmdExit, PictureId::ExitButton},
                                          std::pair{&story.Command1, PictureId::PlayButton}}) {
        const QImage image = assets::picture(picture);
        const QRect face = qtview::pixelRect(button->rect());
        const QRect inner(face.left() + (face.width() - image.width()) / 2,
                          face.top() + (face.height() - image.height()) / 2, image.width(), image.height());
        // Away from the button's edge and its focus rectangle.
        const QString fault = blockFault(shot, inner.adjusted(5, 5, -5, -5), m_scale, coloursOf({picture}));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // The scene on the left, where no name label lies: tiles, black hole, Earth and the two figures.
    const QString fault = blockFault(shot, QRect(8, 90, 102, 140), m_scale,
                                     coloursOf({PictureId::StarTile, PictureId::BlackHole, PictureId::EarthStory,
                                                PictureId::TorvakStory, PictureId::MelzinStory}));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void PixelScale::stretchedWinnerKeepsItsColours()
{
    GameFixture game(&m_views);
    auto &form = game.form<victory::Form5>();
    form.Show();
    // The design picture, 37 x 72, in its box of 21 x 40, raised from the bottom edge into full view.
    form.Image2.setTop(1200);
    form.Image2.setVisible(true);
    const QImage shot = grab(form);
    const QSet<QRgb> allowed = coloursOf({PictureId::TorvakRising});
    const QRect box = qtview::pixelRect(form.Image2.rect());
    QCOMPARE(box.size(), QSize(21, 40));
    int lit = 0;
    for (int y = box.top() * m_scale; y < (box.bottom() + 1) * m_scale; ++y)
        for (int x = box.left() * m_scale; x < (box.right() + 1) * m_scale; ++x) {
            QVERIFY2(allowed.contains(shot.pixel(x, y)),
                     qPrintable(QStringLiteral("device pixel (%1, %2): %3").arg(x).arg(y).arg(rgb(shot.pixel(x, y)))));
            lit += shot.pixel(x, y) != qRgb(0, 0, 0);
        }
    QVERIFY(lit > 0);
}

// Each edge of a twip rectangle goes to its nearest logical pixel, so neighbours share their edges; the size is
// what lies between the edges, not the size rounded alone.
void PixelScale::edgesGoToTheNearestPixel_data()
{
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("whole pixels") << QRectF(15, 30, 45, 60) << QRect(1, 2, 3, 4);
    QTest::newRow("past half a pixel goes up") << QRectF(8, 7, 30, 30) << QRect(1, 0, 2, 2);
    QTest::newRow("a half goes up") << QRectF(7.5, 22.5, 15, 15) << QRect(1, 2, 1, 1);
    QTest::newRow("a sliver between two centres") << QRectF(8, 0, 14, 15) << QRect(1, 0, 0, 1);
    QTest::newRow("left of and above the window") << QRectF(-8, -22, 30, 30) << QRect(-1, -1, 2, 2);
}

void PixelScale::edgesGoToTheNearestPixel()
{
    QFETCH(QRectF, twips);
    QFETCH(QRect, pixels);
    const runtime::RectTwips rect{float(twips.left()), float(twips.top()), float(twips.width()), float(twips.height())};
    QCOMPARE(qtview::pixelRect(rect), pixels);
}

QTEST_MAIN(PixelScale)
#include "tst_pixel_scale.moc"
