// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the arena backdrop stands: eight opaque star fields and 180 star tiles in twenty groups of nine.
#pragma once

#include <array>

namespace arena {

struct Place
{
    float left;
    float top;
};

inline constexpr int starFieldCount = 8;
inline constexpr int tileCount = 180;

inline constexpr std::array<Place, starFieldCount> starFieldPlaces{{
    {1200, 1080}, {1800, 3840}, {1800, 2400}, {5160, 360}, {5160, 1800}, {4920, 4080}, {3120, 1200}, {3360, 3600},
}};

// Tile 9 x g + m is member m of group g: the group's origin plus the member's offset.
Place tilePlace(int index);

} // namespace arena
