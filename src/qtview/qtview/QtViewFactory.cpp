// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the Qt window that shows a game window.
#include "QtViewFactory.h"

#include "FormWidget.h"

namespace qtview {

std::unique_ptr<runtime::FormView> QtViewFactory::createView(runtime::Form &form)
{
    return std::make_unique<QtFormView>(form, m_icon);
}

} // namespace qtview
