// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text the program writes into the speed box is shown from its first character, with the caret before it, however
// long it is; what the player types is shown as they type it, the view following the caret to the end.
#include "RenderSupport.h"

#include "screens/Options.h"

#include <QApplication>
#include <QLineEdit>

using namespace render;

namespace {

// 0.000491 s measured: a speed of a fast machine, wider than the box.
const std::vector<double> fastReadings{100.0, 100.0003, 100.000491};

// The options window on the screen after a fast machine's calibration, and its speed box.
struct OptionsOnScreen
{
    OptionsOnScreen()
    {
        game.timeOfDay.setReadings(fastReadings);
        options = &game.form<screens::Form2>(); // loading it calibrates
        options->Show();
        auto *view = dynamic_cast<qtview::QtFormView *>(options->view());
        box = view && view->widget() ? view->widget()->findChild<QLineEdit *>() : nullptr;
    }

    qtview::QtViewFactory views;
    GameFixture game{&views};
    screens::Form2 *options = nullptr;
    QLineEdit *box = nullptr;
};

} // namespace

class SpeedBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady caret, so that two pictures of one state are alike.
        QApplication::setCursorFlashTime(0);
    }

    void programTextShowsFromItsStart_data()
    {
        QTest::addColumn<bool>("writtenWhileShown");
        QTest::newRow("the proposed speed, as the window opens") << false;
        QTest::newRow("a text written while the window is shown") << true;
    }

    void programTextShowsFromItsStart()
    {
        QFETCH(bool, writtenWhileShown);
        OptionsOnScreen screen;
        auto &options = *screen.options;
        QLineEdit *box = screen.box;
        QVERIFY(box);
        if (writtenWhileShown)
            options.txtProcessorSpeed.setText(QStringLiteral("123456789.012345"));
        QCOMPARE(box->text(), options.txtProcessorSpeed.Text());
        QVERIFY2(box->text().size() >= 15, qPrintable(box->text()));

        const int caret = box->cursorPosition();
        const QImage shown = box->grab().toImage();
        box->end(false);
        const QImage fromTheEnd = box->grab().toImage();
        box->home(false);
        const QImage fromTheStart = box->grab().toImage();
        QVERIFY2(fromTheEnd != fromTheStart, "the text fits the box, so this shows nothing");
        QVERIFY(shown == fromTheStart);
        QCOMPARE(caret, 0);
    }

    void typingFollowsTheCaret()
    {
        OptionsOnScreen screen;
        auto &options = *screen.options;
        QLineEdit *box = screen.box;
        QVERIFY(box);
        box->setFocus();

        // Typed at the end, through the box's own keys: the game's text follows and the view stays at the caret.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("25"));
        QVERIFY(options.txtProcessorSpeed.Text().endsWith(u"25"));
        QCOMPARE(box->text(), options.txtProcessorSpeed.Text());
        QCOMPARE(box->cursorPosition(), int(box->text().size()));
        const QImage typed = box->grab().toImage();
        box->end(false);
        QVERIFY(typed == box->grab().toImage());
        box->home(false);
        QVERIFY(typed != box->grab().toImage());
    }
};

QTEST_MAIN(SpeedBox)
#include "tst_speed_box.moc"
