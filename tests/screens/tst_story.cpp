// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The story window turns its pages at 10 s and 20 s whether shown or hidden, and Play opens the options window
// after its warning and calibration, then hides and disables the story; Exit and the close boxes end the game.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/Pictures.h"
#include "screens/Options.h"
#include "screens/Story.h"
#include "support/GameFixture.h"

#include <QTest>

using assets::PictureId;
using screens::Form2;
using screens::Form4;

Q_DECLARE_METATYPE(PictureId)

namespace {

// The built-in picture whose decoded image this is (each is decoded once and then shared), by its resource.
QString builtInSourceOf(const QImage &image)
{
    for (int i = 0; i < assets::pictureCount; ++i)
        if (assets::picture(PictureId(i)).cacheKey() == image.cacheKey())
            return assets::resourcePath(PictureId(i));
    return QStringLiteral("no built-in picture");
}

const QString page1 = QStringLiteral(
    "The Earth is under threat!  It is the main target for the evil alien emperor Melzin.  His people want the "
    "energy from the earth to feed their growing need for resources.");
const QString page2 = QStringLiteral(
    "But little do the people of Neemic know that the energy of the planet is being sucked by the emperor to boost "
    "his power level.");
const QString page3 = QStringLiteral(
    "It is up to the only human who has enough power to defeat Melzin.  Will Torvak save the earth?  It is up to "
    "you and your guidance now.");
const QString warning =
    QStringLiteral("WARNING: If the ball seems to be to slow in the game try changing the game speed");

Form4 &openStory(GameFixture &game)
{
    auto &story = game.form<Form4>();
    story.Show();
    return story;
}

} // namespace

class TestStory : public QObject
{
    Q_OBJECT
private slots:
    void pagesTurnAtTenAndTwentySecondsThenStop()
    {
        GameFixture game;
        auto &story = openStory(game);
        QCOMPARE(story.txtStory.Caption(), page1);
        // Only Timer1 counts from the load.
        QVERIFY(story.Timer1.isArmed());
        QVERIFY(!story.Timer2.Enabled());
        game.advanceMs(9999);
        QCOMPARE(story.txtStory.Caption(), page1);
        game.advanceMs(1);
        QCOMPARE(story.txtStory.Caption(), page2);
        // Page 3 counts from page 2, not from the load.
        game.advanceMs(9999);
        QCOMPARE(story.txtStory.Caption(), page2);
        game.advanceMs(1);
        QCOMPARE(story.txtStory.Caption(), page3);
        QVERIFY(!story.Timer1.isArmed());
        QVERIFY(!story.Timer2.isArmed());
        game.advanceMs(3'600'000);
        QCOMPARE(story.txtStory.Caption(), page3);
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
    }

    void playWarnsFirstThenShowsOptionsAndHidesTheStory()
    {
        GameFixture game;
        game.timeOfDay.setReadings({100.0, 100.03, 100.05});
        auto &story = openStory(game);
        QCOMPARE(story.firstFocus(), &story.Command1);
        game.advanceMs(3000); // Play within the first 10 seconds

        game.messages.whileOpen([&](const QString &prompt) {
            QCOMPARE(prompt, warning);
            auto *options = game.program.loadedForm<Form2>();
            QVERIFY(options);
            QVERIFY(!options->Visible());
            QCOMPARE(game.timeOfDay.readingsTaken(), 0); // the calibration waits for the box
            QVERIFY(story.Visible());
            QVERIFY(story.Enabled());
            // The page timer still fires while the warning is open.
            game.advanceMs(8000);
            QCOMPARE(story.txtStory.Caption(), page2);
        });
        game.program.click(story.Command1);

        QCOMPARE(game.messages.prompts(), QStringList{warning});
        auto &options = game.form<Form2>();
        QVERIFY(options.Visible());
        QVERIFY(options.Enabled());
        QCOMPARE(game.timeOfDay.readingsTaken(), 3);
        QVERIFY(!options.txtProcessorSpeed.Text().isEmpty());
        QCOMPARE(options.firstFocus(), &options.txtProcessorSpeed);
        QVERIFY(!options.optOne.Value());
        QVERIFY(!options.optTwo.Value());

        QVERIFY(game.program.isLoaded<Form4>());
        QVERIFY(!story.Visible());
        QVERIFY(!story.Enabled());
        QVERIFY(!game.program.isLoaded(arena::Form1));
        QVERIFY(!game.program.isLoaded(arena::Form3));
        // Play leaves the timers alone: page 3 comes to the hidden window 10 s after page 2.
        QCOMPARE(game.nowMs(), 11'000);
        game.advanceMs(8999);
        QCOMPARE(story.txtStory.Caption(), page2);
        game.advanceMs(1);
        QCOMPARE(story.txtStory.Caption(), page3);
        QVERIFY(!story.Visible());
    }

    void playAfterTheLastPageKeepsIt()
    {
        GameFixture game;
        auto &story = openStory(game);
        game.advanceMs(25'000);
        game.program.click(story.Command1);
        QCOMPARE(story.txtStory.Caption(), page3);
        QVERIFY(!story.Timer1.Enabled());
        QVERIFY(!story.Timer2.Enabled());
        QVERIFY(game.form<Form2>().Visible());
    }

    // How each way out is taken, with a battle running and the story's page timer still due.
    void everyWayOutEndsTheGame_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("options Exit") << "options Exit";
        QTest::newRow("options close box") << "options close box";
    }
    void everyWayOutEndsTheGame()
    {
        QFETCH(QString, way);
        GameFixture game;
        auto &story = openStory(game);
        game.program.click(story.Command1);
        auto &options = game.form<Form2>();
        game.program.editText(options.txtProcessorSpeed, QStringLiteral("20"));
        game.program.click(options.cmdOk);
        auto &practice = game.form(arena::Form3);
        game.advanceMs(100);
        QVERIFY(practice.Timer1.isArmed());
        QVERIFY(story.Timer1.isArmed());

        if (way == u"options Exit")
            game.program.click(options.cmdExit);
        else
            game.program.closeBox(options);

        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.shell.quits(), 1);
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
        const float left = practice.imgBall.Left();
        game.advanceMs(30'000);
        QCOMPARE(practice.imgBall.Left(), left);
        QCOMPARE(story.txtStory.Caption(), page1);
        QCOMPARE(game.messages.prompts(), QStringList{warning});
    }

    // The story window alone, before Play: its Exit ends the game, and so does its close box, as no other window
    // is loaded then.
    void storyWayOutEndsTheGame_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit") << false;
        QTest::newRow("close box") << true;
    }
    void storyWayOutEndsTheGame()
    {
        QFETCH(bool, closeBox);
        GameFixture game;
        auto &story = openStory(game);
        game.advanceMs(12'000);
        if (closeBox)
            game.program.closeBox(story);
        else
            game.program.click(story.cmdExit);
        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.shell.quits(), 1);
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
        QVERIFY(!game.program.isLoaded<Form2>());
    }

    void designValues()
    {
        GameFixture game;
        auto &story = game.form<Form4>();
        QCOMPARE(story.Caption(), QStringLiteral("The Story So Far..."));
        QCOMPARE(story.Width(), 6930.f);
        QCOMPARE(story.Height(), 4500.f);
        QVERIFY(!story.Visible()); // loading alone does not show it

        // Front to back, with the place and size of each; images take their picture's own size.
        const QList<std::tuple<QString, runtime::RectTwips>> stacking{
            {"txtStory", {1680, 1080, 4935, 1815}}, {"lblMelzin", {240, 3480, 615, 255}},
            {"lblTorvak", {600, 1080, 735, 255}},   {"Image6", {600, 2520, 195, 165}},
            {"Image5", {600, 1800, 1035, 1065}},    {"Image4(5)", {120, 1200, 1230, 840}},
            {"Image4(4)", {120, 3120, 1230, 840}},  {"Image4(3)", {120, 2640, 1230, 840}},
            {"Image4(2)", {360, 2280, 1230, 840}},  {"Image4(1)", {120, 1800, 1230, 840}},
            {"Image4(0)", {360, 1320, 1230, 840}},  {"Image3", {120, 720, 1230, 840}},
            {"Image2", {240, 1200, 555, 810}},      {"Image1", {960, 2880, 555, 810}},
            {"lblHead", {240, 120, 6375, 615}},
        };
        QCOMPARE(story.stacking().size(), size_t(stacking.size()));
        for (qsizetype i = 0; i < stacking.size(); ++i) {
            const auto &[name, rect] = stacking[i];
            const runtime::Control &c = *story.stacking()[size_t(i)];
            QCOMPARE(c.name(), name);
            QCOMPARE(c.Left(), rect.left);
            QCOMPARE(c.Top(), rect.top);
            QCOMPARE(c.Width(), rect.width);
            QCOMPARE(c.Height(), rect.height);
        }
        QCOMPARE(story.lblHead.Caption(), QStringLiteral("Zandrel"));
        QCOMPARE(story.lblTorvak.Caption(), QStringLiteral("Torvak"));
        QCOMPARE(story.lblMelzin.Caption(), QStringLiteral("Melzin"));

        QCOMPARE(story.widgets(), (std::vector<runtime::Control *>{&story.cmdExit, &story.Command1}));
        // The two buttons' places and sizes.
        for (const auto &[button, rect] : {std::pair{&story.cmdExit, runtime::RectTwips{2040, 3120, 1575, 615}},
                                           std::pair{&story.Command1, runtime::RectTwips{4800, 3120, 1575, 615}}}) {
            QCOMPARE(button->Left(), rect.left);
            QCOMPARE(button->Top(), rect.top);
            QCOMPARE(button->Width(), rect.width);
            QCOMPARE(button->Height(), rect.height);
        }
        QCOMPARE(story.Command1.look().accessibleName, QStringLiteral("Play"));
        QCOMPARE(story.cmdExit.look().accessibleName, QStringLiteral("Exit"));
        QVERIFY(story.Command1.Caption().isEmpty());
        QVERIFY(!story.Command1.look().picture.isNull());
        QVERIFY(!story.cmdExit.look().picture.isNull());

        // The tab order: the heading, the two names, Play, Exit, the story text.
        const std::vector<std::pair<const runtime::Control *, int>> tabs{
            {&story.lblHead, 0},  {&story.lblTorvak, 1}, {&story.lblMelzin, 2},
            {&story.Command1, 3}, {&story.cmdExit, 4},   {&story.txtStory, 5},
        };
        for (const auto &[control, tab] : tabs)
            QCOMPARE(control->tabIndex(), tab);
    }

    // Each picture control shows its own catalogue picture, not merely one of the same size: the two figures are
    // both 37 x 54, and the Earth's story copy has the arena copy's very pixels.
    void eachControlShowsItsOwnPicture_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<PictureId>("picture");
        const std::pair<const char *, PictureId> rows[] = {
            {"Image6", PictureId::EarthStory},  {"Image5", PictureId::BlackHole},
            {"Image4(0)", PictureId::StarTile}, {"Image4(1)", PictureId::StarTile},
            {"Image4(2)", PictureId::StarTile}, {"Image4(3)", PictureId::StarTile},
            {"Image4(4)", PictureId::StarTile}, {"Image4(5)", PictureId::StarTile},
            {"Image3", PictureId::StarTile},    {"Image2", PictureId::TorvakStory},
            {"Image1", PictureId::MelzinStory}, {"cmdExit", PictureId::ExitButton},
            {"Command1", PictureId::PlayButton},
        };
        for (const auto &[control, picture] : rows)
            QTest::newRow(control) << QString::fromLatin1(control) << picture;
    }

    void eachControlShowsItsOwnPicture()
    {
        QFETCH(QString, control);
        QFETCH(PictureId, picture);
        GameFixture game;
        auto &story = game.form<Form4>();
        QImage shown;
        for (const runtime::Control *c : story.stacking())
            if (c->name() == control && c->kind() == runtime::Control::Kind::Image)
                shown = static_cast<const runtime::Image *>(c)->picture().image();
        for (const runtime::CommandButton *button : {&story.cmdExit, &story.Command1})
            if (button->name() == control)
                shown = button->look().picture.image();
        QVERIFY2(!shown.isNull(), qPrintable(control));
        QCOMPARE(builtInSourceOf(shown), assets::resourcePath(picture));
    }
};

QTEST_GUILESS_MAIN(TestStory)
#include "tst_story.moc"
