// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a window opens: its whole outer size, frame and title bar included, centred in the screen's work area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qtview {

// The top-left corner of a window's frame that centres its outer size in the area; an odd pixel goes to the right
// or below. A window larger than the area keeps its corner, and so its title bar, inside the area.
QPoint centredOrigin(const QRect &area, const QSize &outer);

} // namespace qtview
