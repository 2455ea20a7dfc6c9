// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A built-in picture as the controls hold it.
#pragma once

#include "assets/Pictures.h"
#include "ui/Picture.h"

namespace assets {

inline ui::Picture builtIn(PictureId id)
{
    return ui::Picture(picture(id));
}

} // namespace assets
