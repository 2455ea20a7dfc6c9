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
    struct Key
    {
        int qtKey;
        int code;
    };
    static constexpr Key keys[] = {
        {Qt::Key_Left, keyLeft},     {Qt::Key_Up, keyUp},         {Qt::Key_Right, keyRight},
        {Qt::Key_Down, keyDown},     {Qt::Key_Space, keySpace},   {Qt::Key_Return, keyReturn},
        {Qt::Key_Enter, keyReturn},  {Qt::Key_Escape, keyEscape}, {Qt::Key_Shift, keyShift},
        {Qt::Key_Control, keyControl},
    };
    for (const Key &key : keys)
        if (key.qtKey == qtKey)
            return key.code;
    return 0;
}

int gameShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace ui
