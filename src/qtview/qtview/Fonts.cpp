// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The font names of the windows and their stand-ins.
#include "Fonts.h"

#include <algorithm>
#include <array>

namespace qtview {

namespace {

struct Substitution
{
    const char *family;
    const char *faces; // best first, separated by commas
};

// Each family a window names asks for the face it was designed in first, then the stand-ins. "Sans Serif" names
// the toolkit's plain dialog face, MS Sans Serif; as it stands it is also a generic alias on Linux, which would pick
// the widest sans on the machine, so it is never asked for by that name. A missing face passes to the next in the
// list, not to fontconfig's default sans. The display face is a heavy serif with slab-like serifs; both its
// stand-ins keep the line pitch near 1.17 em, so the three lines of a victory text still fit their label.
constexpr std::array substitutions{
    Substitution{"Rockwell Extra Bold", "Rockwell Extra Bold,DejaVu Serif,Nimbus Roman"},
    Substitution{"Sans Serif", "MS Sans Serif,Nimbus Sans,Liberation Sans,DejaVu Sans"},
};

constexpr double defaultPointSize = 8.25;

} // namespace

QStringList fontFamilies(const QString &family)
{
    const auto found = std::find_if(substitutions.begin(), substitutions.end(),
                                    [&](const Substitution &s) { return family == QLatin1String(s.family); });
    if (found == substitutions.end())
        return {family};
    return QString::fromLatin1(found->faces).split(QLatin1Char(','));
}

QFont defaultControlFont()
{
    QFont font;
    font.setFamilies(fontFamilies(QStringLiteral("Sans Serif")));
    font.setPointSizeF(defaultPointSize);
    return font;
}

QFont toFont(const runtime::FontSpec &wanted, const QFont &base)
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

} // namespace qtview
