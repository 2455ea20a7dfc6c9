// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls hosted as real Qt widgets: command buttons, the text box, frames and option buttons.
#pragma once

#include "runtime/Controls.h"

#include <QFont>
#include <QWidget>

namespace runtime {
class Program;
}

namespace qtview {

// The window that hosts the widgets: where their events go while it shows a loaded window.
class HostWindow
{
public:
    // The program of the window shown, or null once the window is gone.
    virtual runtime::Program *attachedProgram() const = 0;

protected:
    ~HostWindow() = default;
};

// Each makes the widget of one control under parent; its events go to the window's program.
QWidget *hostCommandButton(runtime::CommandButton &button, QWidget *parent, const HostWindow &window, const QFont &font);
QWidget *hostTextBox(runtime::TextBox &box, QWidget *parent, const HostWindow &window);
QWidget *hostFrame(runtime::Frame &frame, QWidget *parent);
QWidget *hostOptionButton(runtime::OptionButton &option, QWidget *parent, const HostWindow &window);

// Each brings the widget in line with what the code wrote into the control.
void syncTextBox(const runtime::TextBox &box, QWidget &widget);
void syncOptionButton(const runtime::OptionButton &option, QWidget &widget);

} // namespace qtview
