// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// On screen the story window's picture buttons carry the names Play and Exit for assistive tools, the Play button
// holds the focus, and every window carries the game's icon.
#include "screens/Story.h"
#include "support/GameFixture.h"
#include "qtview/FormWidget.h"
#include "qtview/QtViewFactory.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

class TestStoryView : public QObject
{
    Q_OBJECT
private slots:
    void pictureButtonsHaveNamesAndPlayHasTheFocus()
    {
        QIcon icon(QPixmap::fromImage(QImage(32, 32, QImage::Format_ARGB32)));
        qtview::QtViewFactory views(icon);
        GameFixture game(&views);
        auto &story = game.form<screens::Form4>();
        story.Show();
        auto *view = static_cast<qtview::QtFormView *>(story.view());
        QVERIFY(view && view->widget());
        QWidget *window = view->widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList names;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            QVERIFY(button->text().isEmpty());
            names << button->accessibleName();
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Exit", "Play"}));
        QCOMPARE(window->focusWidget() ? window->focusWidget()->accessibleName() : QString(), QStringLiteral("Play"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->windowTitle(), QStringLiteral("The Story So Far..."));
    }
};

QTEST_MAIN(TestStoryView)
#include "tst_story_view.moc"
