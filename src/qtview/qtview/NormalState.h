// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window of one fixed size stays in its normal state: where the game cannot take the maximise button away, the
// button does nothing.
#pragma once

class QWidget;

namespace qtview {

// From now on, whenever the window becomes maximised or full screen (by a title-bar button that Qt draws itself, or by
// the desktop), it is set back to its normal state at once; minimising stays possible.
void keepNormalState(QWidget &window);

} // namespace qtview
