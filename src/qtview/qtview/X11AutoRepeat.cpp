// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The X server's detectable auto-repeat, asked for on Qt's own connection.
#include "X11AutoRepeat.h"

#include <QGuiApplication>

#if __has_include(<xcb/xkb.h>) && QT_CONFIG(xcb)
#include <cstdlib>
// The C header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace qtview {

namespace {

// The per-client flag lives on the connection: it must be Qt's, whose events become our key events.
bool requestDetectableAutoRepeat()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return false;
    // Qt has said which XKB version it speaks already; saying it again is harmless, and a server that refuses it
    // refuses every XKB request after it.
    auto *use = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool usable = use && use->supported;
    std::free(use);
    if (!usable)
        return false;
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    auto *flags = xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr);
    const bool granted = flags && (flags->value & detectable);
    std::free(flags);
    return granted;
}
} // namespace

} // namespace qtview
#else
namespace qtview {

namespace {

bool requestDetectableAutoRepeat()
{
    return false; // built without XKB for X11: the release hold stays
}

} // namespace

} // namespace qtview
#endif

namespace qtview {

KeyRepeats keyRepeatsOf(WindowSystem windowSystem, bool detectableAutoRepeat)
{
    if (windowSystem != WindowSystem::X11)
        return KeyRepeats::Flagged;
    return detectableAutoRepeat ? KeyRepeats::PressesOnly : KeyRepeats::ReleasePressPairs;
}

bool x11DetectableAutoRepeat()
{
    static const bool granted = currentWindowSystem() == WindowSystem::X11 && requestDetectableAutoRepeat();
    return granted;
}

KeyRepeats currentKeyRepeats()
{
    const WindowSystem windowSystem = currentWindowSystem();
    return keyRepeatsOf(windowSystem, windowSystem == WindowSystem::X11 && x11DetectableAutoRepeat());
}

} // namespace qtview
