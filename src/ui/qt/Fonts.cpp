// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The font names of the windows and their stand-ins.
#include "Fonts.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

struct Substitution
{
    const char *family;
    std::array<const char *, 3> standIns;
};

// "Sans Serif" is also a generic alias on Linux, which would pick the widest sans on the machine: it is never
// asked for as it stands. The display face is a heavy serif with slab-like serifs; both stand-ins keep the line
// pitch near 1.17 em, so the three lines of a victory text still fit their label.
constexpr std::array substitutions{
    Substitution{"Rockwell Extra Bold", {"Rockwell Extra Bold", "DejaVu Serif", "Nimbus Roman"}},
    Substitution{"Sans Serif", {"Nimbus Sans", "Liberation Sans", "DejaVu Sans"}},
};

constexpr double defaultPointSize = 8.25;

} // namespace

QStringList fontFamilies(const QString &family)
{
    const auto found = std::find_if(substitutions.begin(), substitutions.end(),
                                    [&](const Substitution &s) { return family == QLatin1String(s.family); });
    if (found == substitutions.end())
        return {family};
    QStringList families;
    for (const char *name : found->standIns)
        families << QString::fromLatin1(name);
    return families;
}

QFont defaultControlFont()
{
    QFont font;
    font.setFamilies(fontFamilies(QStringLiteral("Sans Serif")));
    font.setPointSizeF(defaultPointSize);
    return font;
}

QFont toFont(const FontSpec &wanted, const QFont &base)
{
    QFont font = base;
    if (!wanted.family.isEmpty())
        font.setFamilies(fontFamilies(wanted.family));
    if (wanted.pointSize > 0)
        font.setPointSizeF(wanted.pointSize);
    font.setWeight(QFont::Weight(std::clamp(wanted.weight, 100, 900)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    return font;
}

} // namespace ui
