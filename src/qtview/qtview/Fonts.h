// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The fonts the windows ask for by name, and the free faces that stand in for them where they are missing.
#pragma once

#include "runtime/Controls.h"

#include <QFont>
#include <QStringList>

namespace qtview {

// The families to try, best first, for a family a window names: the face it was designed in where the machine may
// have it, then the stand-ins.
QStringList fontFamilies(const QString &family);

// The toolkit's default font, used by every control that names no font of its own: a plain sans serif at 8.25 pt.
QFont defaultControlFont();

// A control's font: its named family (through fontFamilies), size, weight and style over the base font.
QFont toFont(const runtime::FontSpec &wanted, const QFont &base);

} // namespace qtview
