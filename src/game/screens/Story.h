// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The story window that opens the game: three pages of background, Play and Exit.
#pragma once

#include "ui/Form.h"

#include <deque>

namespace screens {

class Form4 : public ui::Form
{
public:
    explicit Form4(ui::Program &program);

    static const QString page1;
    static const QString page2;
    static const QString page3;

    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Command1_Click();
    void cmdExit_Click();

    // Front to back.
    ui::Timer Timer2;
    ui::Timer Timer1;
    ui::CommandButton cmdExit;
    ui::CommandButton Command1;
    ui::Label txtStory;
    ui::Label lblMelzin;
    ui::Label lblTorvak;
    ui::Image Image6;
    ui::Image Image5;
    std::deque<ui::Image> Image4; // indices 0 to 5
    ui::Image Image3;
    ui::Image Image2;
    ui::Image Image1;
    ui::Label lblHead;
};

} // namespace screens
