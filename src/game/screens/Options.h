// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The options window: the speed calibration, the game speed box, the number of players and Do Battle.
#pragma once

#include "Module1.h"
#include "ui/Form.h"

#include <cstdint>

namespace screens {

class Form2 : public ui::Form
{
public:
    explicit Form2(ui::Program &program);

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
    ui::CommandButton cmdExit;
    ui::CommandButton cmdControls;
    ui::CommandButton cmdOk;
    ui::Frame frmPlayers;
    ui::OptionButton optTwo;
    ui::OptionButton optOne;
    ui::TextBox txtProcessorSpeed;
    ui::Image Image1;
    ui::Image Image2;
    ui::Label Label1;
    ui::Label lblOptionsHeader;

private:
    Module1 &module1();
    template <typename Chosen, typename Other>
    void startBattle();
};

} // namespace screens
