// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Number conversions of the game: rounding into 16- and 32-bit integers, the leading number of a text, a number's text form.
#pragma once

#include <QString>
#include <cstdint>
#include <locale.h>

namespace runtime {

// To the nearest integer, ties to even, into 32 bits; values outside the range saturate, NaN gives 0.
std::int32_t toInt32(double value);
// The same into 16 bits.
std::int16_t toInt16(double value);

// The number that the text begins with: leading blanks skipped, an optional sign, digits with a point as
// decimal separator and an optional exponent (E or D). 0 when the text begins with no number; an exponent
// too large for a double gives plus or minus infinity.
double rtcR8ValFromBstr(const QString &text);

// The default text form of a number: at most 15 significant digits, no trailing zeros, no separator for a
// whole number, a leading minus for a negative number, the given decimal separator; an exponent from 1E+15 up
// and below 1E-4.
QString defaultTextForm(double value, const QString &decimalSeparator = QStringLiteral("."));

// The C library's newlocale, which makes the C numeric locale numbers are read in when the first one is read. If it
// fails, numbers are read in the program's own locale with the point given as that locale's decimal point, and one
// line goes to standard error. A test puts a failing one in its place; the locale is made again on the next read.
using NewLocaleCall = locale_t (*)(int categoryMask, const char *locale, locale_t base);
void setNewLocaleCall(NewLocaleCall call);

// A leading number as a timer interval: floored towards minus infinity and held inside 32 bits (NaN gives 0).
std::int32_t floorToInt32(double value);

} // namespace runtime
