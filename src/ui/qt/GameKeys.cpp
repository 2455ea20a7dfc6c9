// Qt's keys and modifiers as the game's key codes and shift states.
#include "GameKeys.h"

#include "ui/KeyCodes.h"

namespace ui {

// Qt numbers letters and digits by their characters, as the game does.
static_assert(Qt::Key_A == keyA && Qt::Key_Z == keyZ);

int gameKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Left:
        return keyLeft;
    case Qt::Key_Up:
        return keyUp;
    case Qt::Key_Right:
        return keyRight;
    case Qt::Key_Down:
        return keyDown;
    case Qt::Key_Space:
        return keySpace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keyReturn;
    case Qt::Key_Escape:
        return keyEscape;
    case Qt::Key_Shift:
        return keyShift;
    case Qt::Key_Control:
        return keyControl;
    default:
        return 0;
    }
}

int gameShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace ui
