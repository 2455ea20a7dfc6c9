// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Number conversions of the game.
#include "Conversions.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace runtime {

namespace {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN gives 0, and
// values outside the type give its nearest limit, so 40000 becomes 32767 for 16 bits.
template <typename Int>
Int roundHalfEvenInto(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default rounding mode rounds ties to even
    // Both limits are tested while the value is still a double, because casting one that does not
    // fit is undefined. Infinities end here too.
    if (rounded <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (rounded >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

// The C numeric locale, made on the first read; the game reads numbers on its one thread only.
struct NumericLocale
{
    NewLocaleCall make = ::newlocale;
    // Tells "not tried yet" from "tried and failed", as c is null in both cases. A failure is
    // therefore reported once and not retried at each read.
    bool tried = false;
    locale_t c = locale_t(nullptr);
};

NumericLocale &numericLocale()
{
    static NumericLocale locale;
    return locale;
}

// The C locale, whatever LC_NUMERIC the application took from the environment; null when it cannot be made.
locale_t cNumericLocale()
{
    NumericLocale &locale = numericLocale();
    if (!locale.tried) {
        locale.tried = true;
        locale.c = locale.make(LC_NUMERIC_MASK, "C", locale_t(nullptr));
        if (!locale.c)
            std::fprintf(stderr,
                         "zandrel: cannot make the C numeric locale (%s); reading numbers in the program's locale\n",
                         std::strerror(errno));
    }
    return locale.c;
}

// Reads a number written with a point. strtod saturates to infinity (or underflows to 0) on its own; it never fails
// on this well-formed text.
double readWithPoint(std::string number)
{
    if (const locale_t c = cNumericLocale())
        return strtod_l(number.c_str(), nullptr, c);
    // strtod expects the decimal mark of the program's locale. Where that is a comma it would stop
    // at the point and read "3.5" as 3, so the text becomes "3,5" first.
    if (const auto point = number.find('.'); point != std::string::npos)
        number.replace(point, 1, std::localeconv()->decimal_point);
    return std::strtod(number.c_str(), nullptr);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

std::int32_t toInt32(double value)
{
    return roundHalfEvenInto<std::int32_t>(value);
}

std::int16_t toInt16(double value)
{
    return roundHalfEvenInto<std::int16_t>(value);
}

// Reads the longest number at the start of the text and ignores what follows: " 12.5abc" gives
// 12.5 and "abc" gives 0. Only signs, ASCII digits, a point and an exponent are copied, so strtod
// never meets forms such as "inf" or hexadecimal; "0x1F" gives 0.
double rtcR8ValFromBstr(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;

    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());

    bool digits = false;
    // isDigit also accepts digits of other scripts, which would not survive the narrowing to char;
    // the test against 128 ends the number there.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        number += char(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) {
            number += char(text[i++].unicode());
            digits = true;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" are numbers, while "-" and
    // "." give 0.
    if (!digits)
        return 0.0;

    // The exponent is gathered apart and added only if it has digits, so "5e+" still reads as 5. A
    // "d" is written as "e", which strtod understands: "1d3" gives 1000.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && text[j].unicode() < 128 && text[j].isDigit()) {
            exponent += char(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    return readWithPoint(std::move(number));
}

void setNewLocaleCall(NewLocaleCall call)
{
    NumericLocale &locale = numericLocale();
    // Frees the locale made so far and clears tried, so the next read makes a new one through the
    // given call.
    if (locale.c)
        freelocale(locale.c);
    locale = {call, false, locale_t(nullptr)};
}

QString defaultTextForm(double value, const QString &decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Also catches negative zero, which therefore loses its sign.
    if (value == 0.0)
        return QStringLiteral("0");

    // d.dddddddddddddde±xx: 15 significant digits and the decimal exponent, with a point in every locale.
    char buffer[64];
    // One digit before the point and 14 after it make the 15. The sum 0.1 + 0.2 comes out as
    // 3.00000000000000e-01 and ends as "0.3".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, written.ptr);
    const auto ePos = text.find('e');
    // Taken from the rounded text, so a value that rounds up to the next power of ten already has
    // the higher exponent when the layout is chosen.
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string mantissa = text.substr(0, ePos);
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    const std::string sep = decimalSeparator.toStdString();
    // Exponents from -4 to 14 are written out in full, others with a power of at least two digits:
    // 1e15 gives "1E+15" and 0.00001234 gives "1.234E-05" with a point as separator.
    if (exponent >= 15 || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += sep + digits.substr(1);
        const std::string power = std::to_string(std::abs(exponent));
        out += exponent < 0 ? "E-" : "E+";
        out += (power.size() < 2 ? "0" : "") + power;
    } else if (exponent < 0) {
        // For 0.00123 the digits are "123" and the exponent is -3, so two zeros follow the
        // separator.
        out = "0" + sep + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        // A whole number gets back the zeros stripped above: 1200 has digits "12" and exponent 3,
        // so two are added.
        out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        // The separator goes after exponent + 1 digits: 123.45 has exponent 2 and splits into
        // "123" and "45".
        out = digits.substr(0, size_t(exponent) + 1) + sep + digits.substr(size_t(exponent) + 1);
    }
    // A new string rather than an insert at its front, which GCC 12 misreads as a copy of 2^63 bytes.
    return QString::fromStdString(negative ? "-" + out : out);
}

// Rounds towards negative infinity, so -2.5 gives -3 where toInt32 gives -2. NaN and values out of
// range are handled as there.
std::int32_t floorToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double floored = std::floor(value);
    if (floored <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (floored >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(floored);
}

} // namespace runtime
