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
        return formFor<F>(Key{typeid(F), nullptr}, [this] { return std::make_unique<F>(*this); });
    }

    // A window built from a row of a table (Row::Window made from the program and the row): one window per row,
    // loaded, unloaded and loaded afresh as any other.
    template <typename Row>
    typename Row::Window &form(const Row &row)
    {
        using F = typename Row::Window;
        return formFor<F>(Key{typeid(F), &row}, [this, &row] { return std::make_unique<F>(*this, row); });
    }

    template <typename F>
    bool isLoaded() const
    {
        return m_loaded.count(Key{typeid(F), nullptr}) != 0;
    }
    template <typename Row>
    bool isLoaded(const Row &row) const
    {
        return m_loaded.count(Key{typeid(typename Row::Window), &row}) != 0;
    }

    template <typename F>
    F *loadedForm() const
    {
        return static_cast<F *>(loadedAt(Key{typeid(F), nullptr}));
    }
    template <typename Row>
    typename Row::Window *loadedForm(const Row &row) const
    {
        return static_cast<typename Row::Window *>(loadedAt(Key{typeid(typename Row::Window), &row}));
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
    // A window's place among the loaded: its class, and the row it was built from (none for a class of its own).
    struct Key
    {
        std::type_index type;
        const void *row;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const
        {
            return std::hash<std::type_index>()(key.type) ^ std::hash<const void *>()(key.row);
        }
    };

    template <typename F, typename Make>
    F &formFor(const Key &key, const Make &make)
    {
        if (Form *loaded = loadedAt(key))
            return static_cast<F &>(*loaded);
        std::unique_ptr<F> owned = make();
        F &f = *owned;
        load(key, std::move(owned));
        return f;
    }
    Form *loadedAt(const Key &key) const;
    void load(const Key &key, std::unique_ptr<Form> form);
    void unload(Form &form);
    void release(Form &form);

    Runtime m_runtime;
    bool m_ended = false;
    std::unordered_map<Key, std::unique_ptr<Form>, KeyHash> m_loaded;
    std::vector<std::unique_ptr<Form>> m_unloading; // unloaded while one of their handlers still runs
    std::vector<Form *> m_running;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_modules;
};

} // namespace runtime
