// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A victory window reads its five picture files by name, each at its step: pictureFile is set before the load, a
// file shown by the ship takes its own size at the ship's corner, one shown by the winner is scaled to the winner's
// box; a file that is missing or unreadable leaves the control's picture as it was, says so in one line on standard
// error, and the animation goes on.
#include "support/StderrCapture.h"
#include "VictoryGame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <gif_lib.h>
#include <unistd.h>

namespace {

// A one-colour GIF89a of the given pixel size.
bool writeGif(const QString &path, int width, int height)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    const GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, width, height, 1, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(size_t(width), 1);
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// Goes into a fresh folder for the test and back out of it.
class WorkingDirectory
{
public:
    WorkingDirectory() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

struct FileStep
{
    int timer;       // the event that loads the file
    std::int64_t ms; // its time after the load
    QString file;
    bool intoShip; // Image1; otherwise Image2
};

QList<FileStep> stepsOf(Winner winner)
{
    if (winner == Winner::Torvak)
        return {{1, 3000, "msrs.gif", true},
                {2, 3250, "msrm.gif", true},
                {3, 9050, "boom.gif", true},
                {4, 14750, "TorvakS.gif", false},
                {5, 18750, "torvak.gif", false}};
    return {{1, 3000, "tsrs.gif", true},
            {2, 3050, "tsrm.gif", true},
            {3, 8330, "boom.gif", true},
            {4, 10290, "MelzinS.gif", false},
            {5, 14290, "melzin.gif", false}};
}

} // namespace

class TestVictoryPictures : public QObject
{
    Q_OBJECT
private slots:
    void eachFileLoadsAtItsStep_data()
    {
        QTest::addColumn<Winner>("winner");
        QTest::newRow("Form5") << Winner::Torvak;
        QTest::newRow("Form6") << Winner::Melzin;
    }
    void eachFileLoadsAtItsStep()
    {
        QFETCH(Winner, winner);
        VictoryGame game;
        VictoryForm &f = game.show(winner);
        const float shipLeft = f.Image1.Left();
        const runtime::RectTwips winnerBox = f.Image2.rect();
        QVERIFY(f.pictureFile.isEmpty());
        game.clock.advanceMs(60'000);

        const QList<FileStep> steps = stepsOf(winner);
        QCOMPARE(game.pictures.names(), QStringList({steps[0].file, steps[1].file, steps[2].file, steps[3].file,
                                                     steps[4].file}));
        for (int i = 0; i < steps.size(); ++i) {
            const FileStep &step = steps[i];
            const RecordingPictures::Request &request = game.pictures.requests[size_t(i)];
            // The file is asked for in the last event of its timer, with its name already in pictureFile.
            QCOMPARE(request.at.ms, step.ms);
            QCOMPARE(request.at.ms, game.eventsOf(step.timer).back().after.ms);
            QCOMPARE(request.at.pictureFile, step.file);

            const QSize pixels = game.pictures.sizes.value(step.file);
            const Snapshot after = game.eventsOf(step.timer).back().after;
            const Snapshot before = request.at;
            QCOMPARE(after.pictureFile, step.file);
            if (step.intoShip) {
                QCOMPARE(after.image1Picture, pixels);
                QCOMPARE(after.image1.width, float(pixels.width() * 15));
                QCOMPARE(after.image1.height, float(pixels.height() * 15));
                QCOMPARE(after.image1.left, before.image1.left);
                QCOMPARE(after.image1.top, 840.f);
                QCOMPARE(after.image2Picture, before.image2Picture);
            } else {
                QCOMPARE(after.image2Picture, pixels);
                QCOMPARE(after.image2.width, winnerBox.width);
                QCOMPARE(after.image2.height, winnerBox.height);
                QCOMPARE(after.image1Picture, before.image1Picture);
            }
        }
        // The ship never moves sideways while climbing, so the first file lands at the ship's design corner.
        QCOMPARE(game.pictures.requests[0].at.image1.left, shipLeft);
        QCOMPARE(f.pictureFile, steps[4].file);
    }

    void unreadableFilesKeepThePicture_data()
    {
        QTest::addColumn<Winner>("winner");
        QTest::addColumn<QStringList>("good");       // written as valid 30 x 20 pixel GIFs
        QTest::addColumn<QStringList>("unreadable"); // written as garbage
        QTest::newRow("Form5, second flight picture and final picture missing, explosion unreadable")
            << Winner::Torvak << QStringList{"msrs.gif", "TorvakS.gif"} << QStringList{"boom.gif"};
        QTest::newRow("Form6, no files at all") << Winner::Melzin << QStringList{} << QStringList{};
    }
    void unreadableFilesKeepThePicture()
    {
        QFETCH(Winner, winner);
        QFETCH(QStringList, good);
        QFETCH(QStringList, unreadable);
        WorkingDirectory folder;
        for (const QString &name : good)
            QVERIFY(writeGif(name, 30, 20));
        for (const QString &name : unreadable) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("GIF89a this is not a picture");
        }

        GameFixture game; // the real picture loader
        VictoryForm &f = winner == Winner::Torvak ? static_cast<VictoryForm &>(game.form<Form5>())
                                                  : static_cast<VictoryForm &>(game.form<Form6>());
        f.Show();
        const QSize builtInShip = f.Image1.picture().image().size();
        const QSize builtInWinner = f.Image2.picture().image().size();
        const std::int64_t closingMs = winner == Winner::Torvak ? 18750 : 14290;

        QStringList errors;
        QSize shipAfterFlight;
        {
            StderrCapture capture;
            game.advanceMs(closingMs - 1);
            shipAfterFlight = f.Image1.picture().image().size();
            QVERIFY(!f.Label1.Caption().contains(u"Well Done"));
            game.advanceMs(1);
            errors = capture.lines();
        }

        // The animation and the program went on to the end.
        QVERIFY(f.Label1.Caption().endsWith(u"Well Done!"));
        QVERIFY(!game.program.hasEnded());
        for (runtime::Timer *timer : timersOf(f))
            QVERIFY(!timer->Enabled());

        // One line for each file that could not be shown, naming it, in the order they were asked for.
        QStringList failed;
        for (const FileStep &step : stepsOf(winner))
            if (!good.contains(step.file))
                failed << step.file;
        QCOMPARE(errors.size(), failed.size());
        for (int i = 0; i < failed.size(); ++i)
            QVERIFY2(errors[i].contains(failed[i]), qPrintable(errors[i]));

        // Each control shows the last picture that could be read: the first flight picture through the flight
        // and the explosion; the winner's picture after the rise.
        const QList<FileStep> steps = stepsOf(winner);
        const QSize loaded(30, 20);
        QCOMPARE(shipAfterFlight, good.contains(steps[0].file) ? loaded : builtInShip);
        QCOMPARE(f.Image1.Width(), float(shipAfterFlight.width() * 15));
        QCOMPARE(f.Image2.picture().image().size(), good.contains(steps[3].file) ? loaded : builtInWinner);
        QCOMPARE(f.Image2.Width(), winner == Winner::Torvak ? 315.f : 435.f);
        QCOMPARE(f.pictureFile, steps[4].file);
    }

    // The winner is scaled to its box, so any picture up to 1024 x 1024 shows there, of any shape.
    void winnerPictureOfAnySizeIsScaled()
    {
        WorkingDirectory folder;
        QVERIFY(writeGif("TorvakS.gif", 1024, 1024));
        QVERIFY(writeGif("torvak.gif", 400, 200));
        GameFixture game; // the real picture loader
        VictoryForm &f = game.form<Form5>();
        f.Show();
        StderrCapture capture;
        game.advanceMs(14'750);
        QCOMPARE(f.Image2.picture().image().size(), QSize(1024, 1024));
        QCOMPARE(f.Image2.Width(), 315.f);
        QCOMPARE(f.Image2.Height(), 600.f);
        game.advanceMs(4'000);
        QCOMPARE(f.Image2.picture().image().size(), QSize(400, 200));
        QCOMPARE(f.Image2.Width(), 315.f);
        const QStringList lines = capture.lines();
        for (const QString &line : lines)
            QVERIFY2(!line.contains(u"TorvakS.gif") && !line.contains(u"torvak.gif"), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TestVictoryPictures)
#include "tst_victory_pictures.moc"
