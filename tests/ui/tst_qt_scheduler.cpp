// On the program's own scheduler a timer whose handler still runs is not fired again, even while that handler waits
// in a nested event loop as a message box does; it goes on once the handler returns, and every other timer goes on
// firing meanwhile.
#include "support/GameFixture.h"
#include "ui/qt/QtRuntime.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// A message box that stays open for a while in an event loop of its own, as the real box does.
class WaitingMessageBox : public ui::MessageBoxService
{
public:
    void show(const QString &) override
    {
        QEventLoop loop;
        QTimer::singleShot(openForMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    int openForMs = 150;
};

class Waiter : public ui::Form
{
public:
    explicit Waiter(ui::Program &program) : ui::Form(program, {QStringLiteral("Waiter"), 1500, 1500})
    {
        addTimer(A);
        addTimer(B);
        A.onTimer = [this] { onA(); };
        B.onTimer = [this] { ++firedB; };
    }

    // The first event restarts its own timer, then waits in a box for many of its intervals.
    void onA()
    {
        ++firedA;
        ++depth;
        deepest = std::max(deepest, depth);
        if (firedA == 1) {
            A.setInterval(A.Interval());
            const int before = firedB;
            rtcMsgBox(QStringLiteral("wait"));
            firedBWhileAWaited = firedB - before;
        }
        --depth;
    }

    ui::Timer A{*this, QStringLiteral("A"), 5, true};
    ui::Timer B{*this, QStringLiteral("B"), 5, true};
    int firedA = 0;
    int firedB = 0;
    int depth = 0;
    int deepest = 0;
    int firedBWhileAWaited = 0;
};

} // namespace

class TestQtScheduler : public QObject
{
    Q_OBJECT
private slots:
    void aRunningHandlerIsNotEnteredAgain()
    {
        ui::QtScheduler scheduler;
        WaitingMessageBox messages;
        ui::FilePictureLoader pictures;
        ScriptedRandom random;
        ui::FixedTimeOfDay timeOfDay;
        ui::RecordingShell shell;
        ui::Program program({scheduler, messages, pictures, random, timeOfDay, shell, nullptr, QStringLiteral(".")});
        Waiter &w = program.form<Waiter>();

        QTRY_VERIFY_WITH_TIMEOUT(w.firedA >= 2, 5000);
        QCOMPARE(w.deepest, 1);
        // The box's loop did run the timers: the other one fired many times while A waited.
        QVERIFY2(w.firedBWhileAWaited >= 5, qPrintable(QString::number(w.firedBWhileAWaited)));
    }
};

QTEST_GUILESS_MAIN(TestQtScheduler)
#include "tst_qt_scheduler.moc"
