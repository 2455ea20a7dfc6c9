// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one table of control kinds on the Qt side: how each kind is painted or hosted, and how its widget follows it.
#pragma once

#include "HostedWidgets.h"

#include <QFont>
#include <QPainter>

namespace qtview {

// What the Qt side does with one kind of control. A new kind of control is added here and nowhere else.
struct ControlKindView
{
    // Drawn controls: paints the control over the window's base font; null for the kinds hosted as widgets.
    void (*paint)(QPainter &p, const runtime::Control &control, const QFont &baseFont) = nullptr;
    // Hosted controls: makes the control's widget under parent; null for drawn kinds.
    QWidget *(*host)(runtime::Control &control, QWidget *parent, const HostWindow &window, const QFont &font) = nullptr;
    // Brings the hosted widget in line with the control's content; null where there is nothing to follow.
    void (*sync)(const runtime::Control &control, QWidget &widget) = nullptr;
    // Holds other controls, so it is hosted before them.
    bool container = false;
};

const ControlKindView &kindView(runtime::Control::Kind kind);

} // namespace qtview
