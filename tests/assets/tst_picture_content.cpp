// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Each built-in picture shows what the game needs: the Earth's see-through corners, the counted stars, the black
// hole's whirl, the characters' colours, the story copies' detail lines, the buttons' words and the icon's stars.
#include <assets/Pictures.h>

#include <QMap>
#include <QSet>
#include <QtTest>

#include <cmath>

using assets::PictureId;

Q_DECLARE_METATYPE(PictureId)

namespace {

bool isClear(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

QRgb rgb(QRgb pixel)
{
    return pixel & 0xFFFFFF;
}

// How many opaque pixels of each colour a picture has.
QMap<QRgb, int> opaqueColours(const QImage &image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isClear(image.pixel(x, y)))
                ++counts[rgb(image.pixel(x, y))];
    return counts;
}

int clearCount(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += isClear(image.pixel(x, y));
    return n;
}

QString hexList(const QList<QRgb> &colours)
{
    QStringList names;
    for (QRgb c : colours)
        names << QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0'));
    return names.join(QLatin1Char(' '));
}

} // namespace

class PictureContentTest : public QObject {
    Q_OBJECT

private slots:
    void earthHasSeeThroughCornersOnly();
    void stars_data();
    void stars();
    void blackHoleWhirl();
    void figureColours_data();
    void figureColours();
    void storyCopiesDrawTheDetailLines_data();
    void storyCopiesDrawTheDetailLines();
    void buttonsShowTheirWordOnOneStarburst();
    void iconStars();
};

void PictureContentTest::earthHasSeeThroughCornersOnly()
{
    const QImage earth = assets::picture(PictureId::Earth);
    QCOMPARE(clearCount(earth), 24);
    for (int y = 0; y < earth.height(); ++y) {
        for (int x = 0; x < earth.width(); ++x) {
            // A corner is the three-step triangle at each corner of the 13 x 11 picture.
            const int fromCorner = std::min(x, earth.width() - 1 - x) + std::min(y, earth.height() - 1 - y);
            QVERIFY2(isClear(earth.pixel(x, y)) == (fromCorner < 3), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    const QMap<QRgb, int> colours = opaqueColours(earth);
    QCOMPARE(colours.keys(), (QList<QRgb>{0x0404FC, 0x04FC04})); // blue and green, in ascending order
    QVERIFY(colours[0x04FC04] >= 20); // continents, not a speck
    QVERIFY(colours[0x0404FC] > colours[0x04FC04]);
}

void PictureContentTest::stars_data()
{
    QTest::addColumn<PictureId>("id");
    QTest::addColumn<bool>("groundIsClear");
    QTest::addColumn<QRgb>("ground");
    QTest::addColumn<QList<QRgb>>("starColours");
    QTest::addColumn<QList<int>>("starCounts");

    QTest::newRow("picStarField") << PictureId::StarField << false << QRgb(0x000000)
                                  << QList<QRgb>{0xFFFF00, 0xFFFFFF, 0xFFFF80} << QList<int>{23, 17, 14};
    QTest::newRow("picStarTile") << PictureId::StarTile << true << QRgb(0)
                                 << QList<QRgb>{0xFCFC04, 0xFCFCFC, 0xFCFC84} << QList<int>{7, 6, 5};
}

// Single-pixel stars of the counted colours, no two touching, spread over the whole picture.
void PictureContentTest::stars()
{
    QFETCH(PictureId, id);
    QFETCH(bool, groundIsClear);
    QFETCH(QRgb, ground);
    QFETCH(QList<QRgb>, starColours);
    QFETCH(QList<int>, starCounts);

    const QImage image = assets::picture(id);
    QMap<QRgb, int> counts;
    QList<QPoint> stars;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool isGround = groundIsClear ? isClear(pixel) : (qAlpha(pixel) == 255 && rgb(pixel) == ground);
            if (isGround)
                continue;
            QVERIFY2(qAlpha(pixel) == 255, "stars are opaque");
            ++counts[rgb(pixel)];
            stars.append(QPoint(x, y));
        }
    }
    QCOMPARE(counts.size(), starColours.size());
    for (qsizetype i = 0; i < starColours.size(); ++i)
        QCOMPARE(counts.value(starColours[i]), starCounts[i]);

    for (const QPoint &a : stars)
        for (const QPoint &b : stars)
            QVERIFY2(a == b || std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) > 1, "two stars touch");

    // Evenly scattered: each of the six parts of a 3 x 2 division holds at least half of its even share.
    const qsizetype share = stars.size() / 6;
    for (int part = 0; part < 6; ++part) {
        const QRect rect(part % 3 * image.width() / 3, part / 3 * image.height() / 2, image.width() / 3 + 1,
                         image.height() / 2 + 1);
        const auto inside = std::count_if(stars.begin(), stars.end(), [&](const QPoint &p) { return rect.contains(p); });
        QVERIFY2(inside * 2 >= share, qPrintable(QStringLiteral("part %1 holds %2 stars").arg(part).arg(inside)));
    }
}

void PictureContentTest::blackHoleWhirl()
{
    const QImage hole = assets::picture(PictureId::BlackHole);
    const double clear = double(clearCount(hole)) / (hole.width() * hole.height());
    QVERIFY2(clear > 0.70 && clear < 0.80, qPrintable(QString::number(clear)));

    const QMap<QRgb, int> shades = opaqueColours(hole);
    QCOMPARE(shades.size(), 119);
    QVERIFY(shades.contains(0xFCFC74)); // the brightest
    for (auto it = shades.cbegin(); it != shades.cend(); ++it) {
        const int r = qRed(it.key()), g = qGreen(it.key()), b = qBlue(it.key());
        QVERIFY2(std::abs(r - g) <= 16 && b < r && b < g, qPrintable(hexList({it.key()}))); // yellow or olive
    }

    // Brightest in the middle, and the streaks run from upper left to lower right: across the lit pixels, x and y
    // rise together.
    const QPointF middle((hole.width() - 1) / 2.0, (hole.height() - 1) / 2.0);
    double innerSum = 0, outerSum = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int inner = 0, outer = 0, n = 0;
    for (int y = 0; y < hole.height(); ++y) {
        for (int x = 0; x < hole.width(); ++x) {
            const QRgb pixel = hole.pixel(x, y);
            if (isClear(pixel))
                continue;
            const double brightness = qRed(pixel) + qGreen(pixel);
            if (std::hypot(x - middle.x(), y - middle.y()) < 10) {
                innerSum += brightness;
                ++inner;
            } else {
                outerSum += brightness;
                ++outer;
            }
            sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, ++n;
        }
    }
    QVERIFY(inner > 0 && outer > 0);
    QVERIFY(innerSum / inner > 1.5 * (outerSum / outer));
    const double cov = sxy / n - sx / n * sy / n;
    const double correlation = cov / std::sqrt((sxx / n - sx / n * sx / n) * (syy / n - sy / n * sy / n));
    QVERIFY2(correlation > 0.4, qPrintable(QString::number(correlation)));
}

void PictureContentTest::figureColours_data()
{
    QTest::addColumn<PictureId>("id");
    QTest::addColumn<QList<QRgb>>("colours");

    const QList<QRgb> torvak = {0x808080, 0xFFFF80, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x804000, 0x800000};
    const QList<QRgb> melzin = {0x008000, 0x00FFFF, 0xFF0000, 0x00FF00, 0x800080, 0xFFFFFF, 0x804000, 0x808080};
    QTest::newRow("picTorvak") << PictureId::Torvak << torvak;
    QTest::newRow("picTorvakStory") << PictureId::TorvakStory << (torvak + QList<QRgb>{0x000000});
    QTest::newRow("picMelzin") << PictureId::Melzin << melzin;
    QTest::newRow("picMelzinStory") << PictureId::MelzinStory << (melzin + QList<QRgb>{0x000000});
    QTest::newRow("picMelzinShip") << PictureId::MelzinShip << QList<QRgb>{0x008000, 0x0000FF};
    QTest::newRow("picTorvakShip") << PictureId::TorvakShip << QList<QRgb>{0xFF0000, 0x0000FF, 0xFFFF80};
    QTest::newRow("picTorvakRising") << PictureId::TorvakRising
                                     << QList<QRgb>{0x808080, 0xFFFF80, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x804000};
    QTest::newRow("picMelzinRising") << PictureId::MelzinRising
                                     << QList<QRgb>{0x008000, 0xFFFFFF, 0x804000, 0x808080, 0xFF00FF, 0xFF8040, 0xFFFF00};
    QTest::newRow("picPlayButton") << PictureId::PlayButton << QList<QRgb>{0xFF0000, 0xFFFF00, 0x000000};
    QTest::newRow("picExitButton") << PictureId::ExitButton << QList<QRgb>{0xFF0000, 0xFFFF00, 0x000000};
    QTest::newRow("picWindowIcon") << PictureId::WindowIcon << QList<QRgb>{0x000000, 0xFFFF00, 0xFFFFFF, 0xC0C0C0};
}

// A picture uses exactly its listed colours, each of them, and nothing else besides its see-through ground.
void PictureContentTest::figureColours()
{
    QFETCH(PictureId, id);
    QFETCH(QList<QRgb>, colours);
    QList<QRgb> used = opaqueColours(assets::picture(id)).keys();
    std::sort(colours.begin(), colours.end());
    QCOMPARE(hexList(used), hexList(colours));
}

void PictureContentTest::storyCopiesDrawTheDetailLines_data()
{
    QTest::addColumn<PictureId>("paddle");
    QTest::addColumn<PictureId>("story");
    QTest::newRow("Torvak") << PictureId::Torvak << PictureId::TorvakStory;
    QTest::newRow("Melzin") << PictureId::Melzin << PictureId::MelzinStory;
}

// The story copy is the paddle's drawing with its black lines drawn: make them see-through and the paddle is back.
void PictureContentTest::storyCopiesDrawTheDetailLines()
{
    QFETCH(PictureId, paddle);
    QFETCH(PictureId, story);
    const QImage drawn = assets::picture(story);
    const QImage gaps = assets::picture(paddle);
    QCOMPARE(drawn.size(), gaps.size());
    int lines = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb d = drawn.pixel(x, y), g = gaps.pixel(x, y);
            const bool line = !isClear(d) && rgb(d) == 0x000000;
            lines += line;
            if (isClear(d) || line)
                QVERIFY2(isClear(g), qPrintable(QStringLiteral("%1,%2 shows in the paddle").arg(x).arg(y)));
            else
                QCOMPARE(g, d);
        }
    }
    QVERIFY2(lines >= 15, qPrintable(QString::number(lines)));

    // The lines lie on the figure, not beside it: every black pixel touches a coloured one.
    const auto coloured = [&](int x, int y) {
        return drawn.valid(x, y) && !isClear(drawn.pixel(x, y)) && rgb(drawn.pixel(x, y)) != 0x000000;
    };
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (!isClear(drawn.pixel(x, y)) && rgb(drawn.pixel(x, y)) == 0x000000)
                QVERIFY2(coloured(x - 1, y) || coloured(x + 1, y) || coloured(x, y - 1) || coloured(x, y + 1),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

// Both buttons are the same starburst on red; they differ only where one of them has a letter.
void PictureContentTest::buttonsShowTheirWordOnOneStarburst()
{
    const QImage play = assets::picture(PictureId::PlayButton);
    const QImage exit = assets::picture(PictureId::ExitButton);
    QCOMPARE(play.size(), exit.size());
    int playLetters = 0, exitLetters = 0, burst = 0;
    for (int y = 0; y < play.height(); ++y) {
        for (int x = 0; x < play.width(); ++x) {
            const QRgb p = rgb(play.pixel(x, y)), e = rgb(exit.pixel(x, y));
            playLetters += p == 0;
            exitLetters += e == 0;
            burst += p == 0xFFFF00;
            if (p != 0 && e != 0)
                QCOMPARE(p, e);
        }
    }
    // Heavy letters: each word takes a good part of the face, and the starburst most of the rest.
    QVERIFY(playLetters > 150 && exitLetters > 150);
    QVERIFY(burst > play.width() * play.height() / 3);
    for (const QPoint corner : {QPoint(0, 0), QPoint(68, 0), QPoint(0, 37), QPoint(68, 37)})
        QCOMPARE(rgb(play.pixel(corner)), QRgb(0xFF0000));
    QVERIFY(play != exit);
}

// Four larger yellow stars, each a 3 x 3 cross; all other stars are single pixels on the black sky.
void PictureContentTest::iconStars()
{
    const QImage icon = assets::picture(PictureId::WindowIcon);
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(clearCount(icon), 0);
    const auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 32 && y < 32 && rgb(icon.pixel(x, y)) != 0x000000;
    };
    const QList<QPoint> cross = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    QSet<QPoint> inCrosses;
    int crosses = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (lit(x, y) && lit(x - 1, y) && lit(x + 1, y) && lit(x, y - 1) && lit(x, y + 1)) {
                ++crosses;
                for (const QPoint &d : cross) {
                    QCOMPARE(rgb(icon.pixel(x + d.x(), y + d.y())), QRgb(0xFFFF00));
                    inCrosses.insert(QPoint(x + d.x(), y + d.y()));
                }
            }
        }
    }
    QCOMPARE(crosses, 4);
    int singles = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!lit(x, y) || inCrosses.contains(QPoint(x, y)))
                continue;
            ++singles;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    QVERIFY2((dx == 0 && dy == 0) || !lit(x + dx, y + dy), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(singles >= 6);
}

QTEST_MAIN(PictureContentTest)
#include "tst_picture_content.moc"
