// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The text cursor stops blinking after the idle time without keys or clicks, starts again on the next one, and the
// desktop's own flash time comes back when the program ends.
#include "qtview/CursorBlinkTimeout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <memory>

class TestCursorBlink : public QObject
{
    Q_OBJECT
private slots:
    void init() { QApplication::setCursorFlashTime(1000); }

    void inputRestartsTheBlinking_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("key press") << int(QEvent::KeyPress);
        QTest::newRow("mouse press") << int(QEvent::MouseButtonPress);
    }

    void inputRestartsTheBlinking()
    {
        QFETCH(int, kind);
        QLineEdit edit;
        qtview::CursorBlinkTimeout timeout(100);
        QCOMPARE(QApplication::cursorFlashTime(), 1000);
        QTRY_COMPARE(QApplication::cursorFlashTime(), 0);

        std::unique_ptr<QEvent> input;
        if (kind == QEvent::KeyPress)
            input = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        else
            input = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, input.get());
        QCOMPARE(QApplication::cursorFlashTime(), 1000);
        // The idle time counts again from that input.
        QTRY_COMPARE(QApplication::cursorFlashTime(), 0);
    }

    void otherEventsDoNotKeepItBlinking()
    {
        QLineEdit edit;
        edit.show();
        qtview::CursorBlinkTimeout timeout(100);
        QElapsedTimer clock;
        clock.start();
        // Paints and timers go on all the time in a battle; only the user's input counts.
        while (QApplication::cursorFlashTime() != 0 && clock.elapsed() < 5000) {
            edit.update();
            QTest::qWait(10);
        }
        QCOMPARE(QApplication::cursorFlashTime(), 0);
    }

    void theFlashTimeComesBackAtTheEnd()
    {
        {
            qtview::CursorBlinkTimeout timeout(10);
            QTRY_COMPARE(QApplication::cursorFlashTime(), 0);
        }
        QCOMPARE(QApplication::cursorFlashTime(), 1000);
    }
};

QTEST_MAIN(TestCursorBlink)
#include "tst_cursor_blink.moc"
