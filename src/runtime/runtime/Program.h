// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program object: loads each window on first reference, unloads it, and ends the program.
#pragma once

#include "Form.h"
#include "Services.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace runtime {

class Program : public FormHost
{
public:
    explicit Program(Runtime runtime);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Program &program() override { return *this; }
    const Runtime &runtime() const override { return m_runtime; }

    // Any reference to a window loads it, hidden, running its Form_Load, when it is not loaded; an unloaded
    // window comes back with its design values.
    template <typename F>
    F &form()
    {
        const std::type_index key(typeid(F));
        if (auto it = m_loaded.find(key); it != m_loaded.end())
            return static_cast<F &>(*it->second);
        auto owned = std::make_unique<F>(*this);
        F &f = *owned;
        load(key, std::move(owned));
        return f;
    }

    template <typename F>
    bool isLoaded() const
    {
        return m_loaded.count(std::type_index(typeid(F))) != 0;
    }

    template <typename F>
    F *loadedForm() const
    {
        auto it = m_loaded.find(std::type_index(typeid(F)));
        return it == m_loaded.end() ? nullptr : static_cast<F *>(it->second.get());
    }

    std::vector<Form *> loadedForms() const;

    // The windows whose handlers run now, the one that called the others first and the innermost last: a message
    // box opened by running code belongs to one of them.
    const std::vector<Form *> &runningForms() const { return m_running; }

    // The variables of a code module: one object of each type for the whole run, created on first use and
    // belonging to no window, so no unload resets them.
    template <typename M>
    M &module()
    {
        auto &slot = m_modules[std::type_index(typeid(M))];
        if (!slot)
            slot = std::make_shared<M>();
        return *static_cast<M *>(slot.get());
    }

    // Runs one event of a window; nothing runs once the window is unloaded or the program has ended.
    // A window unloaded by its own running handler is freed when that handler returns.
    void dispatch(Form &form, const std::function<void()> &handler) override;

    // Events from the user.
    void keyUp(Form &form, int keyCode, int shift);
    void click(CommandButton &button);
    void editText(TextBox &box, const QString &text);
    void selectOption(OptionButton &option);
    // The close box: Form_Unload, then the window unloads unless it was cancelled.
    void closeBox(Form &form);

    // Ends the program at once: every timer stops, every window goes, no unload handler runs.
    void end() override;
    bool hasEnded() const { return m_ended; }

private:
    void load(std::type_index key, std::unique_ptr<Form> form);
    void unload(Form &form);
    void release(Form &form);

    Runtime m_runtime;
    bool m_ended = false;
    std::unordered_map<std::type_index, std::unique_ptr<Form>> m_loaded;
    std::vector<std::unique_ptr<Form>> m_unloading; // unloaded while one of their handlers still runs
    std::vector<Form *> m_running;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_modules;
};

} // namespace runtime
