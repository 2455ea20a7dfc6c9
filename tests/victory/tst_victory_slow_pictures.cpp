// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture file that takes long to read never holds the victory: every timer fires when it would with files that
// come at once, the picture shows when its read ends, a load that a later load into the same control has replaced
// shows nothing, and a read that ends after its window closed, or never, changes nothing.
#include "VictoryGame.h"

#include <QTest>

namespace {

// The timeline as the timers see it, without the sizes of the pictures, which come when they come.
struct Beat
{
    int timer;
    Snapshot at;

    bool operator==(const Beat &o) const
    {
        const auto same = [](const runtime::RectTwips &a, const runtime::RectTwips &b) {
            return a.left == b.left && a.top == b.top;
        };
        return timer == o.timer && at.ms == o.at.ms && same(at.image1, o.at.image1) && same(at.image2, o.at.image2)
            && at.image2.width == o.at.image2.width && at.image2.height == o.at.image2.height
            && at.line1Top == o.at.line1Top && at.line1Visible == o.at.line1Visible && at.caption == o.at.caption
            && at.labelVisible == o.at.labelVisible && at.moveStep == o.at.moveStep
            && at.pictureFile == o.at.pictureFile && at.enabledTimers == o.at.enabledTimers;
    }
};

std::vector<Beat> playToTheEnd(Winner winner, const QMap<QString, std::int64_t> &readTimes)
{
    VictoryGame game;
    for (auto it = readTimes.begin(); it != readTimes.end(); ++it)
        game.pictures.setReadTime(it.key(), it.value());
    game.show(winner);
    game.clock.advanceMs(60'000);
    std::vector<Beat> beats;
    for (const VictoryGame::Event &e : game.events)
        beats.push_back({e.timer, e.after});
    return beats;
}

QSize shown(const runtime::Image &image)
{
    return image.picture().image().size();
}

} // namespace

class TestVictorySlowPictures : public QObject
{
    Q_OBJECT
private slots:
    void timelineIsExactWhateverTheReads_data()
    {
        QTest::addColumn<Winner>("winner");
        QTest::addColumn<std::int64_t>("readMs");
        QTest::newRow("Form5, 300 ms a file") << Winner::Torvak << std::int64_t(300);
        QTest::newRow("Form6, 300 ms a file") << Winner::Melzin << std::int64_t(300);
        QTest::newRow("Form5, no file ever read") << Winner::Torvak << doubles::TimedPictureLoader::never;
        QTest::newRow("Form6, 15 s a file") << Winner::Melzin << std::int64_t(15'000);
    }
    void timelineIsExactWhateverTheReads()
    {
        QFETCH(Winner, winner);
        QFETCH(std::int64_t, readMs);
        const QStringList files = winner == Winner::Torvak
            ? QStringList{"msrs.gif", "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif"}
            : QStringList{"tsrs.gif", "tsrm.gif", "boom.gif", "MelzinS.gif", "melzin.gif"};
        QMap<QString, std::int64_t> slow;
        for (const QString &file : files)
            slow[file] = readMs;
        const std::vector<Beat> atOnce = playToTheEnd(winner, {});
        const std::vector<Beat> late = playToTheEnd(winner, slow);
        QVERIFY(!atOnce.empty());
        QCOMPARE(late.size(), atOnce.size());
        for (size_t i = 0; i < atOnce.size(); ++i)
            QVERIFY2(late[i] == atOnce[i], qPrintable(QStringLiteral("event %1 of Timer%2 at %3 ms differs")
                                                          .arg(i).arg(atOnce[i].timer).arg(atOnce[i].at.ms)));
    }

    // The explosion asked for at 9050 ms takes 300 ms: the ship's picture stays until then, and the explosion then
    // takes its own size at the ship's corner, which has not moved since.
    void pictureShowsWhenItsReadEnds()
    {
        VictoryGame game;
        game.pictures.setReadTime("boom.gif", 300);
        VictoryForm &f = game.show(Winner::Torvak);
        game.clock.advanceMs(9050);
        QCOMPARE(game.pictures.requests.back().fileName, QStringLiteral("boom.gif"));
        QCOMPARE(shown(f.Image1), game.pictures.sizes["msrm.gif"]);
        QVERIFY(f.Image1.isLoading());
        game.clock.advanceMs(299);
        QCOMPARE(shown(f.Image1), game.pictures.sizes["msrm.gif"]);
        const float left = f.Image1.Left();
        game.clock.advanceMs(1);
        QCOMPARE(shown(f.Image1), game.pictures.sizes["boom.gif"]);
        QCOMPARE(f.Image1.Width(), float(game.pictures.sizes["boom.gif"].width() * 15));
        QCOMPARE(f.Image1.Left(), left);
        QVERIFY(!f.Image1.isLoading());
        QCOMPARE(game.pictures.readsUnderWay(), 0);
    }

    // Two loads into the ship 250 ms apart: the second is the one shown, whichever read ends first.
    void laterLoadWins_data()
    {
        QTest::addColumn<std::int64_t>("firstMs");
        QTest::addColumn<std::int64_t>("secondMs");
        QTest::addColumn<QList<QString>>("shownAt"); // the ship's picture at 3000, 3249, 3250, 3300 and 3700 ms
        QTest::newRow("first read ends after the second load, second at once")
            << std::int64_t(300) << std::int64_t(0)
            << QList<QString>{"ship", "ship", "msrm.gif", "msrm.gif", "msrm.gif"};
        QTest::newRow("both slow, first ends first") << std::int64_t(300) << std::int64_t(400)
                                                     << QList<QString>{"ship", "ship", "ship", "ship", "msrm.gif"};
        QTest::newRow("first never ends") << doubles::TimedPictureLoader::never << std::int64_t(100)
                                          << QList<QString>{"ship", "ship", "ship", "ship", "msrm.gif"};
        QTest::newRow("first at once, second slow") << std::int64_t(0) << std::int64_t(300)
                                                    << QList<QString>{"msrs.gif", "msrs.gif", "msrs.gif",
                                                                      "msrs.gif", "msrm.gif"};
    }
    void laterLoadWins()
    {
        QFETCH(std::int64_t, firstMs);
        QFETCH(std::int64_t, secondMs);
        QFETCH(QList<QString>, shownAt);
        VictoryGame game;
        game.pictures.setReadTime("msrs.gif", firstMs);
        game.pictures.setReadTime("msrm.gif", secondMs);
        VictoryForm &f = game.show(Winner::Torvak);
        const QSize ship = shown(f.Image1);
        const QList<std::int64_t> moments{3000, 3249, 3250, 3300, 3700};
        for (int i = 0; i < moments.size(); ++i) {
            game.clock.advanceTo(moments[i] * 1'000'000);
            const QSize expected = shownAt[i] == u"ship" ? ship : game.pictures.sizes[shownAt[i]];
            QVERIFY2(shown(f.Image1) == expected, qPrintable(QStringLiteral("at %1 ms").arg(moments[i])));
        }
    }

    // The final picture's read ends 10 s after the window closed: nothing happens, and a new window shows its own
    // design pictures until its own reads end.
    void readEndingAfterTheWindowClosedChangesNothing()
    {
        VictoryGame game;
        game.pictures.setReadTime("torvak.gif", 10'000);
        VictoryForm &first = game.show(Winner::Torvak);
        game.clock.advanceMs(18'750);
        QVERIFY(first.Image2.isLoading());
        game.closeBox(Winner::Torvak);
        QVERIFY(!game.isLoaded(Winner::Torvak));
        game.clock.advanceMs(5'000);
        VictoryForm &again = game.show(Winner::Torvak);
        const QSize design = shown(again.Image2);
        game.clock.advanceMs(6'000); // past the first window's read
        QCOMPARE(game.pictures.readsUnderWay(), 0);
        QCOMPARE(shown(again.Image2), design);
        QVERIFY(!again.Image2.isLoading());
        QVERIFY(!game.program.hasEnded());
    }

    // A read that never ends holds nothing: the window closes, the last window's close ends the program.
    void readThatNeverEndsHoldsNothing()
    {
        VictoryGame game;
        game.pictures.setReadTime("TorvakS.gif", doubles::TimedPictureLoader::never);
        VictoryForm &f = game.show(Winner::Torvak);
        game.clock.advanceMs(18'750);
        QVERIFY(f.Label1.Caption().endsWith(u"Well Done!"));
        QCOMPARE(shown(f.Image2), game.pictures.sizes["torvak.gif"]);
        QCOMPARE(game.pictures.readsUnderWay(), 1);
        game.closeBox(Winner::Torvak);
        game.program.closeBox(game.program.form<HostForm>());
        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.shell.quits(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVictorySlowPictures)
#include "tst_victory_slow_pictures.moc"
