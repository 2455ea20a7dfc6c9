// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A random generator whose whole state can be read and put back, so a battle can be rolled back and re-run.
#pragma once

#include <cstdint>

namespace runtime {

class RandomMemory
{
public:
    virtual ~RandomMemory() = default;
    virtual std::uint64_t state() const = 0;
    // After this, the draws are the ones that followed the moment the state was read.
    virtual void setState(std::uint64_t state) = 0;
};

} // namespace runtime
