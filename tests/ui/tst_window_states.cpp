// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A fixed-size window never stays maximised or full screen; a window shown again on Wayland while another window has
// the keyboard is mapped anew (a compositor gives a mapping window the keyboard), elsewhere only raised.
#include "support/GameFixture.h"
#include "qtview/FormWidget.h"
#include "qtview/NormalState.h"

#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(qtview::WindowSystem)

namespace {

class Window : public runtime::Form
{
public:
    explicit Window(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Window"), 3000, 2000}) {}
};

// Counts the hide events of the widget it watches.
class HideCounter : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestWindowStates : public QObject
{
    Q_OBJECT

private slots:
    void largeStatesAreUndone_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }

    void largeStatesAreUndone()
    {
        QFETCH(Qt::WindowState, state);
        QWidget window;
        window.setFixedSize(200, 100);
        qtview::keepNormalState(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setWindowState(state);
        QTRY_COMPARE(window.windowState(), Qt::WindowNoState);
        window.setWindowState(Qt::WindowMinimized); // minimising stays possible
        QTest::qWait(50);
        QCOMPARE(window.windowState(), Qt::WindowMinimized);
    }

    void aWindowShownAgainWithoutTheKeyboard_data()
    {
        QTest::addColumn<qtview::WindowSystem>("windowSystem");
        QTest::addColumn<int>("hides");
        QTest::newRow("Wayland: mapped anew") << qtview::WindowSystem::Wayland << 1;
        QTest::newRow("X11: raised") << qtview::WindowSystem::X11 << 0;
    }

    void aWindowShownAgainWithoutTheKeyboard()
    {
        QFETCH(qtview::WindowSystem, windowSystem);
        QFETCH(int, hides);
        GameFixture game;
        auto &form = game.form<Window>();
        qtview::FormWidget arena(form, {}, windowSystem);
        arena.applyVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&arena));
        QWidget options;
        options.show();
        options.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&options));

        HideCounter counter;
        arena.installEventFilter(&counter);
        arena.applyVisible(true);
        QCOMPARE(counter.hides, hides);
        QVERIFY(arena.isVisible());

        // Shown again while it has the keyboard: nothing to do on any window system.
        arena.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&arena));
        arena.applyVisible(true);
        QCOMPARE(counter.hides, hides);
    }
};

QTEST_MAIN(TestWindowStates)
#include "tst_window_states.moc"
