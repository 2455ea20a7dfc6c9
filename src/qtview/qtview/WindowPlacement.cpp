// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a window opens.
#include "WindowPlacement.h"

#include <algorithm>

namespace qtview {

QPoint centredOrigin(const QRect &area, const QSize &outer)
{
    return area.topLeft()
        + QPoint(std::max(0, (area.width() - outer.width()) / 2), std::max(0, (area.height() - outer.height()) / 2));
}

} // namespace qtview
