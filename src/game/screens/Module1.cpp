// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The text form of the game speed.
#include "Module1.h"

#include "runtime/Conversions.h"

namespace screens {

QString textForm(const Variant &value, const QString &decimalSeparator)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<double>(&value))
        return runtime::defaultTextForm(*number, decimalSeparator);
    return QString();
}

} // namespace screens
