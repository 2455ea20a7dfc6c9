// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One key release per real press: the keyboard's auto-repeat pairs (release and press with one timestamp) move nothing,
// and where the repeats are presses only or flagged, a release is real at once, a flagged one too where the X server
// repeats with presses only.
#include "qtview/GameKeys.h"
#include "qtview/KeyReleaseFilter.h"

#include <QTest>

using Filter = qtview::KeyReleaseFilter;

Q_DECLARE_METATYPE(qtview::WindowSystem)
Q_DECLARE_METATYPE(qtview::KeyRepeats)

class TestKeyFilter : public QObject
{
    Q_OBJECT
private slots:
    void aHeldKeyGivesOneKeyUp()
    {
        Filter f{qtview::KeyRepeats::ReleasePressPairs};
        // Auto-repeat: release and press share their timestamp; Qt flagged none of them.
        for (quint64 t = 1000; t < 2000; t += 40) {
            f.release(Qt::Key_A, t, 65, 0);
            QVERIFY(f.takeConfirmed().empty());
            f.press(Qt::Key_A, t);
            QVERIFY(f.takeConfirmed().empty());
        }
        f.release(Qt::Key_A, 2010, 65, 0);
        QVERIFY(f.takeConfirmed().empty());
        f.expire();
        const auto ups = f.takeConfirmed();
        QCOMPARE(ups.size(), size_t(1));
        QCOMPARE(ups[0].keyCode, 65);
    }

    void aQuickSecondPressKeepsTheFirstRelease()
    {
        Filter f{qtview::KeyRepeats::ReleasePressPairs};
        f.release(Qt::Key_Z, 500, 90, 1);
        f.press(Qt::Key_Z, 505); // a new press, not a repeat
        auto ups = f.takeConfirmed();
        QCOMPARE(ups.size(), size_t(1));
        QCOMPARE(ups[0].shift, 1);
        f.release(Qt::Key_Z, 560, 90, 0);
        f.expire();
        QCOMPARE(f.takeConfirmed().size(), size_t(1));
    }

    void otherKeysDoNotCancelAHeldRelease()
    {
        Filter f{qtview::KeyRepeats::ReleasePressPairs};
        f.release(Qt::Key_Up, 100, 38, 0);
        f.press(Qt::Key_Down, 100);
        QVERIFY(f.takeConfirmed().empty());
        QVERIFY(f.holding());
        f.expire();
        QCOMPARE(f.takeConfirmed().size(), size_t(1));
    }

    void aReleaseIsHeldOnlyWhenRepeatsComeInPairs_data()
    {
        QTest::addColumn<qtview::WindowSystem>("windowSystem");
        QTest::addColumn<bool>("detectable");
        QTest::addColumn<bool>("held");
        using enum qtview::WindowSystem;
        QTest::newRow("X11, detectable auto-repeat granted") << X11 << true << false;
        QTest::newRow("X11, no XKB or refused") << X11 << false << true;
        QTest::newRow("Wayland") << Wayland << false << false;
        QTest::newRow("another window system") << Other << false << false;
    }
    void aReleaseIsHeldOnlyWhenRepeatsComeInPairs()
    {
        QFETCH(qtview::WindowSystem, windowSystem);
        QFETCH(bool, detectable);
        QFETCH(bool, held);
        Filter f{qtview::keyRepeatsOf(windowSystem, detectable)};
        // A held key with press-only repeats: the presses carry no release to drop.
        for (quint64 t = 1000; t < 2000; t += 40)
            f.press(Qt::Key_A, t);
        f.release(Qt::Key_A, 2010, 65, 0);
        QCOMPARE(f.holding(), held);
        if (held)
            f.expire();
        const auto ups = f.takeConfirmed();
        QCOMPARE(ups.size(), size_t(1));
        QCOMPARE(ups[0].keyCode, 65);
    }

    // Taps as quick as the clock: each release comes in the millisecond of the next press, so Qt flags it as a repeat.
    // Only where the X server sends no release for a repeat is each one a tap.
    void tapsInOneMillisecond_data()
    {
        QTest::addColumn<qtview::KeyRepeats>("repeats");
        QTest::addColumn<int>("keyUps");
        using enum qtview::KeyRepeats;
        QTest::newRow("X11, detectable auto-repeat granted: every release is real") << PressesOnly << 4;
        QTest::newRow("X11 pairs: indistinguishable from a held key") << ReleasePressPairs << 1;
        QTest::newRow("Wayland: Qt flags only its own repeats") << Flagged << 1;
    }
    void tapsInOneMillisecond()
    {
        QFETCH(qtview::KeyRepeats, repeats);
        QFETCH(int, keyUps);
        Filter f{repeats};
        for (int tap = 0; tap < 4; ++tap) {
            f.press(Qt::Key_Z, 700);
            f.release(Qt::Key_Z, 700, 90, 0, tap < 3); // the last has no press behind it
        }
        f.expire();
        QCOMPARE(int(f.takeConfirmed().size()), keyUps);
    }

    void gameCodesForQtKeys_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        QTest::newRow("A") << int(Qt::Key_A) << 65;
        QTest::newRow("Z") << int(Qt::Key_Z) << 90;
        QTest::newRow("Up") << int(Qt::Key_Up) << 38;
        QTest::newRow("Down") << int(Qt::Key_Down) << 40;
        QTest::newRow("F1 is nothing") << int(Qt::Key_F1) << 0;
    }
    void gameCodesForQtKeys()
    {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        QCOMPARE(qtview::gameKeyCode(qtKey), code);
    }

    void shiftBits()
    {
        QCOMPARE(qtview::gameShift(Qt::ShiftModifier | Qt::AltModifier), 5);
        QCOMPARE(qtview::gameShift(Qt::ControlModifier), 2);
    }
};

QTEST_APPLESS_MAIN(TestKeyFilter)
#include "tst_key_filter.moc"
