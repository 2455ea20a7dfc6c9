// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the Qt window that shows a game window.
#pragma once

#include "runtime/Services.h"

#include <QIcon>
#include <memory>

namespace qtview {

class QtViewFactory : public runtime::ViewFactory
{
public:
    explicit QtViewFactory(QIcon icon = {}) : m_icon(std::move(icon)) {}
    std::unique_ptr<runtime::FormView> createView(runtime::Form &form) override;

private:
    QIcon m_icon;
};

} // namespace qtview
