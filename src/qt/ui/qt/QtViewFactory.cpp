// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the Qt window that shows a game window.
#include "QtViewFactory.h"

#include "FormWidget.h"

namespace ui {

std::unique_ptr<FormView> QtViewFactory::createView(Form &form)
{
    return std::make_unique<QtFormView>(form, m_icon);
}

} // namespace ui
