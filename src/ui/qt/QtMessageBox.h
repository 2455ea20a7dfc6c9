// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box.
#pragma once

#include "ui/Services.h"

#include <QIcon>
#include <QMessageBox>
#include <memory>
#include <vector>

namespace ui {

// Boxes are kept once closed and used again: building a message box costs more than showing one, and at a fast
// game speed a lost life comes every few tenths of a second. A box opened while another is open gets its own.
class QtMessageBox : public MessageBoxService
{
public:
    explicit QtMessageBox(QIcon icon = {});
    ~QtMessageBox() override;
    void show(const QString &prompt) override;

private:
    QIcon m_icon;
    std::vector<std::unique_ptr<QMessageBox>> m_closed;
};

} // namespace ui
