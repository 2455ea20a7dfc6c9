// The victory windows shown at the end of a battle.
#pragma once

#include "ui/Form.h"

namespace victory {

class Form5 : public ui::Form
{
public:
    explicit Form5(ui::Program &program) : ui::Form(program, {QStringLiteral("Torvak Wins!"), 4680, 3195}) {}
};

class Form6 : public ui::Form
{
public:
    explicit Form6(ui::Program &program) : ui::Form(program, {QStringLiteral("Melzin wins!"), 4680, 3195}) {}
};

} // namespace victory
