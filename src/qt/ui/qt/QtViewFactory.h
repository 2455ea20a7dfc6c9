// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the Qt window that shows a game window.
#pragma once

#include "ui/Services.h"

#include <QIcon>
#include <memory>

namespace ui {

class QtViewFactory : public ViewFactory
{
public:
    explicit QtViewFactory(QIcon icon = {}) : m_icon(std::move(icon)) {}
    std::unique_ptr<FormView> createView(Form &form) override;

private:
    QIcon m_icon;
};

} // namespace ui
