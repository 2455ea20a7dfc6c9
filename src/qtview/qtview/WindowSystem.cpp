// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window systems whose keys reach the game differently.
#include "WindowSystem.h"

#include <QGuiApplication>

namespace qtview {

WindowSystem windowSystemOf(const QString &platformName)
{
    if (platformName == QLatin1String("xcb"))
        return WindowSystem::X11;
    // Qt's Wayland plugins are "wayland" and its variants ("wayland-egl" and others).
    if (platformName.startsWith(QLatin1String("wayland")))
        return WindowSystem::Wayland;
    return WindowSystem::Other;
}

WindowSystem currentWindowSystem()
{
    return windowSystemOf(QGuiApplication::platformName());
}

} // namespace qtview
