// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The join code's symbols, both ways.
#include "JoinCode.h"

#include <cstring>

namespace netplay {

// Turns a join code from number to symbols and back, five bits to a symbol and the highest first
// both ways, so a written code reads back as the same number.
std::uint32_t codeFromBits(std::uint64_t bits)
{
    return std::uint32_t(bits % codeCount);
}

QString codeText(std::uint32_t code)
{
    code %= codeCount;
    QString text;
    for (int i = codeSymbols - 1; i >= 0; --i) {
        // Code 33 is 1 * 32 + 1, so it reads "222-233".
        text.append(QLatin1Char(codeAlphabet[(code >> (5 * i)) & 31]));
        if (i == codeSymbols / 2)
            text.append(u'-');
    }
    return text;
}

std::optional<std::uint32_t> codeFromText(const QString &text)
{
    std::uint32_t code = 0;
    int symbols = 0;
    for (const QChar c : text) {
        if (c == u'-' || c == u' ')
            continue;
        const char wanted = c.toUpper().toLatin1();
        // A character outside Latin-1 becomes 0, which strchr would find at the alphabet's end as
        // a 33rd symbol.
        const char *found = wanted ? std::strchr(codeAlphabet, wanted) : nullptr;
        if (!found || ++symbols > codeSymbols)
            return std::nullopt;
        code = (code << 5) | std::uint32_t(found - codeAlphabet);
    }
    if (symbols != codeSymbols)
        return std::nullopt;
    return code;
}

} // namespace netplay
