// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window opens with its whole outer size, frame and title bar included, centred in the screen's work area; an odd
// pixel goes to the right or below, and a window larger than the area keeps its top-left corner (its title bar)
// inside it.
#include "qtview/WindowPlacement.h"

#include <QTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void outerSizeIsCentred_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
        QTest::addColumn<QPoint>("origin");  // of the frame
        const QRect screen(0, 0, 1280, 1024);
        const QSize story(456, 275);
        QTest::newRow("no frame") << screen << story << QMargins() << QPoint(412, 374);
        QTest::newRow("a one-pixel border and a 20-pixel title bar") << screen << story << QMargins(1, 20, 1, 1)
                                                                     << QPoint(411, 364);
        QTest::newRow("the design's frame, 3 pixels and a 22-pixel title bar")
            << screen << story << QMargins(3, 22, 3, 3) << QPoint(409, 362);
        QTest::newRow("below a 30-pixel panel") << QRect(0, 30, 1280, 994) << story << QMargins(1, 20, 1, 1)
                                                << QPoint(411, 379);
        QTest::newRow("on a second screen") << QRect(1280, 0, 1920, 1080) << QSize(527, 375) << QMargins(1, 20, 1, 1)
                                            << QPoint(1975, 342);
        QTest::newRow("larger than the area") << QRect(0, 0, 400, 300) << story << QMargins(1, 20, 1, 1)
                                              << QPoint(0, 2);
    }

    void outerSizeIsCentred()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, origin);
        const QSize outer = client.grownBy(frame);
        QCOMPARE(qtview::centredOrigin(area, outer), origin);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
