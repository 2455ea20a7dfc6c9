// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's labels on its black windows: yellow on black.
#pragma once

#include "runtime/Controls.h"

#include <utility>

namespace screens {

inline runtime::Label::Look yellowOnBlack(runtime::Align align, runtime::FontSpec font = {})
{
    return {.foreColor = Qt::yellow, .backColor = Qt::black, .align = align, .font = std::move(font)};
}

} // namespace screens
