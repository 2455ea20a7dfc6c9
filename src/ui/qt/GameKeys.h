// Qt's keys and modifiers as the game's key codes and shift states.
#pragma once

#include <Qt>

namespace ui {

// The game's key codes (ui/KeyCodes.h) for Qt's keys; 0 for a key the game has no code for.
int gameKeyCode(int qtKey);
int gameShift(Qt::KeyboardModifiers modifiers);

} // namespace ui
