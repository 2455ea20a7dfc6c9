// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A message box made known as a modal dialog to a Wayland compositor that speaks GNOME's shell extension.
#pragma once

#include <QHash>
#include <QObject>

class QWidget;
class QWindow;
struct wl_display;
struct wl_event_queue;
struct gtk_shell1;

namespace qtview {

// mutter places a child window over its parent only when it knows the child is a modal dialog, and Qt does not say
// so. Where the compositor offers gtk_shell1 (GNOME's mutter), it is bound on Qt's own connection, and each box
// given to declareModal() is declared a modal dialog every time it is shown: after its surface has its toplevel
// role and before its first picture maps it. Elsewhere (X11, offscreen, sway, KWin) nothing is bound and nothing
// changes.
class GtkShellModal : public QObject
{
public:
    GtkShellModal();
    ~GtkShellModal() override;
    GtkShellModal(const GtkShellModal &) = delete;
    GtkShellModal &operator=(const GtkShellModal &) = delete;

    // Whether the compositor offered gtk_shell1 and it was bound.
    bool isBound() const { return m_shell != nullptr; }
    // From the box's next show on, each show of it is declared modal; nothing where nothing is bound.
    void declareModal(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool declareShown(QWindow *window);

    wl_display *m_display = nullptr;
    // Ours, so that binding waits for our answer alone and our objects' events never reach Qt's queue.
    wl_event_queue *m_queue = nullptr;
    gtk_shell1 *m_shell = nullptr;
    // The windows watched, each with whether its present surface has been declared modal.
    QHash<QWindow *, bool> m_declared;
};

} // namespace qtview
