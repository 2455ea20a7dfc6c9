// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A fixed-size window that never stays maximised.
#include "NormalState.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qtview {

namespace {

constexpr Qt::WindowStates largeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class NormalStateKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->windowState() & largeStates) {
                // Set back once the change has been handled, not from inside it.
                QPointer<QWidget> guard(window);
                QTimer::singleShot(0, window, [guard] {
                    if (guard && (guard->windowState() & largeStates))
                        guard->setWindowState(guard->windowState() & ~largeStates);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepNormalState(QWidget &window)
{
    window.installEventFilter(new NormalStateKeeper(&window));
}

} // namespace qtview
