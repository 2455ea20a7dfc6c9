// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A key release reaches the window's Form_KeyUp once per real press: on X11 with detectable auto-repeat and on Wayland
// at once, on X11 without it after the short hold that tells the keyboard's auto-repeat apart; taps quicker than a
// millisecond each arrive; a release still held when a message box opens never arrives.
#include "support/GameFixture.h"
#include "qtview/FormWidget.h"
#include "qtview/QtMessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

namespace {

class KeyWindow : public runtime::Form
{
public:
    explicit KeyWindow(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Keys"), 1500, 1200}) {}
    void Form_KeyUp(int KeyCode, int) override { keys.push_back(KeyCode); }
    std::vector<int> keys;
};

void sendKey(QWidget &widget, QEvent::Type type, int qtKey, quint32 scanCode, quint64 timestamp, bool autoRepeat)
{
    QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

Q_DECLARE_METATYPE(qtview::WindowSystem)
Q_DECLARE_METATYPE(qtview::KeyRepeats)

class TestKeyDelivery : public QObject
{
    Q_OBJECT
private slots:
    void aHeldKeyMovesOnce_data()
    {
        QTest::addColumn<qtview::WindowSystem>("windowSystem");
        QTest::addColumn<qtview::KeyRepeats>("repeats");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("place"); // the XKB keycode: 38 is the place of A, 52 of Z, 111 the Up arrow
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("keysAtOnce");
        using enum qtview::WindowSystem;
        using enum qtview::KeyRepeats;
        QTest::newRow("X11 pairs, A") << X11 << ReleasePressPairs << int(Qt::Key_A) << 38 << 65 << 0;
        QTest::newRow("X11 pairs, Cyrillic ef at the place of A")
            << X11 << ReleasePressPairs << 0x424 << 38 << 65 << 0;
        QTest::newRow("X11 presses only, A") << X11 << PressesOnly << int(Qt::Key_A) << 38 << 65 << 1;
        QTest::newRow("X11 presses only, Up") << X11 << PressesOnly << int(Qt::Key_Up) << 111 << 38 << 1;
        QTest::newRow("Wayland, A") << Wayland << Flagged << int(Qt::Key_A) << 38 << 65 << 1;
        QTest::newRow("Wayland, Greek zeta at the place of Z") << Wayland << Flagged << 0x396 << 52 << 90 << 1;
        QTest::newRow("Wayland, Up") << Wayland << Flagged << int(Qt::Key_Up) << 111 << 38 << 1;
    }
    void aHeldKeyMovesOnce()
    {
        QFETCH(qtview::WindowSystem, windowSystem);
        QFETCH(qtview::KeyRepeats, repeats);
        QFETCH(int, qtKey);
        QFETCH(int, place);
        QFETCH(int, code);
        QFETCH(int, keysAtOnce);
        GameFixture game;
        auto &window = game.form<KeyWindow>();
        qtview::FormWidget widget(window, {}, windowSystem, repeats);
        sendKey(widget, QEvent::KeyPress, qtKey, place, 1000, false);
        // X11 repeats a held key as unflagged release and press pairs with one timestamp, or with detectable
        // auto-repeat as unflagged presses alone; Qt flags Wayland's.
        const bool flagged = repeats == qtview::KeyRepeats::Flagged;
        for (quint64 t = 1500; t < 2500; t += 33) {
            if (repeats != qtview::KeyRepeats::PressesOnly)
                sendKey(widget, QEvent::KeyRelease, qtKey, place, t, flagged);
            sendKey(widget, QEvent::KeyPress, qtKey, place, t, flagged);
        }
        sendKey(widget, QEvent::KeyRelease, qtKey, place, 2600, false);
        QCOMPARE(int(window.keys.size()), keysAtOnce);
        // Once no release is held back, none can come later.
        QTRY_VERIFY(!widget.holdsRelease());
        QCOMPARE(window.keys, std::vector<int>{code});
    }

    // Four taps at machine speed, each release in the millisecond of the next press, which Qt flags as auto-repeat:
    // with detectable auto-repeat the X server sends no release for a repeat, so each is a move.
    void quickTapsEachMove()
    {
        GameFixture game;
        auto &window = game.form<KeyWindow>();
        qtview::FormWidget widget(window, {}, qtview::WindowSystem::X11, qtview::KeyRepeats::PressesOnly);
        for (int tap = 0; tap < 4; ++tap) {
            sendKey(widget, QEvent::KeyPress, Qt::Key_Z, 52, 5000, tap > 0);
            sendKey(widget, QEvent::KeyRelease, Qt::Key_Z, 52, 5000, tap < 3);
        }
        QCOMPARE(window.keys, std::vector<int>(4, 90));
    }

    void aReleaseHeldWhenABoxOpensIsDropped()
    {
        GameFixture game;
        auto &window = game.form<KeyWindow>();
        qtview::FormWidget widget(window, {}, qtview::WindowSystem::X11, qtview::KeyRepeats::ReleasePressPairs);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        sendKey(widget, QEvent::KeyPress, Qt::Key_A, 38, 1000, false);
        sendKey(widget, QEvent::KeyRelease, Qt::Key_A, 38, 1100, false);
        QVERIFY(window.keys.empty()); // held back: it may yet turn out to be auto-repeat

        // The tick that found the Earth out opens its message box before the hold is over: once the box is open, no
        // release is held back any more, so none can come later.
        QVERIFY(widget.holdsRelease());
        std::vector<int> keysWhileOpen{-1};
        bool heldWhileOpen = true;
        QTimer::singleShot(0, [&] {
            keysWhileOpen = window.keys;
            heldWhileOpen = widget.holdsRelease();
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        qtview::QtMessageBox box;
        box.setProgram(game.program);
        box.show(QStringLiteral("Torvak looses a life"));
        QCOMPARE(keysWhileOpen, std::vector<int>{});
        QVERIFY(!heldWhileOpen);
        QVERIFY(!widget.holdsRelease());
        QCOMPARE(window.keys, std::vector<int>{});

        // Keys pressed after the box has gone reach the window again.
        sendKey(widget, QEvent::KeyPress, Qt::Key_Z, 52, 3000, false);
        sendKey(widget, QEvent::KeyRelease, Qt::Key_Z, 52, 3100, false);
        QTRY_COMPARE(window.keys, std::vector<int>{90});
    }
};

QTEST_MAIN(TestKeyDelivery)
#include "tst_key_delivery.moc"
