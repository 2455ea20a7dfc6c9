// Qt's keys and modifiers as the game's key codes and shift states.
#pragma once

#include <Qt>

namespace ui {

// The game's key codes for Qt's keys: letters as their capitals, 37 to 40 for the arrows; 0 for others.
int gameKeyCode(int qtKey);
int gameShift(Qt::KeyboardModifiers modifiers);

} // namespace ui
