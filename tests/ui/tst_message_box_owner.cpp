// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A message box belongs to the shown window whose running handler opened it, whichever window is active; it stays
// application modal, can always be answered, and is wide enough for its title.
#include "support/GameFixture.h"
#include "qtview/FormWidget.h"
#include "qtview/QtMessageBox.h"
#include "qtview/QtViewFactory.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

class Arena : public runtime::Form
{
public:
    explicit Arena(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Arena"), 7905, 5625}) {}
};

class Options : public runtime::Form
{
public:
    explicit Options(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Options"), 4800, 3000}) {}
};

// A window whose Form_Load opens a box, as the options window's warning does while the click that loads it runs.
class Warned : public runtime::Form
{
public:
    explicit Warned(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Warned"), 4800, 3000}) {}
    void Form_Load() override
    {
        if (box)
            box->show(QStringLiteral("WARNING"));
    }
    static inline qtview::QtMessageBox *box = nullptr;
};

QWidget *windowOf(runtime::Form &form)
{
    return static_cast<qtview::QtFormView *>(form.view())->widget();
}

struct Seen
{
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
    bool enabled = false;
    Qt::WindowModality modality = Qt::NonModal;
    int width = 0;
};

// Opens a box from handler (run as a handler of form) and reads the box while it is open; the box is then answered.
Seen openFrom(runtime::Program &program, runtime::Form &form, const std::function<void()> &handler)
{
    Seen seen;
    QTimer::singleShot(0, [&] {
        QWidget *open = QApplication::activeModalWidget();
        QVERIFY(open);
        seen = {open->parentWidget(), open->windowHandle() ? open->windowHandle()->transientParent() : nullptr,
                open->isEnabled(), open->windowModality(), open->width()};
        // A disabled box takes no key: it is shut so that the test can report it.
        if (open->isEnabled())
            QTest::keyClick(open, Qt::Key_Return);
        else
            open->close();
    });
    program.dispatch(form, handler);
    return seen;
}

} // namespace

class TestMessageBoxOwner : public QObject
{
    Q_OBJECT

private slots:
    // A lost life's box opened by the arena's tick belongs to the arena, though the options window is active; the
    // same box, used again by the options window, then belongs to it.
    void belongsToTheWindowWhoseCodeOpensIt()
    {
        qtview::QtViewFactory views;
        GameFixture game(&views);
        qtview::QtMessageBox box;
        box.setProgram(game.program);
        auto &arena = game.form<Arena>();
        auto &options = game.form<Options>();
        arena.Show();
        options.Show();
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(options)));
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(arena)));
        windowOf(options)->activateWindow();

        const Seen fromArena = openFrom(game.program, arena, [&] { box.show(QStringLiteral("lost")); });
        QCOMPARE(fromArena.parent, windowOf(arena));
        QCOMPARE(fromArena.transientParent, windowOf(arena)->windowHandle());
        QCOMPARE(fromArena.modality, Qt::ApplicationModal);

        const Seen fromOptions = openFrom(game.program, options, [&] { box.show(QStringLiteral("help")); });
        QCOMPARE(fromOptions.parent, windowOf(options));
        QCOMPARE(fromOptions.transientParent, windowOf(options)->windowHandle());
    }

    // A window loaded, still hidden, by a click opens its box over the window whose click runs; once that window is
    // hidden and disabled, its old box still opens enabled for the next window's code, and a tick of a hidden window
    // opens a box of no window.
    void aHiddenOrDisabledWindowOwnsNoBox()
    {
        qtview::QtViewFactory views;
        GameFixture game(&views);
        qtview::QtMessageBox box;
        box.setProgram(game.program);
        Warned::box = &box;
        auto &first = game.form<Options>();
        first.Show();
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(first)));

        Seen warning;
        QTimer::singleShot(0, [&] {
            QWidget *open = QApplication::activeModalWidget();
            QVERIFY(open);
            warning.parent = open->parentWidget();
            QTest::keyClick(open, Qt::Key_Return);
        });
        game.program.dispatch(first, [&] { game.form<Warned>(); });
        QCOMPARE(warning.parent, windowOf(first));

        first.setVisible(false);
        first.setEnabled(false);
        auto &arena = game.form<Arena>();
        arena.Show();
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(arena)));
        const Seen lost = openFrom(game.program, arena, [&] { box.show(QStringLiteral("lost")); });
        QCOMPARE(lost.parent, windowOf(arena));
        QVERIFY(lost.enabled);

        arena.setVisible(false);
        const Seen hidden = openFrom(game.program, arena, [&] { box.show(QStringLiteral("lost")); });
        QCOMPARE(hidden.parent, nullptr);
        QVERIFY(hidden.enabled);
        Warned::box = nullptr;
    }

    // A box whose window is unloaded and freed while the box is closed is gone with it; the next box is a new one.
    void aBoxGoesWithItsWindow()
    {
        qtview::QtViewFactory views;
        GameFixture game(&views);
        qtview::QtMessageBox box;
        box.setProgram(game.program);
        auto &arena = game.form<Arena>();
        game.form<Options>().Show();
        arena.Show();
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(arena)));
        openFrom(game.program, arena, [&] { box.show(QStringLiteral("lost")); });
        game.program.closeBox(arena);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto &options = game.form<Options>();
        const Seen next = openFrom(game.program, options, [&] { box.show(QStringLiteral("help")); });
        QCOMPARE(next.parent, windowOf(options));
    }

    // A title bar's text needs the box at least as wide as its title in the desktop's bold title font.
    void aBoxIsWideEnoughForItsTitle()
    {
        qtview::QtMessageBox box;
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const int title = QFontMetrics(font).horizontalAdvance(QStringLiteral("Zandrel"));
        QTimer::singleShot(0, [&] {
            QWidget *open = QApplication::activeModalWidget();
            QVERIFY(open);
            QVERIFY2(open->width() >= title + 4 * QFontMetrics(font).height(), qPrintable(QString::number(open->width())));
            QTest::keyClick(open, Qt::Key_Return);
        });
        box.show(QStringLiteral("!"));
    }
};

QTEST_MAIN(TestMessageBoxOwner)
#include "tst_message_box_owner.moc"
