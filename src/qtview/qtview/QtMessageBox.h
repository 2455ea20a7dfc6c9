// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box, over the window whose code opened it.
#pragma once

#include "GtkShellModal.h"
#include "runtime/Services.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <vector>

namespace runtime {
class Program;
}

namespace qtview {

// The narrowest a message box may be for a desktop to draw its whole title: the title in a bold title font, with
// room for the desktop's icon and buttons beside it (eight lines' height).
int boxWidthForTitle(const QString &title);

// A box belongs to the shown window whose running handler opened it (the innermost one) in the program it is given,
// and stays application modal. Boxes are kept once closed and used again: building a message box costs more than
// showing one, and at a fast game speed a lost life comes every few tenths of a second. A box opened while another
// is open gets its own.
class QtMessageBox : public runtime::MessageBoxService
{
public:
    // Every box's title.
    static const QString title;

    explicit QtMessageBox(QIcon icon = {});
    ~QtMessageBox() override;
    // The program whose windows the boxes belong to, made after its services; until it is given, a box belongs to
    // no window.
    void setProgram(const runtime::Program &program);
    void show(const QString &prompt) override;
    int openBoxes() const override { return m_open; }

private:
    // A closed box made the owner's, or null when none is left.
    QMessageBox *closedBoxFor(QWidget *owner);

    QIcon m_icon;
    const runtime::Program *m_program = nullptr;
    // Where the desktop centres only a box it knows as a modal dialog (GNOME on Wayland), it is told so.
    GtkShellModal m_modal;
    // Owned here while without a window, otherwise by their window, which may take them with it.
    std::vector<QPointer<QMessageBox>> m_closed;
    int m_open = 0;
};

} // namespace qtview
