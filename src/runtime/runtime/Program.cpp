// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program object.
#include "Program.h"

#include <algorithm>

namespace runtime {

// Owns the loaded windows by key and runs their events through dispatch, which counts the handlers
// running in each window. Unloading moves a window from m_loaded to m_unloading, and it is
// destroyed once that count is zero, so a handler can unload its own window. Unloading the last
// window ends the program, after which dispatch runs nothing.
Program::Program(Runtime runtime) : m_runtime(runtime) {}

Program::~Program()
{
    m_ended = true;
    for (auto &[key, form] : m_loaded)
        form->m_loaded = false;
    m_loaded.clear();
    m_unloading.clear();
}

std::vector<Form *> Program::loadedForms() const
{
    std::vector<Form *> forms;
    for (const auto &[key, form] : m_loaded)
        forms.push_back(form.get());
    return forms;
}

Form *Program::loadedAt(const Key &key) const
{
    const auto it = m_loaded.find(key);
    return it == m_loaded.end() ? nullptr : it->second.get();
}

void Program::load(const Key &key, std::unique_ptr<Form> owned)
{
    // Taken before ownership moves into the map; the object itself stays where it is.
    Form &form = *owned;
    form.m_loaded = true;
    m_loaded.emplace(key, std::move(owned));
    // A window referred to after the end (by a handler that goes on after End) never ticks.
    if (m_ended)
        for (Timer *timer : form.m_timers)
            timer->retire();
    if (m_runtime.views && !m_ended)
        form.m_view = m_runtime.views->createView(form);
    dispatch(form, [&form] { form.Form_Load(); });
}

void Program::dispatch(Form &form, const std::function<void()> &handler)
{
    if (m_ended || !form.m_loaded)
        return;
    ++form.m_busy;
    m_running.push_back(&form);
    handler();
    m_running.pop_back();
    // With two nested handlers, an unload in the inner one leaves the count at 1, and the outer
    // one's return brings it to 0 and destroys the window. The form must not be touched after
    // this.
    if (--form.m_busy == 0 && !form.m_loaded)
        release(form);
}

void Program::keyUp(Form &form, int keyCode, int shift)
{
    if (!form.Enabled())
        return;
    dispatch(form, [&] { form.Form_KeyUp(keyCode, shift); });
}

void Program::click(CommandButton &button)
{
    Form &form = button.form();
    if (!form.Enabled())
        return;
    dispatch(form, [&] {
        if (button.Click)
            button.Click();
    });
}

void Program::editText(TextBox &box, const QString &text)
{
    Form &form = box.form();
    dispatch(form, [&] { box.setText(text); });
}

void Program::selectOption(OptionButton &option)
{
    Form &form = option.form();
    dispatch(form, [&] { option.setValue(true); });
}

void Program::closeBox(Form &form)
{
    bool cancelled = false;
    dispatch(form, [&] {
        int cancel = 0;
        form.Form_Unload(cancel);
        cancelled = cancel != 0;
    });
    if (cancelled || m_ended || !form.m_loaded)
        return;
    unload(form);
}

void Program::unload(Form &form)
{
    form.m_loaded = false;
    for (Timer *timer : form.m_timers)
        timer->retire();
    if (form.m_view)
        form.m_view->setVisible(false);

    // Searched by address, since a form does not carry its key.
    auto it = std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto &entry) { return entry.second.get() == &form; });
    if (it != m_loaded.end()) {
        m_unloading.push_back(std::move(it->second));
        m_loaded.erase(it);
    }
    if (form.m_busy == 0)
        release(form);
    if (m_loaded.empty())
        end();
}

void Program::release(Form &form)
{
    auto it = std::find_if(m_unloading.begin(), m_unloading.end(), [&](const auto &owned) { return owned.get() == &form; });
    if (it != m_unloading.end())
        m_unloading.erase(it);
}

void Program::end()
{
    // Makes quit run only once, however often the end is reached.
    if (m_ended)
        return;
    m_ended = true;
    // The windows are only silenced and hidden here; they stay in m_loaded, so a handler that
    // called End can still finish on a live object.
    for (auto &[key, form] : m_loaded) {
        for (Timer *timer : form->m_timers)
            timer->retire();
        if (form->m_view)
            form->m_view->setVisible(false);
    }
    m_runtime.shell.quit();
}

} // namespace runtime
