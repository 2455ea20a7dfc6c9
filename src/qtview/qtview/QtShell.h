// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The end of the game, asked of Qt.
#pragma once

#include "runtime/Services.h"

namespace qtview {

class QtShell : public runtime::Shell
{
public:
    void quit() override;
};

} // namespace qtview
