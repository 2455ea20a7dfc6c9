// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box, over the window whose code opened it.
#include "QtMessageBox.h"

#include "FormWidget.h"
#include "NormalState.h"
#include "runtime/Program.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

namespace qtview {

namespace {

// The window whose running code opened a box: the innermost running handler's window when it shows and is enabled,
// otherwise that of the handler that called it (a window loaded by a click is still hidden while it loads). Null when
// no such window's handler runs, or no program is given.
QWidget *boxOwner(const runtime::Program *program)
{
    if (!program)
        return nullptr;
    const auto &running = program->runningForms();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        const auto *view = dynamic_cast<QtFormView *>((*it)->view());
        // A disabled window would disable its box too, which then could not be answered.
        if (view && view->widget() && view->widget()->isVisible() && view->widget()->isEnabled())
            return view->widget();
    }
    return nullptr;
}

QMessageBox *newBox(const QString &prompt, const QIcon &icon, QWidget *owner)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QtMessageBox::title, prompt, QMessageBox::NoButton, owner);
    // A plain OK button: the style's standard one would read its icon pictures from disk for every box. The box's
    // font is the application's, the controls' face (configureApplication).
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setWindowIcon(icon);
    box->setWindowModality(Qt::ApplicationModal);
    keepNormalState(*box);
    // A message box sizes itself to its text on every show; an empty cell across its grid keeps it at least as wide
    // as its title needs.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(boxWidthForTitle(box->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

} // namespace

int boxWidthForTitle(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

const QString QtMessageBox::title = QStringLiteral("Zandrel");

QtMessageBox::QtMessageBox(QIcon icon) : m_icon(std::move(icon)) {}

void QtMessageBox::setProgram(const runtime::Program &program)
{
    m_program = &program;
}

QtMessageBox::~QtMessageBox()
{
    for (const QPointer<QMessageBox> &box : m_closed)
        delete box.data();
}

QMessageBox *QtMessageBox::closedBoxFor(QWidget *owner)
{
    m_closed.erase(std::remove(m_closed.begin(), m_closed.end(), nullptr), m_closed.end());
    if (m_closed.empty())
        return nullptr;
    // One that already belongs to this window, else the last one, given to it.
    auto it = std::find_if(m_closed.begin(), m_closed.end(), [owner](const auto &box) { return box->parentWidget() == owner; });
    if (it == m_closed.end())
        it = m_closed.end() - 1;
    QMessageBox *box = *it;
    m_closed.erase(it);
    if (box->parentWidget() != owner)
        box->setParent(owner, box->windowFlags());
    // Its last window may have been disabled since, which disabled the box with it.
    box->setEnabled(true);
    return box;
}

void QtMessageBox::show(const QString &prompt)
{
    // The box belongs to its window (transient for it on X11, its child toplevel on Wayland): the desktop puts it
    // over that window and gives the keyboard back to it when the box closes. A box belonging to a window goes with
    // it; exec() returns when its box goes while open.
    QWidget *owner = boxOwner(m_program);
    QPointer<QMessageBox> box = closedBoxFor(owner);
    if (box)
        box->setText(prompt);
    else
        box = newBox(prompt, m_icon, owner);
    m_modal.declareModal(box);
    ++m_open;
    box->exec();
    --m_open;
    if (box)
        m_closed.push_back(box);
}

} // namespace qtview
