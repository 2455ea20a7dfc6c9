// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the arena backdrop stands.
#include "Backdrop.h"

#include <cstddef>

namespace arena {

namespace {

constexpr std::array<Place, 9> memberOffsets{{
    {0, 720}, {1080, 720}, {0, 0}, {1080, 0}, {0, 1320}, {1080, 1440}, {2160, 0}, {2280, 720}, {2280, 1440},
}};

constexpr std::array<Place, 20> groupOrigins{{
    {720, 480}, {0, 0}, {0, 2160}, {0, 3600}, {2280, 3360}, {2280, 1920}, {0, 1920}, {-480, 120}, {3120, 0},
    {3240, 1560}, {3360, 2880}, {3840, 3840}, {4680, 0}, {4800, 1440}, {4920, 2640}, {4560, 3600}, {-120, 3720},
    {2280, 2880}, {2280, 1560}, {3000, -120},
}};

} // namespace

Place tilePlace(int index)
{
    // Two tiles of group 16 stand apart from their group's pattern.
    if (index == 145)
        return {960, 4320};
    if (index == 147)
        return {960, 4080};
    const Place origin = groupOrigins[std::size_t(index / 9)];
    const Place offset = memberOffsets[std::size_t(index % 9)];
    return {origin.left + offset.left, origin.top + offset.top};
}

} // namespace arena
