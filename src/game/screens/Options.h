// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The options window: the speed calibration, the game speed box, the number of players and Do Battle.
#pragma once

#include "Module1.h"
#include "runtime/Form.h"

#include <cstdint>

namespace arena {
struct ArenaRow;
}

namespace screens {

class Form2 : public runtime::Form
{
public:
    explicit Form2(runtime::Program &program);

    static const QString warning;
    static const QString instructions;

    // The warning, the calibration and the proposed speed.
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void txtProcessorSpeed_Change();
    void cmdOk_Click();
    void cmdControls_Click();
    void cmdExit_Click();

    // The tick interval Do Battle gives an arena: the leading number of the game speed's text form, floored into
    // 32 bits.
    std::int32_t battleInterval();

    // Front to back.
    runtime::CommandButton cmdExit;
    runtime::CommandButton cmdControls;
    runtime::CommandButton cmdOk;
    runtime::Frame frmPlayers;
    runtime::OptionButton optTwo;
    runtime::OptionButton optOne;
    runtime::TextBox txtProcessorSpeed;
    runtime::Image Image1;
    runtime::Image Image2;
    runtime::Label Label1;
    runtime::Label lblOptionsHeader;

private:
    Module1 &module1();
    const arena::ArenaRow &chosenArena() const;
    const runtime::OptionButton *optionNamed(const QString &name) const;
};

} // namespace screens
