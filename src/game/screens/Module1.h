// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program-wide variables of the screens: when the calibration started and the game speed.
#pragma once

#include <QString>
#include <variant>

namespace screens {

// Empty, a number or a text.
using Variant = std::variant<std::monostate, double, QString>;

// The text itself, the default text form of a number (with the given decimal separator), or an empty text.
QString textForm(const Variant &value, const QString &decimalSeparator);

// Lives once per run in the program and belongs to no window; only the options window reads or writes it.
struct Module1
{
    double calibrationStart = 0; // seconds since midnight
    Variant gameSpeed;           // empty until the options window loads
};

} // namespace screens
