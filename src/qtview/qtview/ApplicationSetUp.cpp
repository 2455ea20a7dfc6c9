// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application around the game's windows.
#include "ApplicationSetUp.h"

#include "Fonts.h"
#include "WindowSystem.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace qtview {

void prepareQtEnvironment()
{
    // Without a session bus, Qt's D-Bus side would fork and run dbus-launch to start one, which may outlive the
    // game; the game starts no process, so a missing bus stays missing.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zandrel-no-session-bus");
    // A tick changes a few small rectangles. Through X shared memory, Qt waits for the server to finish reading
    // the last update before it paints over the same pixels again: a round trip on almost every tick, which at a
    // 1 ms speed lost ticks and cost more CPU than it saved. Through the socket the few bytes go at once.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void configureApplication(const QIcon &icon)
{
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    // The launcher's id (packaging/io.zandrel.Zandrel.desktop.in): the Wayland app id, and how a desktop matches
    // the windows to their launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.zandrel.Zandrel"));
    QApplication::setQuitOnLastWindowClosed(false); // the program object decides when the game ends
    QApplication::setWindowIcon(icon);
    // Every widget starts from the controls' face, so none lays text out in another font first.
    QApplication::setFont(defaultControlFont());
}

int finishApplication(int status)
{
    if (currentWindowSystem() != WindowSystem::Wayland)
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace qtview
