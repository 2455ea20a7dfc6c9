// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame as the game's windows draw it: a grey groove around its controls, broken by its caption.
#pragma once

#include <QColor>
#include <QGroupBox>

namespace qtview {

// A grey groove two pixels wide around the frame's controls, broken at the top left by its caption. Painted here
// rather than through a style sheet, which would bring in Qt's whole style-sheet engine for one frame.
class GrooveFrame : public QGroupBox
{
public:
    GrooveFrame(const QString &caption, QColor captionColour, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_captionColour;
};

} // namespace qtview
