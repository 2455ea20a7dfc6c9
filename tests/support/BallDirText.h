// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ball's direction written as the game writes it ("ul", "ur", "dl", "dr"), for tables and comparisons in tests.
#pragma once

#include "arena/Arena.h"

#include <QString>
#include <QStringView>
#include <QTest>
#include <stdexcept>

namespace arena {

inline bool operator==(BallDir dir, const QString &code)
{
    return ballDirCode(dir) == code;
}

// What Qt Test prints for a direction that differs.
inline char *toString(BallDir dir)
{
    return qstrdup(headingOf(dir).code);
}

inline BallDir ballDirFromCode(QStringView code)
{
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (code == QLatin1String(headings[i].code))
            return BallDir(i);
    throw std::invalid_argument("not a direction code");
}

} // namespace arena
