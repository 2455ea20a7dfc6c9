// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The end of the game, asked of Qt.
#include "QtShell.h"

#include <QCoreApplication>

namespace qtview {

void QtShell::quit()
{
    // Leaves every running event loop, a message box's included.
    QCoreApplication::exit(0);
}

} // namespace qtview
