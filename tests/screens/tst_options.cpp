// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The options window proposes 400 times the measured seconds as the game speed, in the user's number form;
// gameSpeed follows the text box; Do Battle floors the leading number of that text into the arena's interval.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "screens/Calibration.h"
#include "screens/Module1.h"
#include "screens/Options.h"
#include "support/GameFixture.h"

#include <QTest>
#include <limits>

using screens::Form2;
using screens::Module1;

namespace {

// The limits that battleIntervalTakesTheLeadingNumber expects when the number in the text does not
// fit in 32 bits: 3000000000 becomes the maximum and -3000000000 the minimum.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// A program with the user's decimal separator, on the fixture's virtual clock and recording services.
struct Options
{
    // The program is built on the services of the fixture held in game, so readings and callbacks
    // set on game reach it. It is separate from game.program, which these tests leave alone.
    explicit Options(const QString &separator = QStringLiteral("."))
        : program({game.clock, game.messages, game.pictures, game.random, game.timeOfDay, game.countingLoop, game.shell,
                   nullptr, separator})
    {
    }
    // The first call loads the window, and loading runs the calibration. Clock readings and loop
    // callbacks therefore have to be set before it.
    Form2 &form() { return program.form<Form2>(); }
    Module1 &module1() { return program.module<Module1>(); }

    // Must stay declared before program: members are initialised in declaration order and
    // program's initialiser uses game's services. In reverse order of destruction, game also
    // outlives program.
    GameFixture game;
    runtime::Program program;
};

} // namespace

// Each test builds its own fixture and program, so no reading, message or speed carries over. A
// slot ending in _data supplies the rows for the slot of the same name without that ending.
class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void countingLoopStopsOneAboveTheBound() { QCOMPARE(screens::runCalibrationLoop(), 1'000'001.0); }

    // The warning first, then the clock, the counting loop and the clock again: the first measurement is the loop's.
    void countingLoopRunsBetweenTheFirstTwoReadings()
    {
        Options o;
        o.game.timeOfDay.setReadings({10.0, 10.5, 11.0});
        // No real count is negative, so -1 left in place shows that the callback did not run.
        int readingsBefore = -1;
        int messagesBefore = -1;
        // Runs inside the counting loop and captures the counts at that moment. One reading and
        // one message there prove that both the warning and the first clock reading came before
        // the loop.
        o.game.countingLoop.whileRunning([&] {
            readingsBefore = o.game.timeOfDay.readingsTaken();
            messagesBefore = int(o.game.messages.shown().size());
        });
        o.form();
        QCOMPARE(o.game.countingLoop.runs(), 1);
        QCOMPARE(readingsBefore, 1);
        QCOMPARE(messagesBefore, 1);
        // One reading came before the loop, so the other two were taken after it.
        QCOMPARE(o.game.timeOfDay.readingsTaken(), 3);
    }

    // Readings: before the loop, after it, and after the first text write.
    void calibrationProposesTheSpeed_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<std::vector<double>>("readings");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<std::int32_t>("interval");
        // The proposal is 400 times the third reading minus the first: (0.05 - 0.0) * 400 = 20.
        // The middle reading only ends the first measurement, 0.03 s, whose text is overwritten.
        QTest::newRow("50 ms") << "." << std::vector<double>{0.0, 0.03, 0.05} << "20" << 20;
        QTest::newRow("1/64 s") << "." << std::vector<double>{3600.0, 3600.0078125, 3600.015625} << "6.25" << 6;
        // Two readings near 100 s differ by a little less than 0.05 in binary: the proposal shows it.
        QTest::newRow("binary noise") << "." << std::vector<double>{100.0, 100.03, 100.05} << "19.9999999999989"
                                      << 19;
        // 0.001953125 s * 400 = 0.78125, which floors to 0, so a measurement under 1/400 s gives
        // an interval that does not run the arena.
        QTest::newRow("under 2.5 ms") << "." << std::vector<double>{512.0, 512.0009765625, 512.001953125} << "0.78125"
                                      << 0;
        QTest::newRow("point") << "." << std::vector<double>{1000.0, 1000.03125, 1000.0546875} << "21.875" << 21;
        // Same readings as the row above, 0.0546875 * 400 = 21.875, but written with a comma. The
        // interval is still 21.
        QTest::newRow("comma") << "," << std::vector<double>{1000.0, 1000.03125, 1000.0546875} << "21,875" << 21;
        // The clock falls back to 0 at midnight during the loop.
        QTest::newRow("across midnight") << "." << std::vector<double>{86399.99, 0.01, 0.02} << "-34559988"
                                         << -34559988;
    }
    void calibrationProposesTheSpeed()
    {
        QFETCH(QString, separator);
        QFETCH(std::vector<double>, readings);
        QFETCH(QString, proposed);
        QFETCH(std::int32_t, interval);
        Options options(separator);
        options.game.timeOfDay.setReadings(readings);
        // Reaching the module does not load the window, so gameSpeed is still empty here; the
        // calibration has to come from the form() call below.
        QVERIFY(std::holds_alternative<std::monostate>(options.module1().gameSpeed));

        auto &f = options.form();
        QCOMPARE(options.game.timeOfDay.readingsTaken(), 3);
        // The first reading is kept as the start of both measurements; it is not moved forward
        // after the loop.
        QCOMPARE(options.module1().calibrationStart, readings.front());
        QCOMPARE(f.txtProcessorSpeed.Text(), proposed);
        // From the last write on, gameSpeed holds the box's text.
        QVERIFY(std::holds_alternative<QString>(options.module1().gameSpeed));
        // std::get throws when the variant holds another type. The check above leaves the test
        // first in that case.
        QCOMPARE(std::get<QString>(options.module1().gameSpeed), proposed);

        options.program.click(f.cmdOk);
        // No player option was selected, so Do Battle starts the practice arena, Form3.
        QCOMPARE(options.program.form(arena::Form3).Timer1.Interval(), interval);
    }

    void sameTextTwiceKeepsTheNumber()
    {
        // Both measurements 0: the last write repeats the box's "0", so no Change runs and gameSpeed keeps 0.0.
        Options options;
        // The one reading serves all three calls, so both measurements are 500 - 500 = 0.
        options.game.timeOfDay.setReadings({500.0});
        auto &f = options.form();
        QCOMPARE(f.txtProcessorSpeed.Text(), QStringLiteral("0"));
        // The calibration puts the product into gameSpeed as a number, and only the box's Change
        // turns it into text. With "0" already in the box, the number stays.
        QVERIFY(std::holds_alternative<double>(options.module1().gameSpeed));
        QCOMPARE(std::get<double>(options.module1().gameSpeed), 0.0);
        // The interval can be worked out from a number in gameSpeed as well as from text.
        QCOMPARE(f.battleInterval(), 0);

        // The next real edit brings the text back into gameSpeed.
        options.program.editText(f.txtProcessorSpeed, QStringLiteral("15"));
        QCOMPARE(std::get<QString>(options.module1().gameSpeed), QStringLiteral("15"));
    }

    void firstMeasurementIsWrittenBeforeTheThirdReading()
    {
        // The first text write runs Change at once, so gameSpeed already holds that text when the clock is read
        // for the second measurement.
        struct Spy : runtime::TimeOfDay
        {
            // Holds a reference only, so the wrapped clock must outlive the spy.
            explicit Spy(runtime::TimeOfDay &inner) : inner(inner) {}
            double secondsSinceMidnight() override
            {
                // Looks at gameSpeed before passing on the third reading, so seen holds what the
                // calibration had stored by then. The text form also copes with a gameSpeed that
                // is not a string.
                if (++taken == 3)
                    seen = screens::textForm(program->module<Module1>().gameSpeed, QStringLiteral("."));
                return inner.secondsSinceMidnight();
            }
            runtime::TimeOfDay &inner;
            // Null at first because the program needs the spy for its own construction. It must be
            // set before the options window loads, since the third reading follows this pointer.
            runtime::Program *program = nullptr;
            QString seen;
            int taken = 0;
        };
        GameFixture game;
        game.timeOfDay.setReadings({10.0, 10.5, 11.0});
        Spy spy(game.timeOfDay);
        // Takes the spy in place of the fixture's clock reader. Being declared after game and spy,
        // the program is destroyed before them.
        runtime::Program program({game.clock, game.messages, game.pictures, game.random, spy, game.countingLoop,
                             game.shell, nullptr, QStringLiteral(".")});
        spy.program = &program;
        auto &f = program.form<Form2>();
        // The first measurement, 10.5 - 10.0, is written without the factor 400. The final text
        // below is (11.0 - 10.0) * 400 = 400.
        QCOMPARE(spy.seen, QStringLiteral("0.5"));
        QCOMPARE(f.txtProcessorSpeed.Text(), QStringLiteral("400"));
    }

    void battleIntervalTakesTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::int32_t>("interval");
        QTest::newRow("20.3125") << "20.3125" << 20;
        QTest::newRow("6.25") << "6.25" << 6;
        // Floors towards minus infinity; cutting off the fraction would give -2.
        QTest::newRow("-2.5 floors down") << "-2.5" << -3;
        QTest::newRow("25.9") << "25.9" << 25;
        QTest::newRow("digits then letters") << "12abc" << 12;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("comma") << "21,875" << 21;
        // A number parser that accepts "nan" would not give 0 here, so the word has to count as
        // plain letters.
        QTest::newRow("nan is letters") << "nan" << 0;
        QTest::newRow("too large for a double") << "1e999" << int32Max;
        QTest::newRow("too small for a double") << "-1e999" << int32Min;
        QTest::newRow("above 32 bits") << "3000000000" << int32Max;
        QTest::newRow("below 32 bits") << "-3000000000" << int32Min;
    }
    void battleIntervalTakesTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::int32_t, interval);
        GameFixture game;
        // These readings put "20" in the box, a text no row uses, so the gameSpeed comparison
        // below passes only if the edit arrived.
        game.timeOfDay.setReadings({0.0, 0.03, 0.05});
        auto &f = game.form<Form2>();
        game.program.editText(f.txtProcessorSpeed, text);
        QCOMPARE(std::get<QString>(game.program.module<Module1>().gameSpeed), text);
        game.program.click(f.cmdOk);

        auto &practice = game.form(arena::Form3);
        QCOMPARE(practice.Timer1.Interval(), interval);
        // Only a positive interval runs the arena.
        QCOMPARE(practice.Timer1.isArmed(), interval > 0);
        const float left = practice.imgBall.Left();
        game.advanceMs(1000);
        // The ball moves within the second only if a tick falls in it. An interval of 20 ticks,
        // while the 32-bit maximum arms the timer but is not yet due.
        QCOMPARE(practice.imgBall.Left() != left, interval > 0 && interval <= 1000);
    }

    void instructionsShowTheKeys()
    {
        GameFixture game;
        auto &f = game.form<Form2>();
        f.Show();
        // Drops the warning shown while the window loaded, so that only the instructions are
        // compared.
        game.messages.clear();
        game.program.click(f.cmdControls);
        QCOMPARE(game.messages.prompts(),
                 QStringList{"Player 1 up = 'A' | player 1 down = Z | player 2 up = 'up' | player 2 down = 'down'"});
        QVERIFY(f.Visible());
        QVERIFY(!game.program.isLoaded(arena::Form1));
        QVERIFY(!game.program.isLoaded(arena::Form3));
    }

    void module1IsOnePerProgram()
    {
        // It is created empty with its program and kept by the program, whatever the windows do.
        GameFixture game;
        auto &f = game.form<Form2>();
        game.program.editText(f.txtProcessorSpeed, QStringLiteral("33"));
        Module1 &m = game.program.module<Module1>();
        QCOMPARE(&game.program.module<Module1>(), &m);
        QCOMPARE(std::get<QString>(m.gameSpeed), QStringLiteral("33"));

        // A second program has a module of its own, untouched by the edit above. Its options
        // window is not loaded, so no calibration has filled it.
        GameFixture other;
        QVERIFY(std::holds_alternative<std::monostate>(other.program.module<Module1>().gameSpeed));
        QCOMPARE(other.program.module<Module1>().calibrationStart, 0.0);
    }

    void designValues()
    {
        GameFixture game;
        auto &f = game.form<Form2>();
        QCOMPARE(f.Caption(), QStringLiteral("Options"));
        QCOMPARE(f.Width(), 4770.f);
        QCOMPARE(f.Height(), 3060.f);

        // Widgets front to back, then the drawn controls; option places are inside the frame.
        const QList<std::tuple<QString, QString, runtime::RectTwips, int>> widgets{
            {"cmdExit", "Exit", {3600, 2160, 975, 375}, 8},
            {"cmdControls", "Instructions", {1680, 2160, 1215, 375}, 7},
            {"cmdOk", "Do Battle", {120, 2160, 1215, 375}, 6},
            {"frmPlayers", "Number of players", {120, 960, 2775, 1095}, 3},
            {"optTwo", "Two player (Torvak Vs Melzin)", {120, 720, 2535, 255}, 5},
            {"optOne", "One player (Torvak Practice)", {120, 360, 2535, 255}, 4},
            {"txtProcessorSpeed", "", {1440, 480, 1455, 285}, 1},
        };
        // Compared first because the loop indexes the form's widgets by this list's length; a
        // mismatch ends the test before any access out of range.
        QCOMPARE(f.widgets().size(), size_t(widgets.size()));
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            const auto &[name, caption, rect, tab] = widgets[i];
            const runtime::Control &c = *f.widgets()[size_t(i)];
            QCOMPARE(c.name(), name);
            QCOMPARE(c.Left(), rect.left);
            QCOMPARE(c.Top(), rect.top);
            QCOMPARE(c.Width(), rect.width);
            QCOMPARE(c.Height(), rect.height);
            // Tab order is independent of stacking: the text box is last in this list yet has tab
            // index 1.
            QCOMPARE(c.tabIndex(), tab);
        }
        QCOMPARE(f.cmdExit.Caption(), QStringLiteral("Exit"));
        QCOMPARE(f.cmdControls.Caption(), QStringLiteral("Instructions"));
        QCOMPARE(f.cmdOk.Caption(), QStringLiteral("Do Battle"));
        QCOMPARE(f.frmPlayers.Caption(), QStringLiteral("Number of players"));
        QCOMPARE(f.optTwo.Caption(), QStringLiteral("Two player (Torvak Vs Melzin)"));
        QCOMPARE(f.optOne.Caption(), QStringLiteral("One player (Torvak Practice)"));
        // Option places count from the frame's corner: optTwo at 120, 720 in a frame at 120, 960
        // lies at 240, 1680 in the window.
        QCOMPARE(f.optTwo.container(), &f.frmPlayers);
        QCOMPARE(f.optOne.container(), &f.frmPlayers);

        const QList<std::tuple<QString, runtime::RectTwips>> stacking{
            {"Image1", {3360, 840, 1035, 1065}},
            {"Image2", {3240, 480, 1230, 840}},
            {"Label1", {240, 480, 1095, 255}},
            {"lblOptionsHeader", {120, 0, 4335, 375}},
        };
        QCOMPARE(f.stacking().size(), size_t(stacking.size()));
        for (qsizetype i = 0; i < stacking.size(); ++i) {
            const auto &[name, rect] = stacking[i];
            const runtime::Control &c = *f.stacking()[size_t(i)];
            QCOMPARE(c.name(), name);
            QCOMPARE(c.Left(), rect.left);
            QCOMPARE(c.Top(), rect.top);
            QCOMPARE(c.Width(), rect.width);
            QCOMPARE(c.Height(), rect.height);
        }
        QCOMPARE(f.Label1.Caption(), QStringLiteral("Game Speed"));
        QCOMPARE(f.lblOptionsHeader.Caption(), QStringLiteral("In Game Options"));
        // The labels share one numbering with the widgets: 0 and 2 fill the gaps that the widgets'
        // 1 and 3 to 8 leave.
        QCOMPARE(f.lblOptionsHeader.tabIndex(), 0);
        QCOMPARE(f.Label1.tabIndex(), 2);
    }
};

// Supplies main() with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
