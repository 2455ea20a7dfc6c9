// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's keys and modifiers as the game's key codes and shift states.
#include "GameKeys.h"

#include "runtime/KeyCodes.h"

#include <QChar>
#include <array>
#include <utility>

#if __has_include(<linux/input-event-codes.h>)
#include <linux/input-event-codes.h>
#endif

namespace qtview {

namespace {

#if __has_include(<linux/input-event-codes.h>)
// XKB numbers a key 8 above its evdev code.
constexpr quint32 xkbKeycodeOffset = 8;

// The letter keys of a US keyboard, by evdev code.
constexpr std::array<std::pair<int, char>, 26> usLetterPlaces{{
    {KEY_A, 'A'}, {KEY_B, 'B'}, {KEY_C, 'C'}, {KEY_D, 'D'}, {KEY_E, 'E'}, {KEY_F, 'F'}, {KEY_G, 'G'},
    {KEY_H, 'H'}, {KEY_I, 'I'}, {KEY_J, 'J'}, {KEY_K, 'K'}, {KEY_L, 'L'}, {KEY_M, 'M'}, {KEY_N, 'N'},
    {KEY_O, 'O'}, {KEY_P, 'P'}, {KEY_Q, 'Q'}, {KEY_R, 'R'}, {KEY_S, 'S'}, {KEY_T, 'T'}, {KEY_U, 'U'},
    {KEY_V, 'V'}, {KEY_W, 'W'}, {KEY_X, 'X'}, {KEY_Y, 'Y'}, {KEY_Z, 'Z'},
}};

int usLetterAt(quint32 xkbKeycode)
{
    for (const auto &[evdev, letter] : usLetterPlaces)
        if (quint32(evdev) + xkbKeycodeOffset == xkbKeycode)
            return letter;
    return 0;
}
#else
int usLetterAt(quint32)
{
    return 0; // no evdev numbering to place keys by
}
#endif

// Qt reports a key that types text as the capital of its character; its own keys (arrows, F1) lie above Unicode.
bool typesLetter(int qtKey)
{
    return qtKey > 0 && qtKey <= 0x10ffff && QChar::isLetter(char32_t(qtKey));
}

} // namespace

// Qt numbers letters and digits by their characters, as the game does.
static_assert(Qt::Key_A == runtime::keyA && Qt::Key_Z == runtime::keyZ);

int gameKeyCode(int qtKey, quint32 xkbKeycode)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same numbers as the game's codes
    struct Key
    {
        int qtKey;
        int code;
    };
    static constexpr Key keys[] = {
        {Qt::Key_Left, runtime::keyLeft},     {Qt::Key_Up, runtime::keyUp},         {Qt::Key_Right, runtime::keyRight},
        {Qt::Key_Down, runtime::keyDown},     {Qt::Key_Space, runtime::keySpace},   {Qt::Key_Return, runtime::keyReturn},
        {Qt::Key_Enter, runtime::keyReturn},  {Qt::Key_Escape, runtime::keyEscape}, {Qt::Key_Shift, runtime::keyShift},
        {Qt::Key_Control, runtime::keyControl},
    };
    for (const Key &key : keys)
        if (key.qtKey == qtKey)
            return key.code;
    // A letter of another script (Cyrillic, Greek) or a Latin letter beyond A to Z (Ö): by its place.
    return typesLetter(qtKey) ? usLetterAt(xkbKeycode) : 0;
}

quint32 xkbKeycodeOf(quint32 nativeScanCode, WindowSystem windowSystem)
{
    return windowSystem == WindowSystem::Other ? 0 : nativeScanCode;
}

int gameShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace qtview
