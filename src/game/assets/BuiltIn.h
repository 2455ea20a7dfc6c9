// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A built-in picture as the controls hold it.
#pragma once

#include "assets/Pictures.h"
#include "runtime/Picture.h"

namespace assets {

inline runtime::Picture builtIn(PictureId id)
{
    return runtime::Picture(picture(id));
}

} // namespace assets
