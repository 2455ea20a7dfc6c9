// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window loads on first reference, unloads by its close box, comes back with its design values, is freed only
// once its own handlers have returned, and the program ends when the last window goes or End is called.
#include "support/GameFixture.h"

#include <QTest>

namespace {

// Drives windows through loading, closing, input and program end on the fixture's clock, which
// moves only when a test advances it. The sample windows count their handler calls, and the tests
// compare those counts with what the program, shell and clock report. This counter holds the
// Sample objects that exist, so a test can see that one was freed without touching it. A reference
// to a closed window may dangle, so tests read its members before closing it or ask the program
// and clock afterwards.
int alive = 0;

// A window that records each handler call. Its counters are members, so a newly loaded window
// starts again from zero, while the count of live objects outlasts it.
class Sample : public runtime::Form
{
public:
    explicit Sample(runtime::Program &program)
        : runtime::Form(program, {QStringLiteral("Sample"), 1500, 1200}),
          picture(*this, QStringLiteral("picture"), 100, 200, runtime::Picture(QImage(2, 2, QImage::Format_ARGB32)))
    {
        ++alive;
        addTimer(Timer1);
        setStacking({&picture});
        Timer1.onTimer = [this] {
            // Counted before the hook runs, so a hook sees its own tick included.
            ++ticks;
            if (onTick)
                onTick();
        };
    }
    ~Sample() override { --alive; }

    void Form_Load() override { ++loads; }
    void Form_KeyUp(int KeyCode, int) override { keys.push_back(KeyCode); }
    void Form_Unload(int &Cancel) override
    {
        ++unloads;
        // Any value but 0 keeps the window loaded.
        Cancel = cancelUnload;
    }
    void wait() { rtcMsgBox(QStringLiteral("wait")); }
    void quit() { End(); }

    runtime::Image picture;
    // Enabled from the start with a period of 50 ms, so ticks come at 50, 100, 150 and so on after
    // loading.
    runtime::Timer Timer1{*this, QStringLiteral("Timer1"), 50, true};
    int loads = 0;
    int unloads = 0;
    int ticks = 0;
    int cancelUnload = 0;
    std::vector<int> keys;
    // Empty unless a test sets it; the timer handler checks first because calling an empty
    // std::function throws.
    std::function<void()> onTick;
};

// A second window that keeps the program running when a test closes the Sample.
class Other : public runtime::Form
{
public:
    explicit Other(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Other"), 1500, 1200}) {}
};

class Clicker : public runtime::Form
{
public:
    explicit Clicker(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Clicker"), 1500, 1200})
    {
        setWidgets({&cmdGo});
        cmdGo.Click = [this] { ++clicks; };
    }

    runtime::CommandButton cmdGo{*this, QStringLiteral("cmdGo"), {120, 120, 975, 375}, QStringLiteral("Go"), {}, 0};
    int clicks = 0;
};

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so a count left by one test cannot reach the
    // next.
    void init() { alive = 0; }

    void loadsOnceOnFirstReference()
    {
        GameFixture game;
        QVERIFY(!game.program.isLoaded<Sample>());
        auto &a = game.form<Sample>();
        auto &b = game.form<Sample>();
        QCOMPARE(&a, &b);
        QCOMPARE(a.loads, 1);
        QVERIFY(!a.Visible()); // a reference loads the window hidden
        a.Show();
        QVERIFY(a.Visible());
        QVERIFY(a.Enabled());
    }

    void outerSizeIsClientPlusBorders()
    {
        GameFixture game;
        auto &f = game.form<Sample>();
        // The borders add 90 to the width of 1500 and 375 to the height of 1200.
        QCOMPARE(f.Width(), 1590.0f);
        QCOMPARE(f.Height(), 1575.0f);
    }

    void closeBoxUnloadsAndTheNextReferenceStartsAfresh()
    {
        GameFixture game;
        game.form<Other>();
        auto &first = game.form<Sample>();
        // Moves the picture off its design position of 100, so the check on the second window
        // would notice a reused object.
        first.picture.setLeft(999);
        game.program.closeBox(first);
        QVERIFY(!game.program.isLoaded<Sample>());
        QCOMPARE(alive, 0);
        QCOMPARE(game.shell.quits(), 0); // another window is still loaded

        auto &second = game.form<Sample>();
        QCOMPARE(second.picture.Left(), 100.0f);
        QCOMPARE(second.loads, 1);
        QCOMPARE(second.unloads, 0);
    }

    void cancelledUnloadKeepsTheWindow()
    {
        GameFixture game;
        auto &f = game.form<Sample>();
        f.cancelUnload = 1;
        game.program.closeBox(f);
        QVERIFY(game.program.isLoaded<Sample>());
        QCOMPARE(f.unloads, 1);
    }

    void theLastWindowToGoEndsTheProgram()
    {
        GameFixture game;
        auto &f = game.form<Sample>();
        game.program.closeBox(f);
        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.shell.quits(), 1);
    }

    void unloadedTimersNeverFireAgain()
    {
        GameFixture game;
        game.form<Other>();
        auto &f = game.form<Sample>();
        game.advanceMs(120);
        // Ticks at 50 and 100; the next would be at 150. Read now, because closing frees the
        // window.
        QCOMPARE(f.ticks, 2);
        game.program.closeBox(f);
        game.advanceMs(1000);
        // With the window gone its counter can't be read, so the clock is asked instead: -1 means
        // nothing is scheduled.
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
    }

    void unloadDuringItsOwnHandlerWaitsForTheHandler()
    {
        GameFixture game;
        game.form<Other>();
        auto &f = game.form<Sample>();
        game.messages.setOpenFor(500);
        // Stays -1 if the handler never reaches its last lines, which also happens when the
        // QCOMPARE inside it fails, as that returns only from the lambda.
        int ticksAfterUnload = -1;
        bool once = false;
        f.onTick = [&] {
            // Only the first tick goes on; any later one returns here and opens no second box.
            if (std::exchange(once, true))
                return;
            // Must be set before the box opens. The window is then closed while its own timer
            // handler is still on the stack, waiting for the box. That handler is stored in the
            // window itself, so freeing the window at once would destroy the running lambda.
            game.messages.whileOpen([&](const QString &) { game.program.closeBox(f); });
            f.wait();
            // Still alive here: the window is freed only when this handler returns.
            QCOMPARE(alive, 1);
            ticksAfterUnload = f.ticks;
            f.Timer1.setEnabled(true); // an unloaded window's timer stays stopped
        };
        game.advanceMs(2000);
        // Still the first tick: the timer did not fire again between the unload and the end of the
        // handler.
        QCOMPARE(ticksAfterUnload, 1);
        QCOMPARE(alive, 0);
        QVERIFY(!game.program.isLoaded<Sample>());
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
    }

    void endStopsEverythingWithoutUnloadHandlers()
    {
        GameFixture game;
        auto &f = game.form<Sample>();
        game.form<Other>();
        game.advanceMs(60);
        f.quit();
        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.shell.quits(), 1);
        // The window can still be read after End, unlike after its close box.
        QCOMPARE(f.unloads, 0);
        const int ticks = f.ticks;
        game.advanceMs(1000);
        QCOMPARE(f.ticks, ticks);
        game.program.keyUp(f, 65, 0);
        QVERIFY(f.keys.empty());
    }

    void aDisabledWindowTakesNoKeys()
    {
        GameFixture game;
        auto &f = game.form<Sample>();
        // The window was never shown, yet it takes this key: being enabled decides, not being
        // visible.
        game.program.keyUp(f, 65, 0);
        f.setEnabled(false);
        f.Show();
        QVERIFY(!f.Enabled()); // Show never changes Enabled
        game.program.keyUp(f, 90, 0);
        QCOMPARE(f.keys, std::vector<int>{65});
    }

    void aDisabledWindowTakesNoClicks()
    {
        GameFixture game;
        auto &f = game.form<Clicker>();
        f.Show();
        game.program.click(f.cmdGo);
        f.setEnabled(false);
        game.program.click(f.cmdGo);
        QCOMPARE(f.clicks, 1);
        f.setEnabled(true);
        game.program.click(f.cmdGo);
        QCOMPARE(f.clicks, 2);
    }
};

// Creates a QCoreApplication without a GUI, so code run here must do without widgets and pixmaps;
// the sample picture is a QImage, which needs neither.
QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
