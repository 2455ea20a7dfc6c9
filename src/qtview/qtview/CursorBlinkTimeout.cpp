// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The text cursor that stops blinking when the game is left alone.
#include "CursorBlinkTimeout.h"

#include <QApplication>
#include <QEvent>

namespace qtview {

// Needs an existing QApplication: the flash time is read from it first, before the timer can
// change it, and the event filter is installed on it.
CursorBlinkTimeout::CursorBlinkTimeout(int idleMs) : m_flashTime(QApplication::cursorFlashTime())
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    QObject::connect(&m_idle, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
    m_idle.start();
    QCoreApplication::instance()->installEventFilter(this);
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    // The flash time is application-wide, so the saved value must be put back here.
    QApplication::setCursorFlashTime(m_flashTime);
}

bool CursorBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        if (QApplication::cursorFlashTime() != m_flashTime)
            QApplication::setCursorFlashTime(m_flashTime);
        // Starting a running timer begins its interval afresh, so the blinking stops only after
        // idleMs without a key or click.
        m_idle.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qtview
