// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A message box made known as a modal dialog to a Wayland compositor that speaks GNOME's shell extension.
#include "GtkShellModal.h"

#include "WindowSystem.h"
#include "gtk-shell-modal-client.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace qtview {

namespace {

// Version 4 is the first whose gtk_surface1 can be released; nothing the game asks for needs a later one.
constexpr std::uint32_t boundVersion = 4;

struct Offer
{
    std::uint32_t name = 0;
    std::uint32_t version = 0;
};

void onGlobal(void *data, wl_registry *, std::uint32_t name, const char *interface, std::uint32_t version)
{
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0)
        *static_cast<Offer *>(data) = {name, version};
}

void onGlobalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

// The gtk_shell1 the compositor offers, bound through a registry on our own queue; null when it offers none.
gtk_shell1 *bindShell(wl_display *display, wl_event_queue *queue)
{
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    if (!wrapper)
        return nullptr;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    Offer offer;
    wl_registry_add_listener(registry, &registryListener, &offer);
    gtk_shell1 *shell = nullptr;
    if (wl_display_roundtrip_queue(display, queue) >= 0 && offer.name != 0)
        shell = static_cast<gtk_shell1 *>(
            wl_registry_bind(registry, offer.name, &gtk_shell1_interface, std::min(offer.version, boundVersion)));
    // Later globals are of no interest: the registry goes, and what the compositor still sends it is dropped.
    wl_registry_destroy(registry);
    return shell;
}

} // namespace

GtkShellModal::GtkShellModal()
{
    // Only Qt's Wayland plugin answers "wl_display" with a Wayland connection.
    if (currentWindowSystem() != WindowSystem::Wayland)
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    m_display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!m_display)
        return;
    m_queue = wl_display_create_queue(m_display);
    if (m_queue)
        m_shell = bindShell(m_display, m_queue);
}

GtkShellModal::~GtkShellModal()
{
    for (QWindow *window : m_declared.keys())
        window->removeEventFilter(this);
    // gtk_shell1 has no request that ends it: our proxy goes, and the compositor's object with the connection.
    if (m_shell)
        gtk_shell1_destroy(m_shell);
    if (m_queue)
        wl_event_queue_destroy(m_queue);
}

void GtkShellModal::declareModal(QWidget *box)
{
    if (!m_shell)
        return;
    box->winId();
    QWindow *window = box->windowHandle();
    if (!window || m_declared.contains(window))
        return;
    m_declared.insert(window, false);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] { m_declared.remove(window); });
}

bool GtkShellModal::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = static_cast<QWindow *>(watched);
    // Qt makes a window's surface and its toplevel role when it shows the window, and ends them when it hides it.
    // The first exposure comes between the two: the compositor has answered the surface's first, empty commit and
    // Qt is about to draw, so the requests go out before the picture that maps the window, where mutter places it.
    if (event->type() == QEvent::Expose && !m_declared.value(window, true))
        m_declared[window] = declareShown(window);
    else if (event->type() == QEvent::Hide && m_declared.contains(window))
        m_declared[window] = false;
    return false;
}

bool GtkShellModal::declareShown(QWindow *window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    if (!surface)
        return false;
    gtk_surface1 *gtkSurface = gtk_shell1_get_gtk_surface(m_shell, surface);
    gtk_surface1_set_modal(gtkSurface);
    // The window stays a modal dialog for as long as it is mapped; the object that said so is no longer needed.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(gtkSurface)) >= GTK_SURFACE1_RELEASE_SINCE_VERSION)
        gtk_surface1_release(gtkSurface);
    else
        gtk_surface1_destroy(gtkSurface);
    // Whatever the compositor sent our objects is of no use to us: handled now, it is dropped.
    wl_display_dispatch_queue_pending(m_display, m_queue);
    return true;
}

} // namespace qtview
