// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The text cursor that stops blinking when the game is left alone.
#pragma once

#include <QObject>
#include <QTimer>

namespace qtview {

// Stops the text cursor blinking once keyboard and mouse have been left alone for a while, as desktops do, so that a
// game where nothing moves wakes for nothing; the next key or click starts the blinking again.
class CursorBlinkTimeout : public QObject
{
public:
    static constexpr int defaultIdleMs = 10'000;
    explicit CursorBlinkTimeout(int idleMs = defaultIdleMs);
    ~CursorBlinkTimeout() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_idle;
    int m_flashTime;
};

} // namespace qtview
