// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a control or a timer tells the window that owns it: the narrow way up from them to their window.
#pragma once

#include <functional>
#include <vector>

namespace runtime {

class Control;
class Form;
struct RectTwips;
struct Runtime;

class FormEvents
{
public:
    // The window itself, for those that hand an event on to the program.
    virtual Form &form() = 0;
    // The services of the program that loaded the window.
    virtual const Runtime &runtime() const = 0;
    // Runs one event of the window; nothing runs once the window is unloaded or the program has ended.
    virtual void dispatch(const std::function<void()> &handler) = 0;
    // Something visible changed: the old and new place need drawing again.
    virtual void controlChanged(Control &control, const RectTwips &before) = 0;
    // A control hosted as a real widget changed its content.
    virtual void widgetChanged(Control &control) = 0;
    // The window's widgets front to back: an option button clears the others in its frame.
    virtual const std::vector<Control *> &widgets() const = 0;

protected:
    ~FormEvents() = default;
};

} // namespace runtime
