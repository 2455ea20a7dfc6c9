// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arenas draw front to back: the opaque star fields hide the ball, the black hole shows it only through the
// whirl's see-through pixels, the ball lies over the paddles, the tiles lie behind every sprite (two of them apart
// from their group's pattern), and the practice arena shows the same backdrop cut at its right edge with Melzin's
// paddle in front of everything.
#include "RenderSupport.h"

#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/Pictures.h"

using namespace render;
using assets::PictureId;

class ArenaDrawing : public QObject
{
    Q_OBJECT

private slots:
    void starFieldHidesBall_data();
    void starFieldHidesBall();
    void holeShowsBallThroughWhirl_data();
    void holeShowsBallThroughWhirl();
    void spritesOverTilesBallOverPaddles_data();
    void spritesOverTilesBallOverPaddles();
    void tileApartFromItsGroup_data();
    void tileApartFromItsGroup();
    void practiceBackdropCutAtItsEdge();
    void melzinInFrontOnlyInPractice_data();
    void melzinInFrontOnlyInPractice();
    void screenKeepsUpWithMovesAndShowing();
    void backdropFollowsTheStacking();

private:
    QImage ballShot(float left, float top);
    qtview::QtViewFactory m_views;
};

// The two-player arena as the screen shows it with the ball at a place.
QImage ArenaDrawing::ballShot(float left, float top)
{
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    arena.Show();
    arena.imgBall.setLeft(left);
    arena.imgBall.setTop(top);
    return grab(arena);
}

void ArenaDrawing::starFieldHidesBall_data()
{
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    // imgStars(1) covers 1800 to 3030 across and 3840 to 4680 down.
    QTest::newRow("wholly inside the field") << 2100.f << 4080.f;
    QTest::newRow("across its left edge") << 1740.f << 4080.f;
    QTest::newRow("across its top edge") << 2100.f << 3780.f;
    QTest::newRow("clear of it, on the tiles") << 1500.f << 4080.f;
}

void ArenaDrawing::starFieldHidesBall()
{
    QFETCH(float, left);
    QFETCH(float, top);
    const QImage shot = ballShot(left, top);
    const QImage earth = assets::picture(PictureId::Earth);
    const QImage field = assets::picture(PictureId::StarField);
    const QRect fieldRect(px(1800), px(3840), field.width(), field.height());

    int hidden = 0, seen = 0;
    for (int y = 0; y < earth.height(); ++y)
        for (int x = 0; x < earth.width(); ++x) {
            if (!opaque(earth, x, y))
                continue;
            const QPoint at(px(left) + x, px(top) + y);
            const bool covered = fieldRect.contains(at);
            const QRgb expected = covered ? colour(field, at.x() - fieldRect.x(), at.y() - fieldRect.y())
                                          : colour(earth, x, y);
            COMPARE_PIXEL(shot, at, expected);
            ++(covered ? hidden : seen);
        }
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    QCOMPARE(hidden > 0, !row.startsWith(u"clear"));
    QCOMPARE(seen > 0, !row.startsWith(u"wholly"));
}

void ArenaDrawing::holeShowsBallThroughWhirl_data()
{
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    // The hole covers 3360 to 4395 across and 2160 to 3225 down.
    QTest::newRow("upper left of the whirl") << 3540.f << 2340.f;
    QTest::newRow("lower right of the whirl") << 4050.f << 2850.f;
}

void ArenaDrawing::holeShowsBallThroughWhirl()
{
    QFETCH(float, left);
    QFETCH(float, top);
    const QImage shot = ballShot(left, top);
    const QImage earth = assets::picture(PictureId::Earth);
    const QImage hole = assets::picture(PictureId::BlackHole);
    const QPoint holeAt(px(3360), px(2160));

    int underWhirl = 0, throughGaps = 0;
    for (int y = 0; y < earth.height(); ++y)
        for (int x = 0; x < earth.width(); ++x) {
            if (!opaque(earth, x, y))
                continue;
            const QPoint at(px(left) + x, px(top) + y);
            const QPoint inHole = at - holeAt;
            const bool whirl = opaque(hole, inHole.x(), inHole.y());
            const QRgb expected = whirl ? colour(hole, inHole.x(), inHole.y()) : colour(earth, x, y);
            COMPARE_PIXEL(shot, at, expected);
            ++(whirl ? underWhirl : throughGaps);
        }
    // Both cases happen at this place, so the row shows the order and not just one of them.
    QVERIFY(underWhirl > 0);
    QVERIFY(throughGaps > 0);
}

void ArenaDrawing::spritesOverTilesBallOverPaddles_data()
{
    QTest::addColumn<bool>("overMelzin");
    QTest::newRow("ball on Torvak") << false;
    QTest::newRow("ball on Melzin") << true;
}

void ArenaDrawing::spritesOverTilesBallOverPaddles()
{
    QFETCH(bool, overMelzin);
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    arena.Show();
    const runtime::Image &paddle = overMelzin ? arena.imgP2 : arena.imgP1;
    arena.imgBall.setLeft(paddle.Left() + 180);
    arena.imgBall.setTop(paddle.Top() + 300);
    const QImage shot = grab(arena);
    const QImage earth = assets::picture(PictureId::Earth);
    const QRect ballRect(px(arena.imgBall.Left()), px(arena.imgBall.Top()), earth.width(), earth.height());

    int ballOverPaddle = 0;
    for (const runtime::Image *sprite : {&arena.imgP1, &arena.imgP2}) {
        const QImage picture = sprite->picture().image();
        const QPoint corner(px(sprite->Left()), px(sprite->Top()));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint at = corner + QPoint(x, y);
                QRgb expected = 0;
                if (ballRect.contains(at) && opaque(earth, at.x() - ballRect.x(), at.y() - ballRect.y())) {
                    expected = colour(earth, at.x() - ballRect.x(), at.y() - ballRect.y());
                    ballOverPaddle += opaque(picture, x, y);
                } else if (opaque(picture, x, y)) {
                    expected = colour(picture, x, y); // no star of a tile falls on a paddle
                } else {
                    continue;
                }
                COMPARE_PIXEL(shot, at, expected);
            }
    }
    QVERIFY(ballOverPaddle > 0);
}

void ArenaDrawing::tileApartFromItsGroup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::newRow("Image1(145)") << 145 << 960.f << 4320.f;
    QTest::newRow("Image1(147)") << 147 << 960.f << 4080.f;
    QTest::newRow("Image1(146), in its pattern") << 146 << -120.f << 3720.f;
}

void ArenaDrawing::tileApartFromItsGroup()
{
    QFETCH(int, index);
    QFETCH(float, left);
    QFETCH(float, top);
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    arena.Show();
    // The one tile alone on the black window: its stars show where it stands, and nowhere else.
    for (int i = 0; i < int(arena.Image1.size()); ++i)
        arena.Image1[size_t(i)].setVisible(i == index);
    for (runtime::Image &field : arena.imgStars)
        field.setVisible(false);
    const QImage shot = grab(arena);
    const QImage tile = assets::picture(PictureId::StarTile);
    const QRect tileRect(px(left), px(top), tile.width(), tile.height());

    int stars = 0;
    const QRect around = tileRect.adjusted(-30, -30, 30, 30).intersected(shot.rect());
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            const QPoint at(x, y);
            const QPoint inTile = at - tileRect.topLeft();
            const bool star = tileRect.contains(at) && opaque(tile, inTile.x(), inTile.y());
            const QRgb expected = star ? colour(tile, inTile.x(), inTile.y()) : qRgb(0, 0, 0);
            COMPARE_PIXEL(shot, at, expected);
            stars += star;
        }
    QVERIFY(stars > 0);
}

void ArenaDrawing::practiceBackdropCutAtItsEdge()
{
    GameFixture game(&m_views);
    auto &twoPlayer = game.form(arena::Form1);
    auto &practice = game.form(arena::Form3);
    twoPlayer.Show();
    practice.Show();
    const QImage wide = grab(twoPlayer);
    const QImage narrow = grab(practice);
    QCOMPARE(wide.size(), QSize(527, 375));
    QCOMPARE(narrow.size(), QSize(370, 375)); // 5550 x 5625 twips

    // Only the black holes stand apart (3360 and 3960 across); Melzin's practice paddle lies beyond the edge.
    const QImage hole = assets::picture(PictureId::BlackHole);
    const QRect holes = QRect(px(3360), px(2160), hole.width(), hole.height())
                            .united(QRect(px(3960), px(2160), hole.width(), hole.height()));
    int differing = 0;
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = 0; x < narrow.width(); ++x)
            if (!holes.contains(x, y) && narrow.pixel(x, y) != wide.pixel(x, y))
                ++differing;
    QCOMPARE(differing, 0);
    // The cut runs through imgStars(3) at 5160: its left part shows at the practice arena's right edge.
    const QImage field = assets::picture(PictureId::StarField);
    for (int y = 0; y < field.height(); ++y)
        for (int x = px(5160); x < narrow.width(); ++x)
            QCOMPARE(narrow.pixel(x, px(360) + y), colour(field, x - px(5160), y));
}

void ArenaDrawing::melzinInFrontOnlyInPractice_data()
{
    QTest::addColumn<bool>("practice");
    QTest::newRow("two-player: behind the star field") << false;
    QTest::newRow("practice: in front of it") << true;
}

void ArenaDrawing::melzinInFrontOnlyInPractice()
{
    QFETCH(bool, practice);
    GameFixture game(&m_views);
    arena::ArenaForm &arena = practice ? game.form(arena::Form3)
                                       : game.form(arena::Form1);
    arena.Show();
    // Onto imgStars(4) at 5160, 1800, within the practice arena's width.
    arena.imgP2.setLeft(5160);
    arena.imgP2.setTop(1800);
    const QImage shot = grab(arena);
    const QImage melzin = assets::picture(PictureId::Melzin);
    const QImage field = assets::picture(PictureId::StarField);
    int checked = 0;
    for (int y = 0; y < melzin.height() && y < field.height(); ++y)
        for (int x = 0; x < melzin.width() && px(5160) + x < 370; ++x) {
            if (!opaque(melzin, x, y))
                continue;
            const QPoint at(px(5160) + x, px(1800) + y);
            QCOMPARE(shot.pixel(at), practice ? colour(melzin, x, y) : colour(field, x, y));
            ++checked;
        }
    QVERIFY(checked > 0);
}

// What reaches the screen is drawn piecemeal: only the rectangles a move uncovered or covered, over the backdrop
// kept at one byte a pixel, into a backing store that a hidden window gives up. Each time it must match a full draw.
void ArenaDrawing::screenKeepsUpWithMovesAndShowing()
{
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    arena.Show();
    QWidget *widget = dynamic_cast<qtview::QtFormView *>(arena.view())->widget();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    const auto onScreen = [widget] {
        return widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Across the tiles, into and out of a star field, past the black hole.
    const std::vector<QPointF> moves = {{1500, 4080}, {1740, 4080}, {2100, 3780}, {3540, 2340}, {4050, 2850}};
    for (const QPointF &to : moves) {
        arena.imgBall.setLeft(float(to.x()));
        arena.imgBall.setTop(float(to.y()));
        arena.imgP1.setTop(arena.imgP1.Top() + 195);
        QTRY_COMPARE(onScreen(), grab(arena));
    }
    arena.setVisible(false);
    arena.imgBall.setLeft(300);
    arena.Show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QTRY_COMPARE(onScreen(), grab(arena));
    QCOMPARE(onScreen().size(), QSize(527, 375));
}

// The backdrop of tiles is composed once, back to front like the rest: where tiles overlap, the one nearer the
// front of the stacking (Image1(179) before Image1(0)) shows its stars.
void ArenaDrawing::backdropFollowsTheStacking()
{
    GameFixture game(&m_views);
    auto &arena = game.form(arena::Form1);
    for (runtime::Image &field : arena.imgStars)
        field.setVisible(false);
    for (runtime::Image *sprite : {&arena.imgBlackHole, &arena.imgBall, &arena.imgP1, &arena.imgP2})
        sprite->setVisible(false);
    arena.Show();
    const QImage shot = grab(arena);
    const QImage tile = assets::picture(PictureId::StarTile);
    int decided = 0; // pixels where two overlapping tiles differ, so the order shows
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb expected = qRgb(0, 0, 0);
            bool found = false;
            for (int i = int(arena.Image1.size()) - 1; i >= 0; --i) {
                const runtime::Image &image = arena.Image1[size_t(i)];
                const QPoint inTile = QPoint(x, y) - QPoint(px(image.Left()), px(image.Top()));
                if (!tile.rect().contains(inTile) || !opaque(tile, inTile.x(), inTile.y()))
                    continue;
                const QRgb c = colour(tile, inTile.x(), inTile.y());
                if (!found)
                    expected = c;
                else if (c != expected)
                    ++decided;
                found = true;
            }
            COMPARE_PIXEL(shot, QPoint(x, y), expected);
        }
    QVERIFY(decided > 0);
}

QTEST_MAIN(ArenaDrawing)
#include "tst_arena_drawing.moc"
