// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt window of one loaded game window: paints its pictures back to front and hosts its real widgets.
#pragma once

#include "BackdropComposer.h"
#include "HostedWidgets.h"
#include "KeyReleaseFilter.h"
#include "runtime/Form.h"
#include "runtime/Services.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qtview {

class FormWidget : public QWidget, public HostWindow
{
public:
    // The window system decides how keys are placed and the window is activated; the repeats, how key releases are
    // told from the keyboard's auto-repeat.
    FormWidget(runtime::Form &form, const QIcon &icon, WindowSystem windowSystem = currentWindowSystem(),
               KeyRepeats repeats = currentKeyRepeats());
    void detach();
    void repaintTwips(const runtime::RectTwips &before, const runtime::RectTwips &after);
    void syncWidget(runtime::Control &control);
    void applyVisible(bool visible);
    void recompose();
    runtime::Program *attachedProgram() const override;
    // Whether a key release is held back until it shows itself real (X11 without detectable auto-repeat).
    bool holdsRelease() const { return m_keyTimer.isActive(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void createWidgets();
    void orderTabs();
    void deliverKeys();

    runtime::Form *m_form;
    WindowSystem m_windowSystem;
    QHash<runtime::Control *, QPointer<QWidget>> m_hosted;
    KeyReleaseFilter m_keys;
    QTimer m_keyTimer;
    BackdropComposer m_backdrop;
    bool m_placed = false;
    // Placed before the window manager framed it: centred again, once, when its frame is known.
    bool m_awaitingFrame = false;
    QRect m_placeArea;
};

class QtFormView : public runtime::FormView
{
public:
    QtFormView(runtime::Form &form, const QIcon &icon);
    ~QtFormView() override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void setCaption(const QString &caption) override;
    void repaint(const runtime::RectTwips &before, const runtime::RectTwips &after) override;
    void syncWidget(runtime::Control &control) override;
    void recompose() override;
    FormWidget *widget() const { return m_widget; }

private:
    QPointer<FormWidget> m_widget;
};

} // namespace qtview
