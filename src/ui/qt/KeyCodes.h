// The game's key codes for the keys Qt reports, and the window systems whose keys come in differently.
#pragma once

#include <QString>
#include <Qt>

namespace ui {

// Where key events come from: X11 and Wayland both number keys by XKB keycode (the evdev code plus 8); X11 sends
// the keyboard's auto-repeat as real release and press pairs, Wayland's repeats are made and flagged by Qt itself.
enum class WindowSystem { X11, Wayland, Other };

WindowSystem windowSystemOf(const QString &platformName);
// The window system of the running application.
WindowSystem currentWindowSystem();

// The game's key code of a key: a key that types a Latin letter gives that letter's capital (65 to 90) whatever its
// place; a key that types a letter of another script gives the capital of the US letter at its place, found from its
// XKB keycode (0 when the place is not known); the arrows are 37 to 40; keys the game has no code for give 0.
int gameKeyCode(int qtKey, quint32 xkbKeycode = 0);
// The XKB keycode of a key event's native scan code, or 0 where the window system numbers keys otherwise.
quint32 xkbKeycodeOf(quint32 nativeScanCode, WindowSystem windowSystem);
// Shift, Ctrl and Alt as the bits 1, 2 and 4.
int gameShift(Qt::KeyboardModifiers modifiers);

} // namespace ui
