// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The victory windows draw their pictures as the files make them: the explosion at its own size from the ship's
// corner, the winner scaled into its fixed box whatever the file's size, the shot behind the ship in Form5 and in
// front of it in Form6, and the closing text as an opaque black label in front of the pictures.
#include "RenderSupport.h"

#include "assets/Pictures.h"
#include "victory/VictoryForms.h"

#include <QDir>
#include <QTemporaryDir>

using namespace render;

namespace {

// Six colours in bands, none of them black, so a pixel shows which part of the file it came from.
const std::vector<QRgb> bands{qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
                              qRgb(0, 255, 255), qRgb(255, 0, 255)};

int bandIndex(int x, int y)
{
    return (x / 3 + y / 2) % 6;
}

bool writeBands(const QString &name, QSize size)
{
    return writeGif(name, size.width(), size.height(), bands, bandIndex);
}

// Advances the window's animation until its last picture file asked for is this one.
bool runUntilLoaded(GameFixture &game, victory::VictoryForm &form, const QString &file)
{
    for (int ms = 0; ms < 30000 && form.pictureFile != file; ms += 10)
        game.advanceMs(10);
    return form.pictureFile == file;
}

// The winner's window, loaded and shown.
victory::VictoryForm &shownVictory(GameFixture &game, bool melzinWins)
{
    victory::VictoryForm &form = melzinWins ? static_cast<victory::VictoryForm &>(game.form<victory::Form6>())
                                            : static_cast<victory::VictoryForm &>(game.form<victory::Form5>());
    form.Show();
    return form;
}

} // namespace

class VictoryDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void explosionAtItsOwnSize_data();
    void explosionAtItsOwnSize();
    void winnerScaledIntoItsBox_data();
    void winnerScaledIntoItsBox();
    void shotAgainstShip_data();
    void shotAgainstShip();
    void shotColours_data();
    void shotColours();
    void closingTextOpaqueInFront();

private:
    qtview::QtViewFactory m_views;
    QTemporaryDir m_dir;
    QString m_oldDir;
    // Sizes unlike the built-in ships (40 x 29) and the winners' boxes (21 x 40, 29 x 41).
    const QSize m_boomSize{46, 31};
    const QSize m_winnerSize{35, 12};
};

void VictoryDrawing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    for (const char *flight : {"msrs.gif", "msrm.gif", "tsrs.gif", "tsrm.gif"})
        QVERIFY(writeBands(QString::fromLatin1(flight), {40, 29}));
    QVERIFY(writeBands(QStringLiteral("boom.gif"), m_boomSize));
    for (const char *winner : {"TorvakS.gif", "MelzinS.gif", "torvak.gif", "melzin.gif"})
        QVERIFY(writeBands(QString::fromLatin1(winner), m_winnerSize));
}

void VictoryDrawing::cleanupTestCase()
{
    QDir::setCurrent(m_oldDir);
}

void VictoryDrawing::explosionAtItsOwnSize_data()
{
    QTest::addColumn<bool>("melzinWins");
    QTest::newRow("Form5") << false;
    QTest::newRow("Form6") << true;
}

void VictoryDrawing::explosionAtItsOwnSize()
{
    QFETCH(bool, melzinWins);
    GameFixture game(&m_views);
    victory::VictoryForm &form = shownVictory(game, melzinWins);
    QVERIFY(runUntilLoaded(game, form, QStringLiteral("boom.gif")));
    const QImage shot = grab(form);
    const QRect box(px(form.Image1.Left()), px(form.Image1.Top()), m_boomSize.width(), m_boomSize.height());
    QCOMPARE(QSize(px(form.Image1.Width()), px(form.Image1.Height())), m_boomSize);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            QCOMPARE(shot.pixel(box.topLeft() + QPoint(x, y)), bands[size_t(bandIndex(x, y))]);
    // Nothing of it beyond its own size.
    for (int x = box.left(); x <= box.right() + 10; ++x)
        QCOMPARE(shot.pixel(x, box.bottom() + 1), qRgb(0, 0, 0));
}

void VictoryDrawing::winnerScaledIntoItsBox_data()
{
    QTest::addColumn<bool>("melzinWins");
    QTest::addColumn<QSize>("boxSize");
    QTest::newRow("TorvakS.gif at 315 x 600") << false << QSize(21, 40);
    QTest::newRow("MelzinS.gif at 435 x 615") << true << QSize(29, 41);
}

void VictoryDrawing::winnerScaledIntoItsBox()
{
    QFETCH(bool, melzinWins);
    QFETCH(QSize, boxSize);
    GameFixture game(&m_views);
    victory::VictoryForm &form = shownVictory(game, melzinWins);
    QVERIFY(runUntilLoaded(game, form, melzinWins ? QStringLiteral("MelzinS.gif") : QStringLiteral("TorvakS.gif")));
    const QImage shot = grab(form);
    const QRect box(px(form.Image2.Left()), px(form.Image2.Top()), boxSize.width(), boxSize.height());
    // Every pixel of the box comes from the file's pixel under its centre, give or take one for the rounding
    // of the nearest-neighbour scaling; the file's own size would leave the lower part of the box black.
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QRgb seen = shot.pixel(box.topLeft() + QPoint(x, y));
            const int sx = int((x + 0.5) * m_winnerSize.width() / box.width());
            const int sy = int((y + 0.5) * m_winnerSize.height() / box.height());
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int fx = std::clamp(sx + dx, 0, m_winnerSize.width() - 1);
                    const int fy = std::clamp(sy + dy, 0, m_winnerSize.height() - 1);
                    near = near || seen == bands[size_t(bandIndex(fx, fy))];
                }
            QVERIFY2(near, qPrintable(QStringLiteral("(%1, %2) of the box: %3").arg(x).arg(y).arg(rgb(seen))));
        }
    // And nothing of the file beyond the box.
    for (int y = box.top(); y <= box.bottom(); ++y)
        QCOMPARE(shot.pixel(box.right() + 1, y), qRgb(0, 0, 0));
}

void VictoryDrawing::shotAgainstShip_data()
{
    QTest::addColumn<bool>("melzinWins");
    QTest::newRow("Form5: the ship in front") << false;
    QTest::newRow("Form6: the shot in front") << true;
}

void VictoryDrawing::shotAgainstShip()
{
    QFETCH(bool, melzinWins);
    GameFixture game(&m_views);
    victory::VictoryForm &form = shownVictory(game, melzinWins);
    // The shot over the middle of the ship on the ground; first drawn alone to learn which pixels it paints.
    const runtime::Image &ship = form.Image1;
    form.Line1.setLeft(ship.Left() + ship.Width() / 2 - std::round(form.Line1.Width() / 30) * 15);
    form.Line1.setTop(ship.Top() - 60);
    form.Line1.setVisible(true);
    form.Image1.setVisible(false);
    const QImage shotAlone = grab(form);
    form.Image1.setVisible(true);
    const QImage both = grab(form);

    const QImage picture = ship.picture().image();
    const QPoint corner(px(ship.Left()), px(ship.Top()));
    int overlapping = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint at = corner + QPoint(x, y);
            if (!opaque(picture, x, y) || shotAlone.pixel(at) == qRgb(0, 0, 0))
                continue;
            QCOMPARE(both.pixel(at), melzinWins ? shotAlone.pixel(at) : colour(picture, x, y));
            ++overlapping;
        }
    QVERIFY(overlapping > 0);
}

void VictoryDrawing::shotColours_data()
{
    QTest::addColumn<bool>("melzinWins");
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<QRgb>("rim");
    QTest::newRow("Form5: a yellow bar") << false << qRgb(255, 255, 0) << qRgb(255, 255, 0);
    QTest::newRow("Form6: a red disc with a yellow rim") << true << qRgb(255, 0, 0) << qRgb(255, 255, 0);
}

// The shot drawn alone on black: its middle has the fill colour, the first pixel of it above the middle the rim's.
void VictoryDrawing::shotColours()
{
    QFETCH(bool, melzinWins);
    QFETCH(QRgb, fill);
    QFETCH(QRgb, rim);
    GameFixture game(&m_views);
    victory::VictoryForm &form = shownVictory(game, melzinWins);
    form.Image1.setVisible(false);
    form.Line1.setVisible(true);
    const QImage shot = grab(form);
    const runtime::Shape &line = form.Line1;
    const QRect box(px(line.Left()), px(line.Top()), px(line.Width()), px(line.Height()));
    const QPoint middle = box.center();
    COMPARE_PIXEL(shot, middle, fill);
    QPoint edge = middle;
    while (edge.y() > 0 && shot.pixel(edge.x(), edge.y() - 1) != qRgb(0, 0, 0))
        edge.ry() -= 1;
    QVERIFY(edge.y() < middle.y());
    COMPARE_PIXEL(shot, edge, rim);
}

void VictoryDrawing::closingTextOpaqueInFront()
{
    GameFixture game(&m_views);
    auto &form = game.form<victory::Form5>();
    form.Show();
    // The ship and the winner moved under the label; once it shows, none of their colours is seen there.
    form.Image1.setTop(form.Label1.Top() + 150);
    form.Image1.setLeft(form.Label1.Left() + 300);
    form.Image2.setTop(form.Label1.Top() + 150);
    form.Image2.setLeft(form.Label1.Left() + 2400);
    form.Image2.setVisible(true);
    const QRect label(px(form.Label1.Left()), px(form.Label1.Top()), px(form.Label1.Width()), px(form.Label1.Height()));
    QSet<QRgb> pictures = colours(form.Image1.picture().image()) + colours(form.Image2.picture().image());
    pictures.remove(qRgb(255, 255, 0)); // the text's own yellow
    const auto pictureColoursIn = [&](const QImage &shot) {
        int n = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                n += pictures.contains(shot.pixel(x, y));
        return n;
    };
    QVERIFY(pictureColoursIn(grab(form)) > 0);
    form.Label1.setVisible(true);
    const QImage shot = grab(form);
    QCOMPARE(pictureColoursIn(shot), 0);
    int text = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            text += shot.pixel(x, y) == qRgb(255, 255, 0);
    QVERIFY(text > 0);
}

QTEST_MAIN(VictoryDrawing)
#include "tst_victory_drawing.moc"
