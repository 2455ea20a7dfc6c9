// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program does before its first window: reading its command line, and a clear word when no display can
// be opened.
#pragma once

#include "arena/Rules.h"
#include "netplay/JoinAddress.h"

#include <cstdint>
#include <optional>

namespace startup {

// Exit statuses beside 0 (a normal end).
inline constexpr int noDisplayStatus = 1; // also any other failure of Qt to start
inline constexpr int usageStatus = 2; // also an address to join that gives no IPv4 address
inline constexpr int noNetworkStatus = 1; // the port to host on is taken
// The help or the version could not be written (a full disk, a closed pipe).
inline constexpr int writeFailedStatus = 1;

// A network battle: none, hosting it (--host) or joining one (--join).
enum class NetworkRole { None, Host, Join };

// What the command line chose for the game.
struct Choices
{
    bool computerPlaysMelzin = false; // --computer
    arena::ComputerLevel computerLevel = arena::ComputerLevel::Normal; // --computer=LEVEL
    NetworkRole network = NetworkRole::None;
    std::uint16_t hostPort = netplay::defaultPort; // --host [PORT]; 0: a free port the system picks
    // --join ADDRESS[:PORT] CODE; --join alone leaves them out, and the join window asks for them.
    std::optional<netplay::HostAddress> joinAddress;
    std::uint32_t joinCode = 0;
};

// Answers --help and --version, and refuses what the game does not know, before Qt is started, so none of them
// needs a display. The options Qt itself reads (-platform and the others) are let through to it. Returns the status
// to exit with, or nothing when the game is to start with the choices it wrote.
std::optional<int> handleCommandLine(int argc, char **argv, Choices &choices);

// Until the application object stands with a screen, a failure to open the window system ends the program with
// status noDisplayStatus rather than an abort, and one line naming the variables looked at and the cause: "no
// display" when the display could not be reached, with the cause when it is known (an X server that refused the
// connection, XDG_RUNTIME_DIR missing or not a folder on Wayland) and each window system's reason when several were
// tried; a VNC server whose port is taken ends it too, as the game would run unseen; otherwise "Qt could not start"
// with Qt's fatal message, or the warnings before it when that only says no plugin started. What the libraries
// wrote themselves (libX11, libwayland) goes into the line. Qt's other messages, and what libraries write to standard error themselves, are held
// meanwhile and passed on once it stands.
class DisplayGuard
{
public:
    DisplayGuard();
    // Ends the program the same way when Qt started without a screen.
    void requireScreen();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;
};

} // namespace startup
